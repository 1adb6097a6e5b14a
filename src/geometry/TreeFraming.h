#pragma once

#include <optional>

#include "geometry/ImpostorQuads.h"

namespace fernwick {

// Where the eye stands for the window's 90-degree square view to show a
// tree: the modelview's translation down y and along z (z < 0), in scene
// units, the tree seen from the front at any yaw.
struct TreeFraming {
    double height = 0;
    double distance = 0;
};

// How much of the view, from its middle to its edge, the larger of a tree's
// half height and reach takes at the tree's nearest depth: 1 just fits.
double viewSize(const TreeBounds& bounds, const TreeFraming& eye);

// How much of the view a framed tree takes.
constexpr double kFramingFill = 0.8;

// The eye that shows bounds whole and large: centred, at viewSize fill.
TreeFraming frameTree(const TreeBounds& bounds, double fill);

// What a design gets when it is opened: a new eye when the tree would be a
// speck from the current one (a third of the view or less); none
// otherwise, so that the usual view stays, even for a tree it cuts off.
std::optional<TreeFraming> framingAtOpen(const TreeBounds& bounds, const TreeFraming& current);

}  // namespace fernwick
