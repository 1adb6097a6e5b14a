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

bool TreeFraming::frame(Camera& camera, const float* positions, size_t count) {
    if (count == 0) return false;
    const Mat4 t = turnOf(camera);
    double lo[3], hi[3];
    std::fill(lo, lo + 3, std::numeric_limits<double>::infinity());
    std::fill(hi, hi + 3, -std::numeric_limits<double>::infinity());
    double q[3];
    for (size_t i = 0; i < count; ++i) {
        turn(t, positions + 3 * i, q);
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], q[a]);
            hi[a] = std::max(hi[a], q[a]);
        }
    }
    double centre[3];
    for (int a = 0; a < 3; ++a) centre[a] = 0.5 * (lo[a] + hi[a]);
    // A point at depth d shows within the view while |x| and |y| stay under
    // d (a 90-degree view): the distance every point asks for, the largest.
    double distance = kNear + (hi[2] - centre[2]);
    for (size_t i = 0; i < count; ++i) {
        turn(t, positions + 3 * i, q);
        const double reach = std::max(std::fabs(q[0] - centre[0]), std::fabs(q[1] - centre[1])) / kFill;
        distance = std::max(distance, reach + (q[2] - centre[2]));
    }
    if (!std::isfinite(distance)) return false;
    camera.treeOffsetX = static_cast<float>(centre[0]);
    camera.treeOffsetY = static_cast<float>(-centre[1]);
    camera.cameraDistance = static_cast<float>(-(distance + centre[2]) * camera.cameraScale);
    return true;
}

}  // namespace fernwick
