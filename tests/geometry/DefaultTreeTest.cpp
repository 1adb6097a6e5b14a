// What the default design draws, as a user sees it: a binary tree of 1,000
// twigs on a trunk of 5, five leaves a twig, bark and leaves in the colours
// of their images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TreeFixture.h"

namespace fernwick {
namespace {

using Kind = RecordingCanvas::Kind;

class DefaultTreeTest : public TreeFixture {};

TEST_F(DefaultTreeTest, ABinaryTreeOfAThousandTwigsWithFiveLeavesEach) {
    RecordingCanvas canvas;
    const FrameResult r = frame(canvas);
    EXPECT_FALSE(r.truncated);
    EXPECT_EQ(r.stats.finalBranches, 1000);
    EXPECT_EQ(r.stats.branches, 2 * 1000 - 1);
    EXPECT_EQ(r.stats.leaves, 5 * 1000);
    EXPECT_EQ(canvas.ofKind(Kind::Cylinder).size(), size_t(r.stats.branches));
    EXPECT_TRUE(canvas.ofKind(Kind::LineLoop).empty());

    // Leaves: squares 0.1 across their diagonal's half, in the leaf image's colour.
    const std::vector<const RecordingCanvas::Primitive*> leaves = canvas.ofKind(Kind::Disk);
    ASSERT_EQ(leaves.size(), 5000u);
    for (const auto* leaf : leaves) {
        ASSERT_EQ(leaf->slices, 4);
        ASSERT_EQ(leaf->stacksOrLoops, 1);
        ASSERT_FLOAT_EQ(float(leaf->b), 0.1f);
        ASSERT_EQ(leaf->texture, int(TextureSlot::Leaf));
        ASSERT_NEAR(leaf->color[1], 160 / 255.0, 1e-6);
    }
}

TEST_F(DefaultTreeTest, StandsOnAnUprightTrunkOfFiveAndGrowsWellAboveIt) {
    RecordingCanvas canvas;
    frame(canvas);
    ASSERT_FALSE(canvas.primitives.empty());
    const RecordingCanvas::Primitive& trunk = canvas.primitives.front();
    ASSERT_EQ(trunk.kind, Kind::Cylinder);
    EXPECT_EQ(trunk.texture, int(TextureSlot::Bark));
    EXPECT_NEAR(trunk.color[0], 100 / 255.0, 1e-6);
    EXPECT_DOUBLE_EQ(trunk.c, 5.0);
    // 1,000 strands of 0.01: a trunk of 0.01 * sqrt(1000) at its foot.
    EXPECT_NEAR(trunk.a, 0.01 * std::sqrt(1000.0), 1e-6);
    const Vec3 foot = transformPoint(trunk.modelview, {0, 0, 0});
    EXPECT_NEAR(std::hypot(foot.x, foot.z), 0.0, 1e-9);
    EXPECT_NEAR(angleFromVertical(trunk.modelview, 2), 0.0, 1e-3);

    double top = 0, lowestLeaf = 1e9;
    for (const RecordingCanvas::Primitive& p : canvas.primitives) {
        const Vec3 end = transformPoint(p.modelview, {0, 0, p.kind == Kind::Cylinder ? p.c : 0});
        top = std::max(top, end.y);
        if (p.kind == Kind::Disk) lowestLeaf = std::min(lowestLeaf, end.y);
    }
    EXPECT_GT(lowestLeaf, 5.0) << "no leaf on the bare trunk";
    EXPECT_GT(top, 4 * 5.0);
}

}  // namespace
}  // namespace fernwick
