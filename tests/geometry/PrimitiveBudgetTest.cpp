// The frame's budget: large real designs draw whole, and what it charges
// bounds the memory the batched mesh really takes.
#include "TreeFixture.h"
#include "geometry/CountingCanvas.h"
#include "geometry/MeshCanvas.h"
#include "geometry/MeshFrameCache.h"
#include "geometry/StackRule.h"

namespace fernwick {
namespace {

class PrimitiveBudgetTest : public TreeFixture {};

TEST_F(PrimitiveBudgetTest, LargeDesignsDrawWhole) {
    struct Case {
        int32_t treeAge;
        int32_t leafDensity;
    };
    // The old limit of leaf squares cut the first two.
    for (const Case& c : {Case{40000, 5}, Case{20000, 50}, Case{100000, 5}}) {
        SCOPED_TRACE(testing::Message() << "age " << c.treeAge << ", density " << c.leafDensity);
        SetUp();
        params().treeAge = c.treeAge;
        params().leafDensity = c.leafDensity;
        MatrixStack stack;
        CountingCanvas canvas;
        const FrameResult result = drawTree(*model, stack, canvas, false);
        EXPECT_FALSE(result.truncated);
        EXPECT_EQ(result.stats.finalBranches, c.treeAge);
        EXPECT_EQ(result.stats.leaves, int64_t(c.treeAge) * c.leafDensity);
    }
}

TEST_F(PrimitiveBudgetTest, TheChargeCoversTheMeshOfEveryKindOfFrame) {
    struct Case {
        const char* name;
        bool highQuality, wireframe;
        int32_t leafType;
    };
    const Case cases[] = {
        {"high quality", true, false, 0}, {"low quality", false, false, 0}, {"wireframe", true, true, 0},
        {"staggered", true, false, 2},    {"bunched", true, false, 3},      {"coniferous", false, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        params().treeAge = 300;
        params().leafDensity = 7;
        params().leafType = c.leafType;
        state().highQuality = c.highQuality;
        state().wireframe = c.wireframe;
        MatrixStack stack;
        stack.loadIdentity();
        // The mesh the budget protects: the renderer's, with its lean cylinders.
        MeshCanvas canvas;
        const FrameSetup setup = prepareFrame(*model, false);
        canvas.setStackRule(StackRule::adaptive(model->workingParams.strandThickness, setup.rootStrands));
        const FrameResult result = drawTree(*model, stack, canvas, false);
        ASSERT_GT(canvas.mesh().bytes(), 0u);
        EXPECT_LE(int64_t(canvas.mesh().bytes()), result.cost);
        // Not so generous that a budget of bytes would stop far short of its memory.
        EXPECT_GE(int64_t(canvas.mesh().bytes()) * 3, result.cost);
    }
}

TEST_F(PrimitiveBudgetTest, ASmallFrameAfterALargeOneGivesTheStorageBack) {
    MeshFrameCache cache;
    params().treeAge = 20000;
    ASSERT_TRUE(cache.update(*model, false));
    const size_t largeCapacity = cache.mesh().vertices.capacity();
    params().treeAge = 60;
    ASSERT_TRUE(cache.update(*model, false));
    const TreeMesh& mesh = cache.mesh();
    EXPECT_LT(mesh.vertices.capacity(), largeCapacity / 16);
    EXPECT_LE(mesh.vertices.capacity(), std::max<size_t>(1024, 2 * mesh.vertices.size()));
    EXPECT_LE(mesh.indices.capacity(), std::max<size_t>(1024, 2 * mesh.indices.size()));
    // A frame of about the same size keeps the storage it has.
    const MeshVertex* storage = mesh.vertices.data();
    params().leafDensity += 1;
    ASSERT_TRUE(cache.update(*model, false));
    EXPECT_EQ(cache.mesh().vertices.data(), storage);
}

}  // namespace
}  // namespace fernwick
