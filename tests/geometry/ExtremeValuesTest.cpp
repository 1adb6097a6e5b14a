/*
 * Draws a tree for every pairing of an extreme parameter edit with a draw mode, and checks that
 * the frame stays within the primitive budget and hands the matrix stack back unchanged. The rows
 * of kExtremes edit the fixture's parameters, those of kModes choose the view state, and the
 * single test nests the two tables, so a new row in one is tried against the whole of the other.
 * What the picture looks like is not checked, only the counters and the stack.
 */
#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "TreeFixture.h"

namespace fernwick {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A row is applied on top of the parameters SetUp prepared, so it names just what it changes. The
// test compares truncated for equality, which makes false a claim too: that frame must end without
// hitting the budget.
struct Extreme {
    const char* name;
    std::function<void(TreeParams&)> apply;
    bool truncated;  // the frame runs into the primitive budget
};

const Extreme kExtremes[] = {
    {"age 0", [](TreeParams& p) { p.treeAge = 0; }, false},
    {"age -1", [](TreeParams& p) { p.treeAge = -1; }, false},
    {"age 1", [](TreeParams& p) { p.treeAge = 1; }, false},
    {"age 2", [](TreeParams& p) { p.treeAge = 2; }, false},
    {"age 3", [](TreeParams& p) { p.treeAge = 3; }, false},
    {"age max", [](TreeParams& p) { p.treeAge = INT_MAX; }, true},
    {"height 0", [](TreeParams& p) { p.trunkHeight = 0; }, false},
    {"height negative", [](TreeParams& p) { p.trunkHeight = -5; }, false},
    {"height huge", [](TreeParams& p) { p.trunkHeight = 1e30; }, false},
    {"height NaN", [](TreeParams& p) { p.trunkHeight = kNaN; }, false},
    {"height infinite", [](TreeParams& p) { p.trunkHeight = kInf; }, false},
    {"thickness negative", [](TreeParams& p) { p.strandThickness = -0.5f; }, false},
    {"thickness huge", [](TreeParams& p) { p.strandThickness = FLT_MAX; }, false},
    {"phyllotaxis NaN", [](TreeParams& p) { p.phyllotaxisAngle = kNaN; }, false},
    {"density -1", [](TreeParams& p) { p.leafDensity = -1; }, false},
    {"density 0", [](TreeParams& p) { p.leafDensity = 0; }, false},
    {"density max", [](TreeParams& p) { p.leafDensity = INT_MAX; }, true},
    {"bunched density max", [](TreeParams& p) { p.leafType = 3, p.leafDensity = INT_MAX; }, true},
    {"type -1", [](TreeParams& p) { p.leafType = -1; }, false},
    {"type 5", [](TreeParams& p) { p.leafType = 5; }, false},
    {"type max", [](TreeParams& p) { p.leafType = INT_MAX; }, false},
    {"leaf size NaN", [](TreeParams& p) { p.leafSize = std::numeric_limits<float>::quiet_NaN(); }, false},
    {"wind huge", [](TreeParams& p) { p.windSpeed = 1e300; }, false},
    // A strand fraction past 1 keeps every strand on the trunk, which then never ends.
    {"strands huge", [](TreeParams& p) { fillTable(p.strandTable, 1e300); }, true},
    {"strands negative", [](TreeParams& p) { fillTable(p.strandTable, -1e300); }, false},
    {"strands NaN", [](TreeParams& p) { fillTable(p.strandTable, kNaN); }, false},
    {"angles huge", [](TreeParams& p) { fillTable(p.angleTable, 1e300); }, false},
    {"angles negative", [](TreeParams& p) { fillTable(p.angleTable, -1e12); }, false},
    {"lengths huge", [](TreeParams& p) {
         // The value is finite as a double, but the product of two such entries is not: 1e600 lies
         // far beyond the limit of about 1.8e308.
         fillTable(p.lengthMinTable, 1e300);
         fillTable(p.lengthMaxTable, 1e300);
         fillTable(p.lengthScaleTable, 1e300);
     }, false},
    {"lengths negative", [](TreeParams& p) {
         // Minimum stays below maximum here, so the range is in order but wholly negative.
         fillTable(p.lengthMinTable, -1e300);
         fillTable(p.lengthMaxTable, -1);
         fillTable(p.lengthScaleTable, -1e300);
     }, false},
    {"gravimorphism huge", [](TreeParams& p) { fillTable(p.gravimorphismTable, 1e300); }, false},
    {"gravimorphism negative", [](TreeParams& p) { fillTable(p.gravimorphismTable, -1e300); }, false},
};

// Rows fill the flags by position and all are bool, so a swapped pair still compiles. The last row
// reads wireframe off, wind on, growing on, highQuality off, colorByLevels on.
struct Mode {
    const char* name;
    bool wireframe, wind, growing, highQuality, colorByLevels;
};
const Mode kModes[] = {
    {"still", false, false, false, true, false},
    {"wireframe in the wind", true, true, false, true, false},
    {"growing in the wind", false, true, true, false, true},
};

class ExtremeValuesTest : public TreeFixture {};

TEST_F(ExtremeValuesTest, HostileParametersGiveABoundedFrame) {
    for (const Extreme& e : kExtremes) {
        for (const Mode& mode : kModes) {
            SCOPED_TRACE(testing::Message() << e.name << ", " << mode.name);
            // Runs for each pairing and before apply, so that a row's edit lands on fresh
            // parameters and is not overwritten.
            SetUp();
            e.apply(params());
            state().wireframe = mode.wireframe;
            state().windSway = mode.wind;
            state().highQuality = mode.highQuality;
            state().colorByLevels = mode.colorByLevels;
            // Set in all modes, even those that neither grow nor sway; growing itself is an
            // argument of drawTree.
            state().growthProgress = 0.7;
            state().windTime = 1e9;

            MatrixStack stack;
            stack.translate(0, 0, -10);
            // A copy taken before drawing, to compare with the stack's top afterwards.
            const Mat4 camera = stack.top();
            RecordingCanvas canvas(1000);
            const FrameResult result = drawTree(*model, stack, canvas, mode.growing);

            EXPECT_EQ(result.truncated, e.truncated);
            EXPECT_LE(result.cost, kPrimitiveBudget);
            EXPECT_LE(result.primitives, result.cost);
            EXPECT_EQ(canvas.total, result.primitives);
            EXPECT_EQ(canvas.openLoops, 0);
            EXPECT_EQ(canvas.misplacedVertices, 0);
            EXPECT_EQ(stack.depth(), 0);
            // Exact equality also catches NaN, which never equals anything, so a bad parameter
            // leaking into the caller's matrix fails here.
            for (int k = 0; k < 16; ++k) ASSERT_EQ(stack.top().m[k], camera.m[k]);
            // Weibull order has no such check because the trunk is never cut and its order grows
            // with its strands.
            EXPECT_LE(result.stats.maxGravelius, 14);
        }
    }
}

}  // namespace
}  // namespace fernwick
