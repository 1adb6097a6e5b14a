#include <cmath>

#include "TreeFixture.h"

namespace fernwick {
namespace {

using Kind = RecordingCanvas::Kind;

class BranchGeneratorTest : public TreeFixture {};

TEST_F(BranchGeneratorTest, RootOfOneStrandIsOneConeWithItsLeaves) {
    struct Case {
        double fraction;
        double topRadius;  // a fraction of exactly 0.5 keeps the radius
    };
    for (const Case& c : {Case{0.75, 0.0}, Case{0.5, 0.01}}) {
        SCOPED_TRACE(c.fraction);
        SetUp();
        params().treeAge = 1;
        fillTable(params().strandTable, c.fraction);
        RecordingCanvas canvas;
        const FrameResult result = frame(canvas);
        const auto cylinders = canvas.ofKind(Kind::Cylinder);
        ASSERT_EQ(cylinders.size(), 1u);
        EXPECT_NEAR(cylinders[0]->a, 0.01, 1e-9);
        EXPECT_NEAR(cylinders[0]->b, c.topRadius, 1e-9);
        EXPECT_DOUBLE_EQ(cylinders[0]->c, 5.0);
        EXPECT_EQ(canvas.ofKind(Kind::Disk).size(), 5u);
        EXPECT_EQ(result.stats.branches, 1);
        EXPECT_EQ(result.stats.finalBranches, 1);
        EXPECT_EQ(result.stats.leaves, 5);
        EXPECT_FALSE(result.truncated);
    }
}

TEST_F(BranchGeneratorTest, SmallRootsSplitIntoTheExpectedStrands) {
    struct Case {
        int32_t root;
        double fraction;
        std::vector<int> strands;  // of each drawn segment, in traversal order
    };
    const Case cases[] = {
        {2, 0.75, {2, 1, 1}},
        {3, 0.5, {3, 1, 2, 1, 1}},
        {3, 0.75, {3, 1, 2, 1, 1}},
        // A fraction of 1 splits off one strand per fork: a chain of N - 1 strand continuations.
        {5, 1.0, {5, 1, 4, 1, 3, 1, 2, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "root " << c.root << " fraction " << c.fraction);
        SetUp();
        fillTable(params().strandTable, c.fraction);
        RecordingCanvas canvas;
        const FrameResult result = frameWithRoot(canvas, c.root);
        const auto cylinders = canvas.ofKind(Kind::Cylinder);
        ASSERT_EQ(cylinders.size(), c.strands.size());
        int finals = 0;
        for (size_t i = 0; i < cylinders.size(); ++i) {
            EXPECT_NEAR(cylinders[i]->a, 0.01 * std::sqrt(double(c.strands[i])), 1e-7) << "segment " << i;
            finals += c.strands[i] == 1;
        }
        EXPECT_EQ(result.stats.finalBranches, finals);
        EXPECT_EQ(canvas.ofKind(Kind::Disk).size(), size_t(5 * finals));
        // Each segment tapers to its major continuation's radius.
        EXPECT_NEAR(cylinders[0]->b, cylinders[2]->a, 1e-7);
    }
}

TEST_F(BranchGeneratorTest, ForkOpensTheBranchingAngleBetweenTheSubbranches) {
    // 3 strands fork into 2 and 1: the major turns by a third of 45 degrees,
    // the minor by the rest, and the trunk's gravicentralism turn of 0.3 x 15
    // degrees is added to both.
    params().phyllotaxisAngle = 0;
    params().gravicentralism = 0.3;
    RecordingCanvas canvas;
    frameWithRoot(canvas, 3);
    const auto cylinders = canvas.ofKind(Kind::Cylinder);
    ASSERT_EQ(cylinders.size(), 5u);
    const auto& minor = cylinders[1]->modelview;
    const auto& major = cylinders[2]->modelview;
    const double gamma = 4.5 * kPi / 180, minorLean = 34.5 * kPi / 180, majorLean = 10.5 * kPi / 180;

    EXPECT_NEAR(minor.m[8], -std::sin(minorLean), 1e-6);
    EXPECT_NEAR(minor.m[9], std::cos(minorLean), 1e-6);
    EXPECT_NEAR(major.m[8], std::sin(majorLean), 1e-6);
    EXPECT_NEAR(major.m[9], std::cos(majorLean), 1e-6);

    // The minor sits half the difference of the radii towards -x.
    const double shift = -(0.01 * std::sqrt(2.0) - 0.01) / 2;
    const Vec3 minorBase = transformPoint(minor, {0, 0, 0});
    EXPECT_NEAR(minorBase.x, shift * std::cos(gamma), 1e-7);
    EXPECT_NEAR(minorBase.y, 5.0 + shift * std::sin(gamma), 1e-6);
    const Vec3 majorBase = transformPoint(major, {0, 0, 0});
    EXPECT_NEAR(majorBase.x, 0.0, 1e-7);
    EXPECT_NEAR(majorBase.y, 5.0, 1e-6);
    // Both subbranches are drawn with the parent's length scaling of 1.
    EXPECT_NEAR(cylinders[1]->c, 1.0, 1e-12);
    EXPECT_NEAR(cylinders[2]->c, 1.0, 1e-12);

    // A phyllotaxis of 90 turns the fork's plane about the trunk: local -x is world +z.
    SetUp();
    params().phyllotaxisAngle = 90;
    params().gravicentralism = 0.3;
    RecordingCanvas turned;
    frameWithRoot(turned, 3);
    const auto& turnedMinor = turned.ofKind(Kind::Cylinder)[1]->modelview;
    EXPECT_NEAR(turnedMinor.m[8], 0.0, 1e-6);
    EXPECT_NEAR(turnedMinor.m[10], std::sin(minorLean), 1e-6);
}

TEST_F(BranchGeneratorTest, BranchesBeyondTheOrderLimitsAreCutWithTheirLeaves) {
    // A fraction of 0 hands all but one strand to the minor side, so every
    // fork raises the Gravelius order: orders 0..14 are drawn, 15 is not.
    fillTable(params().strandTable, 0.0);
    RecordingCanvas gravelius;
    FrameResult result = frameWithRoot(gravelius, 20);
    EXPECT_EQ(result.stats.maxGravelius, 14);
    EXPECT_EQ(result.stats.branches, 30);
    EXPECT_EQ(result.stats.finalBranches, 15);
    EXPECT_EQ(result.stats.leaves, 75);  // the cut minor of 5 strands has none

    // A trunk fork of fraction 0 passes 60 strands to a branch of order 1,
    // which then splits off one strand per fork: its Weibull order climbs
    // to 49 and stops there.
    SetUp();
    fillTable(params().strandTable, 1.0);
    params().strandTable.at(0, 0) = 0.0;
    RecordingCanvas weibull;
    result = frameWithRoot(weibull, 61);
    EXPECT_EQ(result.stats.maxWeibull, 49);
    EXPECT_EQ(result.stats.branches, 1 + 1 + 49 + 48);
    EXPECT_EQ(result.stats.finalBranches, 49);
    EXPECT_EQ(result.stats.leaves, 49 * 5);

    // The trunk itself is never cut: past the last column it reads the last one.
    SetUp();
    fillTable(params().strandTable, 1.0);
    RecordingCanvas trunk;
    result = frameWithRoot(trunk, 80);
    EXPECT_EQ(result.stats.maxWeibull, 79);
    EXPECT_EQ(result.stats.maxGravelius, 1);
    // 80 trunk segments; of the one-strand minors only those below W 50 are drawn.
    EXPECT_EQ(result.stats.branches, 80 + 49);
    EXPECT_EQ(result.stats.finalBranches, 1 + 49);

    // Which cell stands in for them: the trunk's own last one. With only
    // that cell at 0.5, the trunk of 31 strands that reaches W 49 halves
    // from there (31, 16, 8, 4, 2, 1 at W 49..54) and its minors, all at W
    // 50 and beyond, are cut; column 48 or the next row's first cell (both
    // 1.0) would peel one strand a fork as before.
    SetUp();
    fillTable(params().strandTable, 1.0);
    params().strandTable.at(0, kWeibullOrders - 1) = 0.5;
    RecordingCanvas lastColumn;
    result = frameWithRoot(lastColumn, 80);
    EXPECT_EQ(result.stats.maxWeibull, 54);
    EXPECT_EQ(result.stats.branches, 55 + 49);
    EXPECT_EQ(result.stats.finalBranches, 1 + 49);
}

// A root of two strands opening by 60 degrees: each subbranch leans 30
// degrees from the vertical before its own gravimorphism bend.
TEST_F(BranchGeneratorTest, GravimorphismBendIsLimitedByTheTilt) {
    struct Case {
        double gravimorphism;
        double majorTilt;
    };
    const Case cases[] = {{0, 30}, {10, 40}, {-10, 20}, {100, 60}, {-100, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gravimorphism);
        SetUp();
        params().phyllotaxisAngle = 0;
        params().gravicentralism = 0;
        fillTable(params().angleTable, 60);
        fillTable(params().gravimorphismTable, c.gravimorphism);
        RecordingCanvas canvas;
        frameWithRoot(canvas, 2);
        const auto cylinders = canvas.ofKind(Kind::Cylinder);
        ASSERT_EQ(cylinders.size(), 3u);
        // The quadric's z axis runs along the branch.
        EXPECT_NEAR(angleFromVertical(cylinders[0]->modelview, 2), 0.0, 1e-3) << "first segment never bends";
        EXPECT_NEAR(angleFromVertical(cylinders[2]->modelview, 2), c.majorTilt, 1e-3);
    }
}

TEST_F(BranchGeneratorTest, GravicentralismOneKeepsTheTrunkStraight) {
    struct Case {
        double gravicentralism;
        bool straight;
    };
    for (const Case& c : {Case{1.0, true}, Case{0.3, false}, Case{0.0, false}}) {
        SCOPED_TRACE(c.gravicentralism);
        SetUp();
        params().treeAge = 200;
        params().gravicentralism = c.gravicentralism;
        state().colorByLevels = true;  // the colour tells the trunk (red 0) apart
        RecordingCanvas canvas;
        frame(canvas);
        double maxTrunkTilt = 0;
        int trunkSegments = 0;
        for (const auto* p : canvas.ofKind(Kind::Cylinder)) {
            if (p->color[0] != 0.0f) continue;
            ++trunkSegments;
            maxTrunkTilt = std::max(maxTrunkTilt, angleFromVertical(p->modelview, 2));
        }
        EXPECT_GT(trunkSegments, 3);
        if (c.straight) {
            EXPECT_LT(maxTrunkTilt, 1e-3);
        } else {
            EXPECT_GT(maxTrunkTilt, 1.0);
        }
    }
}

TEST_F(BranchGeneratorTest, LevelColoursAndHighlight) {
    params().treeAge = 300;
    state().colorByLevels = true;
    RecordingCanvas levels;
    frame(levels);
    const auto byLevel = levels.ofKind(Kind::Cylinder);
    ASSERT_GT(byLevel.size(), 20u);
    int gravelius2 = 0;
    for (const auto* p : byLevel) {
        const int g = int(std::lround(p->color[0] * 10));
        EXPECT_FLOAT_EQ(p->color[2], g == 1 ? 1.0f : 0.2f);
        EXPECT_FLOAT_EQ(p->color[3], 1.0f);
        gravelius2 += g == 2;
    }
    EXPECT_FLOAT_EQ(byLevel[0]->color[1], 0.0f);   // the trunk's first segment is W 0
    EXPECT_FLOAT_EQ(byLevel[1]->color[0], 0.1f);   // its first minor branch is G 1
    EXPECT_FLOAT_EQ(byLevel[1]->color[1], 0.1f);   // at W 1
    EXPECT_GT(gravelius2, 0);

    // The same tree with only Gravelius order 2 highlighted.
    state().colorByLevels = false;
    state().highlightGFrom = state().highlightGTo = 2;
    RecordingCanvas highlighted;
    frame(highlighted);
    const auto lit = highlighted.ofKind(Kind::Cylinder);
    ASSERT_EQ(lit.size(), byLevel.size());
    for (size_t i = 0; i < lit.size(); ++i) {
        const bool yellow = lit[i]->color[0] == 1.0f && lit[i]->color[1] == 1.0f && lit[i]->color[2] == 0.0f;
        const bool isG2 = std::lround(byLevel[i]->color[0] * 10) == 2;
        EXPECT_EQ(yellow, isG2) << "segment " << i;
        if (!isG2) {
            // The bark's centre texel, alpha included.
            EXPECT_FLOAT_EQ(lit[i]->color[0], 100 / 255.0f);
            EXPECT_FLOAT_EQ(lit[i]->color[1], 50 / 255.0f);
            EXPECT_FLOAT_EQ(lit[i]->color[2], 25 / 255.0f);
            EXPECT_FLOAT_EQ(lit[i]->color[3], 1.0f);
        }
    }
    EXPECT_FLOAT_EQ(model->branchColor[2], 0.0f) << "the last colour set was the highlight";
}

TEST_F(BranchGeneratorTest, WireframeSegmentIsThreeLoops) {
    state().wireframe = true;
    params().leafDensity = 3;
    RecordingCanvas canvas;
    frameWithRoot(canvas, 2);
    const auto loops = canvas.ofKind(Kind::LineLoop);
    // Three loops per segment and one leaf chain per final branch.
    ASSERT_EQ(loops.size(), 3u * 3 + 2);
    EXPECT_TRUE(canvas.ofKind(Kind::Cylinder).empty());
    EXPECT_EQ(canvas.misplacedVertices, 0);
    const double b = 0.01 * std::sqrt(2.0), t = 0.01, L = 5.0;
    const std::vector<double> sides = {-b, 0, -b, -t, L, -t, b, 0, -b, t, L, -t, b, 0, b,
                                       t,  L, t,  -b, 0, b,  -t, L, t, -b, 0, -b, -t, L, -t};
    const std::vector<double> base = {-b, 0, -b, b, 0, -b, b, 0, b, -b, 0, b};
    const std::vector<double> top = {-t, L, -t, t, L, -t, t, L, t, -t, L, t};
    for (size_t i = 0; i < sides.size(); ++i) EXPECT_NEAR(loops[0]->vertices[i], sides[i], 1e-7);
    for (size_t i = 0; i < base.size(); ++i) EXPECT_NEAR(loops[1]->vertices[i], base[i], 1e-7);
    for (size_t i = 0; i < top.size(); ++i) EXPECT_NEAR(loops[2]->vertices[i], top[i], 1e-7);
    EXPECT_EQ(canvas.texture(), -1) << "wireframe binds no texture";
}

// Strands split in two until each is a final branch of its own: n strands
// give n final branches and 2n - 1 segments, however the table shares them,
// as long as no branch reaches the orders' limits.
TEST_F(BranchGeneratorTest, EveryStrandEndsInAFinalBranchOfItsOwn) {
    for (int age : {1, 2, 1000, 10000}) {
        SCOPED_TRACE(age);
        SetUp();
        params().treeAge = age;
        RecordingCanvas canvas(0);
        const FrameResult result = frame(canvas);
        EXPECT_EQ(result.stats.finalBranches, age);
        EXPECT_EQ(result.stats.branches, 2 * age - 1);
        EXPECT_EQ(result.stats.leaves, params().leafDensity * age);
        EXPECT_EQ(result.primitives, result.stats.branches + result.stats.leaves);
        EXPECT_EQ(canvas.total, result.primitives);
    }
}

}  // namespace
}  // namespace fernwick
