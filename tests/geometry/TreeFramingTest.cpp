#include <gtest/gtest.h>

#include "geometry/TreeFraming.h"

namespace fernwick {
namespace {

TreeBounds box(double bottom, double top, double radius, double cx = 0, double cz = 0) {
    TreeBounds b;
    b.bottom = bottom;
    b.top = top;
    b.radius = radius;
    b.centre[0] = cx;
    b.centre[1] = cz;
    return b;
}

// The window's eye at its reset: 10 below the tree's foot, 15 away.
const TreeFraming kWindowEye{-10, -15};

struct Case {
    const char* what;
    TreeBounds bounds;
    bool framed;
};

TEST(TreeFramingTest, OpeningFramesOnlySpecksOfTrees) {
    const Case cases[] = {
        {"a seedling", box(0, 2, 0.8), true},
        {"the default tree's size", box(0, 19, 7), false},
        {"a tree taller than the view", box(0, 60, 20), false},
        {"a speck far below the view", box(-40, -39, 0.3), true},
        {"a seedling leaning off its foot", box(0, 1.5, 0.5, 0.6, -0.4), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto eye = framingAtOpen(c.bounds, kWindowEye);
        ASSERT_EQ(eye.has_value(), c.framed);
        if (!eye) continue;
        // Framed: whole, beyond the near plane, and no speck any more: left
        // as it is when the design is opened again.
        EXPECT_LE(viewSize(c.bounds, *eye), 1.0);
        EXPECT_LE(c.bounds.top + eye->height, -eye->distance);
        EXPECT_GE(c.bounds.bottom + eye->height, eye->distance);
        EXPECT_LT(eye->distance, -1.0);
        EXPECT_FALSE(framingAtOpen(c.bounds, *eye).has_value());
    }
}

TEST(TreeFramingTest, AnEmptyTreeKeepsTheView) {
    EXPECT_FALSE(framingAtOpen(TreeBounds(), kWindowEye).has_value());
    EXPECT_EQ(viewSize(TreeBounds(), kWindowEye), 0.0);
}

}  // namespace
}  // namespace fernwick
