#pragma once

#include <cstddef>

#include "view/Camera.h"

namespace fernwick {

// "Frame the tree": moves the camera so that the drawn tree fills the
// window's 90-degree square view, turned as it is now. Only distance and
// offsets change; the drag, wheel and key rules stay the camera's own.
class TreeFraming {
public:
    // The share of the view's half-width the tree may reach.
    static constexpr double kFill = 0.9;
    // The view's near plane; the tree's nearest point keeps this far off.
    static constexpr double kNear = 1.0;

    // positions: x, y, z of each of count points, in the tree's coordinates.
    // False (and the camera as it was) when there are none.
    static bool frame(Camera& camera, const float* positions, size_t count);
};

}  // namespace fernwick
