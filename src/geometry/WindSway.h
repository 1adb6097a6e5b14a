#pragma once

#include <cstdint>

#include "geometry/Mat4.h"
#include "geometry/MatrixStack.h"
#include "geometry/RandomGenerator.h"
#include "model/RenderState.h"
#include "model/TreeParams.h"

namespace fernwick {

// The sway of one branch in the wind: two random swings and a bend with the
// wind, applied to the stack's top.
class WindSway {
public:
    WindSway(const TreeParams& params, const RenderState& state, MatrixStack& stack, RandomGenerator& random)
        : params_(params), state_(state), stack_(stack), random_(random) {}

    // Returns the bend angle omega in degrees (before its tilt limit) and
    // its axis; 0 with the wind off, when nothing is rotated or drawn.
    double windBend(int32_t g, int32_t w, int32_t n, double length, const Mat4& swayFrame, float axis[3]);

private:
    const TreeParams& params_;
    const RenderState& state_;
    MatrixStack& stack_;
    RandomGenerator& random_;
};

}  // namespace fernwick
