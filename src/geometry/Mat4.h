#pragma once

namespace fernwick {

// A column-major 4 x 4 single-precision matrix, laid out as GL reads it back.
struct Mat4 {
    float m[16];

    static Mat4 identity() {
        return Mat4{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    }
};

}  // namespace fernwick
