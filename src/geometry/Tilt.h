#pragma once

#include <cmath>

namespace fernwick {

// The angle in degrees between a branch axis and the vertical, from the two
// horizontal components (a, b) of the world's up direction in the branch's
// axes. When rounding pushes the sine past 1 the result is NaN, and a NaN
// tilt limits nothing.
inline double tiltDegrees(float a, float b) {
    const float w = static_cast<float>(std::sqrt(double(a) * a + double(b) * b));
    return std::fabs(std::asin(double(w)) * 57.29577951308232);
}

// angle limited to +-tilt, keeping its sign.
inline double limitToTilt(double angle, double tilt) {
    if (std::fabs(angle) > tilt) return angle > 0 ? tilt : -tilt;
    return angle;
}

}  // namespace fernwick
