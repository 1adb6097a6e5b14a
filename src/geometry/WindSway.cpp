/*
 * Rotates the stack's top by two swings with random phases, then by a bend limited to the branch's
 * tilt, all driven by the wind time and weaker the larger n is against the tree age.
 */
#include "geometry/WindSway.h"

#include <cmath>

#include "geometry/Tilt.h"

namespace fernwick {

namespace {
constexpr double kPhasePerDraw = 0.00019175345033660654;  // 2 pi / 32767
constexpr double kSwayDegrees = 7.853981633974483;        // 2.5 pi
}  // namespace

double WindSway::windBend(int32_t, int32_t, int32_t n, double length, const Mat4& swayFrame, float axis[3]) {
    if (!state_.windSway) {
        axis[0] = axis[1] = axis[2] = 0.0f;
        return 0.0;
    }
    const float e1 = swayFrame.m[1];
    const float e2 = swayFrame.m[2];
    axis[0] = 0.0f;
    axis[1] = -e1;
    axis[2] = -e2;

    // A drawn branch implies a positive tree age; the guard is for callers
    // that set up a frame by hand.
    const double share = params_.treeAge > 0 ? double(n) / params_.treeAge : 1.0;
    // At a share of 1 the bend peaks at a tenth of the wind speed.
    const double omega = std::fabs(std::cos(state_.windTime)) * (1.1 - share) * params_.windSpeed;
    const double applied = limitToTilt(omega, tiltDegrees(e1, e2));

    // Two separate statements fix which draw goes to which swing.
    const double r1 = random_.next() * kPhasePerDraw;
    const double r2 = random_.next() * kPhasePerDraw;
    // A share of 1/16 gives 1.02 - 0.5 = 0.52, a share of 1 only 0.02.
    const double v = 1.02 - std::pow(share, 0.25);
    stack_.rotate(static_cast<float>(v * std::sin(r1 + state_.windTime) * length * kSwayDegrees), 1.0f, 0.0f, 0.0f);
    stack_.rotate(static_cast<float>(v * std::sin(r2 + state_.windTime) * length * kSwayDegrees), 0.0f, 0.0f, 1.0f);
    // Rotations do not commute, so the bend must stay after the swings.
    stack_.rotate(static_cast<float>(applied), axis[0], axis[1], axis[2]);
    return omega;
}

}  // namespace fernwick
