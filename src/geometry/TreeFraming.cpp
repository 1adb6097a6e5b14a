#include "geometry/TreeFraming.h"

#include <algorithm>
#include <cmath>

namespace fernwick {

namespace {

// How far the tree reaches from the view's axis at any yaw.
double reach(const TreeBounds& b) { return b.radius + std::hypot(b.centre[0], b.centre[1]); }

constexpr double kSpeck = 1.0 / 3.0;
// The view's near plane, which a framed tree must stay beyond.
constexpr double kNear = 1.0;

// The larger of the tree's half height and its reach.
double extent(const TreeBounds& b) { return std::max((b.top - b.bottom) / 2, reach(b)); }

}  // namespace

double viewSize(const TreeBounds& b, const TreeFraming& eye) {
    if (b.empty()) return 0;
    // A tree that reaches past the eye fills the view and more.
    const double nearest = -eye.distance - reach(b);
    return nearest > 0 ? extent(b) / nearest : HUGE_VAL;
}

TreeFraming frameTree(const TreeBounds& b, double fill) {
    TreeFraming eye;
    eye.height = -(b.top + b.bottom) / 2;
    eye.distance = -(std::max(extent(b) / fill, kNear) + reach(b));
    return eye;
}

std::optional<TreeFraming> framingAtOpen(const TreeBounds& b, const TreeFraming& current) {
    if (b.empty() || viewSize(b, current) > kSpeck) return std::nullopt;
    return frameTree(b, kFramingFill);
}

}  // namespace fernwick
