#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "geometry/MeshFrameCache.h"
#include "model/DefaultParameters.h"
#include "model/TreeModel.h"

namespace fernwick {
namespace {

class MeshFrameCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = std::make_unique<TreeModel>();
        setDefaultDesign(model->appliedParams, curves);
        model->appliedParams.treeAge = 60;  // small and quick, still forked and leafy
    }
    std::unique_ptr<TreeModel> model;
    CurvePairs curves;
    MeshFrameCache cache;
};

TEST_F(MeshFrameCacheTest, StillFramesReuseTheMeshAndStillAdvanceTheClock) {
    ASSERT_TRUE(cache.update(*model, false));
    const size_t triangles = cache.mesh().triangleCount();
    ASSERT_GT(triangles, 0u);
    const double windTime = model->renderState.windTime;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(cache.update(*model, false));
    EXPECT_EQ(cache.builds(), 1);
    EXPECT_EQ(cache.mesh().triangleCount(), static_cast<int64_t>(triangles));
    // The per-frame steps ran although nothing was generated.
    EXPECT_NEAR(model->renderState.windTime, windTime + 3 * 0.06283185307179587, 1e-12);
}

TEST_F(MeshFrameCacheTest, AChangedInputRebuildsAndTheRebuildIsTheFreshMesh) {
    struct Case {
        const char* what;
        std::function<void(TreeModel&)> change;
    };
    const std::vector<Case> cases = {
        {"leaf size", [](TreeModel& m) { m.appliedParams.leafSize *= 1.1f; }},
        {"one table cell", [](TreeModel& m) { m.appliedParams.angleTable.cells[50 + 3] += 1.0; }},
        {"leaves hidden", [](TreeModel& m) { m.appliedParams.showLeaves = false; }},
        {"wireframe", [](TreeModel& m) { m.renderState.wireframe = true; }},
        {"low quality", [](TreeModel& m) { m.renderState.highQuality = false; }},
        {"colour by levels", [](TreeModel& m) { m.renderState.colorByLevels = true; }},
        {"highlight", [](TreeModel& m) { m.renderState.highlightGFrom = m.renderState.highlightGTo = 1; }},
        {"bark centre texel", [](TreeModel& m) { m.barkPixels[(128 * kTextureSize + 128) * 4] = 77; }},
        {"leaf centre texel", [](TreeModel& m) { m.leafPixels[(128 * kTextureSize + 128) * 4 + 1] = 9; }},
        {"variation amount", [](TreeModel& m) { m.variation.amount = 0.3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        MeshFrameCache cached;
        cached.update(*model, false);
        c.change(*model);
        EXPECT_TRUE(cached.update(*model, false));

        // What a cache that never saw the old design builds.
        MeshFrameCache fresh;
        fresh.update(*model, false);
        EXPECT_EQ(cached.mesh().vertices.size(), fresh.mesh().vertices.size());
        EXPECT_EQ(cached.mesh().indices, fresh.mesh().indices);
        ASSERT_EQ(cached.mesh().runs.size(), fresh.mesh().runs.size());
        for (size_t i = 0; i < fresh.mesh().runs.size(); ++i) {
            EXPECT_EQ(std::memcmp(cached.mesh().runs[i].color, fresh.mesh().runs[i].color, 16), 0);
        }
    }
}

TEST_F(MeshFrameCacheTest, WindRebuildsEveryFrameButTheStoppedWindDoesNot) {
    model->renderState.windSway = true;
    cache.update(*model, false);
    EXPECT_TRUE(cache.update(*model, false));
    EXPECT_TRUE(cache.update(*model, false));
    model->renderState.windSway = false;
    EXPECT_TRUE(cache.update(*model, false));   // the tree stops swaying once
    EXPECT_FALSE(cache.update(*model, false));  // and then stands still
    EXPECT_EQ(cache.builds(), 4);
}

TEST_F(MeshFrameCacheTest, GrowthRebuildsEveryFrame) {
    model->renderState.growthProgress = 0.5;
    cache.update(*model, true);
    const int64_t before = cache.mesh().triangleCount();
    EXPECT_TRUE(cache.update(*model, true));
    EXPECT_TRUE(cache.update(*model, true));
    EXPECT_GE(cache.mesh().triangleCount(), before);
}

TEST_F(MeshFrameCacheTest, InvalidateForcesARebuild) {
    cache.update(*model, false);
    cache.invalidate();
    EXPECT_TRUE(cache.update(*model, false));
}

}  // namespace
}  // namespace fernwick

namespace fernwick {
namespace {

// Frames built ahead on the worker are the frames a build in place gives,
// whatever happens between them: the wind and growth go on, a value is
// edited, the wind stops, the tree is wired.
TEST_F(MeshFrameCacheTest, FramesBuiltAheadAreTheFramesBuiltInPlace) {
    struct Step {
        const char* name;
        std::function<void(TreeModel&)> between;  // run before the frame
        bool growing;
    };
    const Step steps[] = {
        {"wind", [](TreeModel& m) { m.renderState.windSway = true; }, false},
        {"wind again", [](TreeModel&) {}, false},
        {"an edit", [](TreeModel& m) { m.appliedParams.leafSize *= 1.5f; }, false},
        {"after the edit", [](TreeModel&) {}, false},
        {"growth", [](TreeModel&) {}, true},
        {"growth again", [](TreeModel&) {}, true},
        {"wind stops", [](TreeModel& m) { m.renderState.windSway = false; }, false},
        {"still", [](TreeModel&) {}, false},
        {"wireframe", [](TreeModel& m) { m.renderState.wireframe = true; }, false},
    };
    auto twin = std::make_unique<TreeModel>();
    setDefaultDesign(twin->appliedParams, curves);
    twin->appliedParams.treeAge = model->appliedParams.treeAge;
    MeshFrameCache inPlace;
    inPlace.setBuildAhead(false);
    for (MeshFrameCache* c : {&cache, &inPlace}) c->setStackRule(StackRule::Kind::Adaptive);

    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.between(*model);
        step.between(*twin);
        cache.update(*model, step.growing);
        cache.buildAhead(*model, step.growing);
        inPlace.update(*twin, step.growing);
        EXPECT_TRUE(cache.mesh().vertices == inPlace.mesh().vertices);
        EXPECT_TRUE(cache.mesh().indices == inPlace.mesh().indices);
        ASSERT_EQ(cache.mesh().runs.size(), inPlace.mesh().runs.size());
        for (size_t i = 0; i < cache.mesh().runs.size(); ++i) {
            const MeshRun& a = cache.mesh().runs[i];
            const MeshRun& b = inPlace.mesh().runs[i];
            EXPECT_TRUE(a.primitive == b.primitive && a.texture == b.texture && a.firstIndex == b.firstIndex &&
                        a.indexCount == b.indexCount && std::memcmp(a.color, b.color, sizeof a.color) == 0)
                << "run " << i;
        }
        EXPECT_EQ(model->renderState.windTime, twin->renderState.windTime);
    }
    // The wind and growth frames after the first came from the worker.
    EXPECT_GE(cache.framesTakenFromAhead(), 3);
}

}  // namespace
}  // namespace fernwick
