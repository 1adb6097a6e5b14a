#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/MatrixStack.h"
#include "view/TreeFraming.h"

namespace fernwick {
namespace {

// Where a point lands in the window's view: the paint's modelview (as the
// window composes it) and gluPerspective(90, 1, ...). {x, y} in -1..1 and depth.
struct Seen {
    double x, y, depth;
};
Seen seen(const Camera& c, const float* p) {
    const double k = 1.0 / c.cameraScale;
    MatrixStack stack;
    stack.loadIdentity();
    stack.translate(-c.treeOffsetX, c.treeOffsetY, static_cast<float>(k * c.cameraDistance));
    stack.rotate(static_cast<float>(k * c.cameraPitch), 1.0f, 0.0f, 0.0f);
    stack.rotate(static_cast<float>(k * c.cameraYaw), 0.0f, 1.0f, 0.0f);
    stack.rotate(static_cast<float>(c.orbitAngle), 0.0f, 1.0f, 0.0f);
    const float* m = stack.top().m;
    double e[3];
    for (int r = 0; r < 3; ++r) e[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
    return {e[0] / -e[2], e[1] / -e[2], -e[2]};
}

// A trunk standing off the origin with a crown leaning to one side.
std::vector<float> tree(float baseX, float height, float crown) {
    std::vector<float> p;
    for (int i = 0; i <= 20; ++i) {
        const float y = height * i / 20.0f;
        p.insert(p.end(), {baseX, y, 0.0f});
        if (i > 10) p.insert(p.end(), {baseX + crown * (i - 10) / 10.0f, y, -crown * 0.5f});
    }
    return p;
}

struct FramingCase {
    const char* name;
    float baseX, height, crown;
    float yaw, pitch;  // tenths, as the camera keeps them
    double orbit;
};

TEST(TreeFraming, TheTreeFillsTheViewWhateverItsSizeAndTurn) {
    const FramingCase cases[] = {
        {"a small tree, a speck by default", 0.0f, 3.0f, 0.6f, 0.0f, 0.0f, 0.0},
        {"a tall tree off centre", 12.0f, 60.0f, 9.0f, 0.0f, 0.0f, 0.0},
        {"turned and tilted", -3.0f, 8.0f, 4.0f, 350.0f, -200.0f, 0.0},
        {"in mid-orbit", 2.0f, 20.0f, 6.0f, 0.0f, 150.0f, 121.0},
    };
    for (const FramingCase& f : cases) {
        SCOPED_TRACE(f.name);
        const std::vector<float> p = tree(f.baseX, f.height, f.crown);
        Camera c;
        c.cameraYaw = f.yaw;
        c.cameraPitch = f.pitch;
        c.orbitAngle = f.orbit;
        ASSERT_TRUE(TreeFraming::frame(c, p.data(), p.size() / 3));
        EXPECT_EQ(c.cameraYaw, f.yaw);
        EXPECT_EQ(c.cameraPitch, f.pitch);
        double reach = 0, lo[2] = {1, 1}, hi[2] = {-1, -1}, nearest = 1e9;
        for (size_t i = 0; i < p.size(); i += 3) {
            const Seen s = seen(c, &p[i]);
            reach = std::max({reach, std::fabs(s.x), std::fabs(s.y)});
            lo[0] = std::min(lo[0], s.x), hi[0] = std::max(hi[0], s.x);
            lo[1] = std::min(lo[1], s.y), hi[1] = std::max(hi[1], s.y);
            nearest = std::min(nearest, s.depth);
        }
        EXPECT_NEAR(reach, TreeFraming::kFill, 1e-3) << "the tree does not fill the view";
        EXPECT_GE(nearest, TreeFraming::kNear - 1e-4);
        // Centred: the tree's picture as far from either side of the view,
        // on the axis it fills (the other may have room to spare).
        const int filled = hi[0] - lo[0] > hi[1] - lo[1] ? 0 : 1;
        EXPECT_NEAR(lo[filled], -hi[filled], 1e-3);
    }
}

// Nearer would cut it at the near plane: it comes only that close.
TEST(TreeFraming, ATreeTooSmallToFillStopsAtTheNearPlane) {
    const std::vector<float> p = tree(0.0f, 0.4f, 0.1f);
    Camera c;
    ASSERT_TRUE(TreeFraming::frame(c, p.data(), p.size() / 3));
    double nearest = 1e9;
    for (size_t i = 0; i < p.size(); i += 3) nearest = std::min(nearest, seen(c, &p[i]).depth);
    EXPECT_NEAR(nearest, TreeFraming::kNear, 1e-4);
}

TEST(TreeFraming, NoPointsLeaveTheCameraAsItWas) {
    Camera c;
    const Camera before = c;
    EXPECT_FALSE(TreeFraming::frame(c, nullptr, 0));
    EXPECT_EQ(c.cameraDistance, before.cameraDistance);
    EXPECT_EQ(c.treeOffsetX, before.treeOffsetX);
    EXPECT_EQ(c.treeOffsetY, before.treeOffsetY);
}

}  // namespace
}  // namespace fernwick
