#include "geometry/ScreenDetail.h"

#include <algorithm>
#include <cmath>

namespace fernwick {

constexpr ScreenDetail::Step ScreenDetail::kSteps[];

double ScreenDetail::radiusPixels(const Mat4& modelview, double radius, double height) const {
    const float* a = modelview.m;
    const double half = 0.5 * height;
    // The segment's centre in tree space, then its depth in front of the eye.
    double centre[3];
    for (int k = 0; k < 3; ++k) centre[k] = a[8 + k] * half + a[12 + k];
    const float* c = camera.m;
    const double z = c[2] * centre[0] + c[6] * centre[1] + c[10] * centre[2] + c[14];
    const double distance = -z;
    if (!(distance > nearDistance)) return HUGE_VAL;
    // The generator's matrices scale alike in every direction.
    const double scale = std::sqrt(double(a[0]) * a[0] + double(a[1]) * a[1] + double(a[2]) * a[2]);
    return radius * scale * pixelsPerUnit / distance;
}

void ScreenDetail::eye(float out[3]) const {
    // The inverse of a turn and a move: minus the turn's transpose times the move.
    const float* m = camera.m;
    for (int j = 0; j < 3; ++j) out[j] = -(m[4 * j] * m[12] + m[4 * j + 1] * m[13] + m[4 * j + 2] * m[14]);
}

bool ScreenDetail::reduce(const Mat4& modelview, double baseRadius, double topRadius, double height, int& slices,
                          int& stacks) const {
    if (!on) return false;
    return reduceAt(radiusPixels(modelview, std::max(baseRadius, topRadius), height), slices, stacks);
}

bool ScreenDetail::reduceAt(double radiusPixels, int& slices, int& stacks) {
    for (const Step& step : kSteps) {
        if (radiusPixels < step.radiusPixels) {
            if (step.slices >= slices && stacks == 1) return false;
            slices = std::min(slices, step.slices);
            stacks = 1;
            return true;
        }
    }
    return false;
}

}  // namespace fernwick
