#include "view/TreeFraming.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/MatrixStack.h"

namespace fernwick {

namespace {

// The camera's turn alone, as the frame applies it after the translation.
Mat4 turnOf(const Camera& camera) {
    const double k = 1.0 / camera.cameraScale;
    MatrixStack stack;
    stack.loadIdentity();
    stack.rotate(static_cast<float>(k * camera.cameraPitch), 1.0f, 0.0f, 0.0f);
    stack.rotate(static_cast<float>(k * camera.cameraYaw), 0.0f, 1.0f, 0.0f);
    stack.rotate(static_cast<float>(camera.orbitAngle), 0.0f, 1.0f, 0.0f);
    return stack.top();
}

void turn(const Mat4& t, const float* p, double out[3]) {
    for (int r = 0; r < 3; ++r) out[r] = t.m[r] * p[0] + t.m[4 + r] * p[1] + t.m[8 + r] * p[2];
}

}  // namespace

// A 90-degree view shows a point while |x| and |y| stay within its depth
// z0 - z: the camera's z0 and sideways place u bound x by
// x + F z - F z0 <= u <= x - F z + F z0 for all points, so the nearest z0
// is half the spread of those bounds and u their middle. Both sides of the
// tree then touch the same margin, whatever the perspective.
bool TreeFraming::frame(Camera& camera, const float* positions, size_t count) {
    if (count == 0) return false;
    const Mat4 t = turnOf(camera);
    const double inf = std::numeric_limits<double>::infinity();
    double above[2] = {-inf, -inf}, below[2] = {inf, inf}, front = -inf;
    double q[3];
    for (size_t i = 0; i < count; ++i) {
        turn(t, positions + 3 * i, q);
        for (int a = 0; a < 2; ++a) {
            above[a] = std::max(above[a], q[a] + kFill * q[2]);
            below[a] = std::min(below[a], q[a] - kFill * q[2]);
        }
        front = std::max(front, q[2]);
    }
    double eyeZ = front + kNear;
    for (int a = 0; a < 2; ++a) eyeZ = std::max(eyeZ, (above[a] - below[a]) / (2 * kFill));
    if (!std::isfinite(eyeZ)) return false;
    camera.treeOffsetX = static_cast<float>(0.5 * (above[0] + below[0]));
    camera.treeOffsetY = static_cast<float>(-0.5 * (above[1] + below[1]));
    camera.cameraDistance = static_cast<float>(-eyeZ * camera.cameraScale);
    return true;
}

}  // namespace fernwick
