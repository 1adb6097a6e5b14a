#include "geometry/MatrixStack.h"

#include <cmath>
#include <cstring>

namespace fernwick {

namespace {

constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

// top := top * r for a matrix r whose last row and column are those of the
// identity: only the first three columns change.
void multiplyLinear(float* top, const float r[9]) {
    float out[12];
    for (int col = 0; col < 3; ++col) {
        const float a = r[col * 3 + 0];
        const float b = r[col * 3 + 1];
        const float c = r[col * 3 + 2];
        for (int row = 0; row < 4; ++row) {
            out[col * 4 + row] = top[row] * a + top[4 + row] * b + top[8 + row] * c;
        }
    }
    for (int i = 0; i < 12; ++i) top[i] = out[i];
}

// The two columns i and j of top turn by an axis-aligned rotation, the
// third stays: this is what the general product gives for such an axis,
// without the multiplications by 0 and 1.
void rotateColumns(float* top, int i, int j, float c, float s) {
    for (int row = 0; row < 4; ++row) {
        const float a = top[i * 4 + row];
        const float b = top[j * 4 + row];
        top[i * 4 + row] = a * c + b * s;
        top[j * 4 + row] = b * c - a * s;
    }
}

}  // namespace

MatrixStack::MatrixStack() { stack_[0] = Mat4::identity(); }

// As GL does on overflow and underflow, a push beyond the depth and a pop of
// the last matrix are ignored.
void MatrixStack::push() {
    if (depth_ + 1 >= kDepth) return;
    stack_[depth_ + 1] = stack_[depth_];
    ++depth_;
}

void MatrixStack::pop() {
    if (depth_ > 0) --depth_;
}

void MatrixStack::loadIdentity() { stack_[depth_] = Mat4::identity(); }

void MatrixStack::load(const Mat4& m) { stack_[depth_] = m; }

void MatrixStack::multiply(const Mat4& m) {
    const float* a = stack_[depth_].m;
    float out[16];
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            out[col * 4 + row] = a[row] * m.m[col * 4] + a[4 + row] * m.m[col * 4 + 1] +
                                 a[8 + row] * m.m[col * 4 + 2] + a[12 + row] * m.m[col * 4 + 3];
        }
    }
    for (int i = 0; i < 16; ++i) stack_[depth_].m[i] = out[i];
}

void MatrixStack::translate(float x, float y, float z) {
    float* t = stack_[depth_].m;
    for (int row = 0; row < 4; ++row) {
        t[12 + row] = t[row] * x + t[4 + row] * y + t[8 + row] * z + t[12 + row];
    }
}

void MatrixStack::sineCosine(float angleDegrees, double& c, double& s) {
    uint32_t bits;
    std::memcpy(&bits, &angleDegrees, sizeof bits);
    SineEntry& entry = sines_[(bits * 2654435761u) >> 26];
    // Entries start as the angle +0, whose cosine and sine they hold.
    if (entry.angleBits != bits) {
        const double radians = angleDegrees * kDegreesToRadians;
        entry.angleBits = bits;
        entry.c = std::cos(radians);
        entry.s = std::sin(radians);
    }
    c = entry.c;
    s = entry.s;
}

void MatrixStack::rotate(float angleDegrees, float x, float y, float z) {
    // A turn by 0 is the identity; multiplying by it would change nothing
    // in a finite matrix.
    if (angleDegrees == 0.0f) return;
    float* t = stack_[depth_].m;
    const bool onX = y == 0.0f && z == 0.0f, onY = x == 0.0f && z == 0.0f, onZ = x == 0.0f && y == 0.0f;
    if (onX || onY || onZ) {
        const float along = onX ? x : onY ? y : z;
        if (along == 0.0f || std::isnan(along) || std::isinf(along)) return;
        double c, s;
        sineCosine(angleDegrees, c, s);
        const float sine = along > 0 ? float(s) : -float(s);
        if (onX) rotateColumns(t, 1, 2, float(c), sine);
        else if (onY) rotateColumns(t, 2, 0, float(c), sine);
        else rotateColumns(t, 0, 1, float(c), sine);
        return;
    }

    const double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    if (!(length > 0.0) || std::isinf(length)) return;
    double c, s;
    sineCosine(angleDegrees, c, s);
    const double ux = x / length, uy = y / length, uz = z / length;
    const double k = 1.0 - c;
    // Column-major, as glRotate builds it.
    const float r[9] = {
        float(ux * ux * k + c),      float(uy * ux * k + uz * s), float(ux * uz * k - uy * s),
        float(ux * uy * k - uz * s), float(uy * uy * k + c),      float(uy * uz * k + ux * s),
        float(ux * uz * k + uy * s), float(uy * uz * k - ux * s), float(uz * uz * k + c),
    };
    multiplyLinear(t, r);
}

}  // namespace fernwick
