#pragma once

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
    Mat4 stack_[kDepth];
    int depth_ = 0;
};

}  // namespace fernwick
