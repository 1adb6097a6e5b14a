#pragma once

#include <cstdint>

#include "geometry/Mat4.h"

namespace fernwick {

// A modelview matrix stack on the CPU with GL's rules (single precision,
// each operation multiplies the top from the right).
class MatrixStack {
public:
    static constexpr int kDepth = 64;

    MatrixStack();

    void push();
    void pop();
    void loadIdentity();
    void load(const Mat4& m);
    void multiply(const Mat4& m);
    void translate(float x, float y, float z);
    // Degrees about the axis (normalised here); an axis of length 0 leaves
    // the matrix unchanged.
    void rotate(float angleDegrees, float x, float y, float z);

    const Mat4& top() const { return stack_[depth_]; }
    int depth() const { return depth_; }

private:
    // A frame turns by the same few angles thousands of times (leaf turns,
    // phyllotaxis, quarter turns), so their sines are kept.
    struct SineEntry {
        uint32_t angleBits = 0;  // the key: the float angle's bits
        double c = 1.0;
        double s = 0.0;
    };
    static constexpr int kSineCacheSize = 64;
    void sineCosine(float angleDegrees, double& c, double& s);

    Mat4 stack_[kDepth];
    int depth_ = 0;
    SineEntry sines_[kSineCacheSize];
};

}  // namespace fernwick
