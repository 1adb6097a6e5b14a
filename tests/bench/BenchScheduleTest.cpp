#include <gtest/gtest.h>

#include "bench/BenchSchedule.h"
#include "geometry/PrimitiveBudget.h"

namespace fernwick {
namespace {

TEST(BenchSchedule, InterleavesOnlyWhileAllMeshesFitTheBudget) {
    struct Case {
        int64_t batched, glu;
        bool wind;
        int64_t pixels, budget;
        bool interleaved;
    };
    // Without wind: the renderer's mesh, its still copy and GLU's; in the
    // wind the renderer also builds the next frame beside the current one.
    // Each pixel four times over: two pictures and the GL's colour and depth.
    const Case cases[] = {
        {100, 200, false, 0, 400, true}, {100, 200, false, 0, 399, false}, {100, 200, true, 0, 400, false},
        {100, 200, true, 0, 500, true},  {0, 0, false, 0, 1, true},        {0, 401, false, 0, 400, false},
        {100, 200, false, 1, 416, true}, {100, 200, false, 1, 415, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BenchSchedule(c.batched, c.glu, c.wind, c.pixels).interleaved(c.budget), c.interleaved)
            << c.batched << " + " << c.glu << (c.wind ? " in the wind" : "") << ", " << c.pixels << " pixels within " << c.budget;
    }
}

TEST(BenchSchedule, DefaultBudgetKeepsOrdinaryTreesInTurnsAndLargestOneByOne) {
    // The default tree's counts, as bench reports them.
    const int64_t ordinaryGlu = BenchSchedule::gluMeshBytes(249890, 219900, 20000);
    EXPECT_TRUE(BenchSchedule(8 << 20, ordinaryGlu, true, 600 * 600).interleaved());
    // The same at the largest picture: its pixels alone take the budget.
    EXPECT_FALSE(BenchSchedule(8 << 20, ordinaryGlu, true, 8192 * 8192).interleaved());
    // A frame that takes the whole primitive budget, without GLU's mesh even.
    EXPECT_FALSE(BenchSchedule(kPrimitiveBudget, 0, false).interleaved());
    // GLU's mesh alone past the budget.
    EXPECT_FALSE(BenchSchedule(0, BenchSchedule::gluMeshBytes(30000000, 30000000, 1), false).interleaved());
}

// GLU's mesh is built in as few pieces as keep each within a quarter of
// the budget: one for every ordinary tree, so its figures stay as they were.
TEST(BenchSchedule, GlusMeshIsSplitOnlyPastAQuarterOfTheBudget) {
    struct Case {
        int64_t glu, budget;
        int pieces;
    } cases[] = {{0, 400, 1}, {100, 400, 1}, {101, 400, 2}, {1000, 400, 10}, {1001, 400, 11}, {5, 2, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(BenchSchedule(0, c.glu, false).gluPieces(c.budget), c.pieces) << c.glu << " within " << c.budget;
    }
    // The default tree in one piece; the largest trees' GLU mesh (1.3 GB) in several.
    EXPECT_EQ(BenchSchedule(0, BenchSchedule::gluMeshBytes(249890, 219900, 20000), false).gluPieces(), 1);
    EXPECT_GE(BenchSchedule(0, BenchSchedule::gluMeshBytes(19779950, 27717180, 1), false).gluPieces(), 5);
}

}  // namespace
}  // namespace fernwick
