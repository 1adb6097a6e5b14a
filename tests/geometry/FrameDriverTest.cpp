#include <array>
#include <climits>
#include <cmath>
#include <cstring>

#include "TreeFixture.h"
#include "geometry/RandomGenerator.h"
#include "geometry/WindSway.h"

namespace fernwick {
namespace {

using Kind = RecordingCanvas::Kind;

class FrameDriverTest : public TreeFixture {};

void expectSameGeometry(const RecordingCanvas& a, const RecordingCanvas& b) {
    ASSERT_EQ(a.primitives.size(), b.primitives.size());
    for (size_t i = 0; i < a.primitives.size(); ++i) {
        const auto &p = a.primitives[i], &q = b.primitives[i];
        ASSERT_EQ(p.kind, q.kind) << i;
        for (int k = 0; k < 16; ++k) ASSERT_EQ(p.modelview.m[k], q.modelview.m[k]) << i;
        ASSERT_EQ(p.a, q.a) << i;
        ASSERT_EQ(p.b, q.b) << i;
        ASSERT_EQ(p.vertices, q.vertices) << i;
    }
}

bool sameGeometry(const RecordingCanvas& a, const RecordingCanvas& b) {
    if (a.primitives.size() != b.primitives.size()) return false;
    for (size_t i = 0; i < a.primitives.size(); ++i)
        for (int k = 0; k < 16; ++k)
            if (a.primitives[i].modelview.m[k] != b.primitives[i].modelview.m[k]) return false;
    return true;
}

TEST(RandomGenerator, SequenceFromSeedOne) {
    RandomGenerator random;
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724};
    for (int value : expected) EXPECT_EQ(random.next(), value);
    random.seed(1);
    EXPECT_EQ(random.next(), 41);
}

TEST_F(FrameDriverTest, RootStrandsFromTheTreeAge) {
    struct Case {
        int32_t age;
        int32_t strands;
    };
    const Case cases[] = {{1000, 1000}, {3, 2}, {1, 1}, {2, 2}, {0, 0}, {-1, 0}, {INT_MIN, 0}, {INT_MAX, INT_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        params().treeAge = c.age;
        const FrameSetup setup = prepareFrame(*model, false);
        EXPECT_EQ(setup.rootStrands, c.strands);
        EXPECT_DOUBLE_EQ(setup.trunkLength, 5.0);
        EXPECT_EQ(setup.seed, 1u);
    }
    for (int32_t age : {0, -1}) {
        params().treeAge = age;
        RecordingCanvas canvas;
        const FrameResult result = frame(canvas);
        EXPECT_EQ(canvas.total, 0);
        EXPECT_EQ(result.stats.branches, 0);
    }
}

TEST_F(FrameDriverTest, WorkingCopyIsTakenAtTheStartOfEachFrame) {
    params().treeAge = 50;
    RecordingCanvas first;
    frame(first);
    EXPECT_EQ(model->workingParams.treeAge, 50);
    params().leafDensity = 2;
    RecordingCanvas second;
    const FrameResult result = frame(second);
    EXPECT_EQ(result.stats.leaves, 2 * result.stats.finalBranches);

    // The whole block, to the last table cell and the image paths, whatever
    // the working copy held before.
    std::memset(&model->workingParams, 0xab, sizeof(TreeParams));
    params().gravimorphismTable.at(kGraveliusOrders - 1, kWeibullOrders - 1) = 12.5;
    params().windSpeed = 3.25;
    setPath(params().leafTexturePath, "img/other leaf.png");
    prepareFrame(*model, false);
    EXPECT_EQ(std::memcmp(&model->workingParams, &model->appliedParams, sizeof(TreeParams)), 0);
}

TEST_F(FrameDriverTest, GrowthFromAResetStartsFromNothing) {
    state().growthProgress = 0.0;
    RecordingCanvas canvas;
    frame(canvas, true);
    EXPECT_EQ(canvas.total, 0);
    EXPECT_DOUBLE_EQ(state().growthProgress, 0.001);

    FrameSetup setup;
    for (int i = 0; i < 500; ++i) setup = prepareFrame(*model, true);
    // Phase 0.5 before the step: a quarter of the strands; 0.501 after it: about half the height.
    EXPECT_NEAR(setup.rootStrands, 250, 1);
    EXPECT_NEAR(setup.trunkLength, 0.501 * 5.0, 1e-6);

    // Shrinking back, then starting over once past 2.
    state().growthProgress = 1.5;
    setup = prepareFrame(*model, true);
    EXPECT_NEAR(setup.rootStrands, 250, 1);
    EXPECT_NEAR(setup.trunkLength, (2 - 1.501) * 5.0, 1e-9);
    state().growthProgress = 2.0005;
    state().growthStep = 0.25;
    prepareFrame(*model, true);
    EXPECT_DOUBLE_EQ(state().growthProgress, 0.001);
    EXPECT_DOUBLE_EQ(state().growthStep, 0.001);

    // Switching growth off leaves the phase and shows the full tree.
    const FrameSetup full = prepareFrame(*model, false);
    EXPECT_DOUBLE_EQ(state().growthProgress, 0.001);
    EXPECT_EQ(full.rootStrands, 1000);
}

TEST_F(FrameDriverTest, WindPhaseAndLeafFlutter) {
    struct Case {
        bool windSway;
        double windTimeBefore;
        double flutter;
    };
    const double step = 0.06283185307179587;
    const Case cases[] = {
        {true, -step, 20.0},                  // sin 0
        {true, kPi / 2 - step, 70.0},         // sin 1
        {true, -kPi / 2 - step, 70.0},        // sin -1
        {false, kPi / 2 - step, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windSway << " " << c.windTimeBefore);
        state().windSway = c.windSway;
        state().windTime = c.windTimeBefore;
        prepareFrame(*model, false);
        EXPECT_NEAR(state().windTime, c.windTimeBefore + step, 1e-15);
        EXPECT_NEAR(model->painter.leafFlutter, c.flutter, 1e-9);
    }
}

TEST_F(FrameDriverTest, FramesWithoutWindOrGrowthAreIdentical) {
    RecordingCanvas first, second;
    frame(first);
    frame(second);
    ASSERT_GT(first.primitives.size(), 1000u);
    expectSameGeometry(first, second);
}

TEST_F(FrameDriverTest, WindDrawsTheSamePhasesEveryFrame) {
    params().treeAge = 300;
    state().windSway = true;
    state().windTime = 0.5;
    RecordingCanvas first;
    frame(first);
    RecordingCanvas later;
    frame(later);  // another phase: the tree moves
    EXPECT_FALSE(sameGeometry(first, later));
    // Back at the first phase, after any number of frames, the tree is where it was.
    for (int i = 0; i < 3; ++i) frame(later);
    state().windTime = 0.5;
    RecordingCanvas again;
    frame(again);
    expectSameGeometry(first, again);
}

TEST_F(FrameDriverTest, WindSwingsASingleBranchByItsTwoPhases) {
    // A root of 1 strand in a tree of age 1 sways with v = 0.02 about x and
    // z, by the first two draws after seeding with 1; its sway frame is the
    // identity, so the bend with the wind has no room.
    params().treeAge = 1;
    params().phyllotaxisAngle = 0;
    state().windSway = true;
    state().windTime = 0.7 - 0.06283185307179587;
    RecordingCanvas canvas;
    frame(canvas);
    const auto cylinders = canvas.ofKind(Kind::Cylinder);
    ASSERT_EQ(cylinders.size(), 1u);
    const double t = 0.7, L = 5.0, unit = 2 * kPi / 32767;
    const double ax = 0.02 * std::sin(41 * unit + t) * L * 2.5 * kPi * kPi / 180;
    const double az = 0.02 * std::sin(18467 * unit + t) * L * 2.5 * kPi * kPi / 180;
    // Rx(ax) Rz(az) applied to the branch axis (0, 1, 0).
    const Vec3 axis{-std::sin(az), std::cos(az) * std::cos(ax), std::cos(az) * std::sin(ax)};
    const float* m = cylinders[0]->modelview.m;
    EXPECT_NEAR(m[8], axis.x, 1e-6);
    EXPECT_NEAR(m[9], axis.y, 1e-6);
    EXPECT_NEAR(m[10], axis.z, 1e-6);
}

// Rotation by degrees about a unit axis, in double precision, as a 3 x 3
// row-major matrix.
using Rot = std::array<std::array<double, 3>, 3>;
Rot rotation(double degrees, Vec3 u) {
    const double a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a), k = 1 - c;
    return {{{u.x * u.x * k + c, u.x * u.y * k - u.z * s, u.x * u.z * k + u.y * s},
             {u.y * u.x * k + u.z * s, u.y * u.y * k + c, u.y * u.z * k - u.x * s},
             {u.z * u.x * k - u.y * s, u.z * u.y * k + u.x * s, u.z * u.z * k + c}}};
}
Rot times(const Rot& a, const Rot& b) {
    Rot r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
    return r;
}

// Worked by hand: a branch of 1 strand in a tree of age 10, length 1, wind
// speed 10 at phase 0, so the bend is |cos 0| (1.1 - 0.1) 10 = 10 degrees,
// inside the 30-degree tilt of both sway frames. The axis is (0, -m1, -m2)
// of the sway frame: a frame turned by -30 about z gives +y (the branch
// turns about itself), one turned by 30 about y gives +z (the tip goes to -x).
TEST(WindSwayTest, BendsByTheWorkedAngleAboutTheWorkedAxis) {
    struct Case {
        const char* frame;
        float angle;
        Vec3 about;
        Vec3 axis;  // the wind axis, unit length
        double m1, m2;
    };
    const Case cases[] = {
        {"-30 about z", -30, {0, 0, 1}, {0, 1, 0}, -0.5, 0.0},
        {"30 about y", 30, {0, 1, 0}, {0, 0, 1}, 0.0, -0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        TreeParams params{};
        params.treeAge = 10;
        params.windSpeed = 10;
        RenderState state;
        state.windSway = true;
        MatrixStack stack;
        stack.loadIdentity();
        stack.rotate(c.angle, float(c.about.x), float(c.about.y), float(c.about.z));
        const Mat4 sway = stack.top();
        EXPECT_NEAR(sway.m[1], c.m1, 1e-6);
        EXPECT_NEAR(sway.m[2], c.m2, 1e-6);
        stack.loadIdentity();
        RandomGenerator random(1);
        float axis[3] = {9, 9, 9};
        const double omega = WindSway(params, state, stack, random).windBend(1, 1, 1, 1.0, sway, axis);
        EXPECT_NEAR(omega, 10.0, 1e-9);
        EXPECT_NEAR(axis[0], 0.5 * c.axis.x, 1e-6);
        EXPECT_NEAR(axis[1], 0.5 * c.axis.y, 1e-6);
        EXPECT_NEAR(axis[2], 0.5 * c.axis.z, 1e-6);

        // The two swings by the first two draws (41 and 18467), then the bend.
        const double v = 1.02 - std::pow(0.1, 0.25), unit = 2 * kPi / 32767, swing = 2.5 * kPi;
        const Rot expected = times(times(rotation(v * std::sin(41 * unit) * swing, {1, 0, 0}),
                                         rotation(v * std::sin(18467 * unit) * swing, {0, 0, 1})),
                                   rotation(10.0, c.axis));
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                EXPECT_NEAR(stack.top().m[col * 4 + row], expected[row][col], 1e-5) << row << "," << col;
    }
}

TEST_F(FrameDriverTest, CameraTransformIsRestored) {
    MatrixStack stack;
    stack.translate(0, -2, -10);
    stack.rotate(20, 1, 0, 0);
    stack.push();
    stack.rotate(5, 0, 1, 0);
    const Mat4 camera = stack.top();
    RecordingCanvas canvas;
    drawTree(*model, stack, canvas, false);
    EXPECT_EQ(stack.depth(), 1);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(stack.top().m[k], camera.m[k]);
    // The first segment is drawn in the camera's frame.
    const Vec3 base = transformPoint(canvas.primitives[0].modelview, {0, 0, 0});
    const Vec3 expected = transformPoint(camera, {0, 0, 0});
    EXPECT_NEAR(base.y, expected.y, 1e-6);
    EXPECT_NEAR(base.z, expected.z, 1e-6);
}

TEST_F(FrameDriverTest, BudgetStopsAFrameAndLeavesSmallerFramesAlone) {
    RecordingCanvas full;
    const FrameResult whole = frame(full);
    EXPECT_FALSE(whole.truncated);
    EXPECT_EQ(whole.primitives, full.total);

    struct Case {
        int64_t budget;
        bool truncated;
    };
    // The budget counts bytes, not primitives.
    EXPECT_GT(whole.cost, whole.primitives);
    for (const Case& c : {Case{whole.cost, false}, Case{whole.cost - 1, true}, Case{10, true}}) {
        SCOPED_TRACE(c.budget);
        MatrixStack stack;
        FrameSetup setup = prepareFrame(*model, false);
        setup.primitiveBudget = c.budget;
        RecordingCanvas canvas;
        const FrameResult result = generateFrame(*model, setup, stack, canvas);
        EXPECT_EQ(result.truncated, c.truncated);
        EXPECT_LE(result.cost, c.budget);
        if (c.truncated)
            EXPECT_LT(result.primitives, whole.primitives);
        else
            EXPECT_EQ(result.primitives, whole.primitives);
        ASSERT_EQ(canvas.total, result.primitives);
        // What is drawn is the start of the whole frame, unchanged.
        for (size_t i = 0; i < canvas.primitives.size(); ++i)
            for (int k = 0; k < 16; ++k) ASSERT_EQ(canvas.primitives[i].modelview.m[k], full.primitives[i].modelview.m[k]);
    }
}

}  // namespace
}  // namespace fernwick
