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

// Equal as drawn: run by run (their padding bytes are no part of the mesh),
// and texture coordinates only where a textured triangle uses them; lines
// carry whatever the canvas's current coordinate was, as in GL, and draw
// without texture.
bool sameMesh(const TreeMesh& a, const TreeMesh& b) {
    if (!(a.indices == b.indices) || a.runs.size() != b.runs.size() || a.vertices.size() != b.vertices.size())
        return false;
    std::vector<bool> textured(a.vertices.size(), false);
    for (size_t i = 0; i < a.runs.size(); ++i) {
        const MeshRun& x = a.runs[i];
        const MeshRun& y = b.runs[i];
        if (x.primitive != y.primitive || x.texture != y.texture || x.firstIndex != y.firstIndex ||
            x.indexCount != y.indexCount || std::memcmp(x.color, y.color, sizeof x.color) != 0)
            return false;
        if (x.primitive != MeshPrimitive::Triangles) continue;
        for (uint32_t k = x.firstIndex; k < x.firstIndex + x.indexCount; ++k) textured[a.indices[k]] = true;
    }
    for (size_t i = 0; i < a.vertices.size(); ++i) {
        const MeshVertex& x = a.vertices[i];
        const MeshVertex& y = b.vertices[i];
        if (std::memcmp(x.position, y.position, sizeof x.position) != 0 ||
            std::memcmp(x.normal, y.normal, sizeof x.normal) != 0)
            return false;
        if (textured[i] && std::memcmp(x.texCoord, y.texCoord, sizeof x.texCoord) != 0) return false;
    }
    return true;
}

void addToTable(DistributionTable& table, double delta) {
    for (double& cell : table.cells) cell += delta;
}

// One row for every input that changes the picture: the cached mesh after
// the change must be the one a fresh cache builds, and the change must show.
TEST_F(MeshFrameCacheTest, EveryInputOfThePictureRebuildsToTheFreshMesh) {
    using Change = std::function<void(TreeModel&)>;
    struct Case {
        const char* what;
        Change before;  // the design the cache saw first, from the fixture's
        Change change;
    };
    const Change none = [](TreeModel&) {};
    const std::vector<Case> cases = {
        {"tree age", none, [](TreeModel& m) { m.appliedParams.treeAge += 7; }},
        {"trunk height", none, [](TreeModel& m) { m.appliedParams.trunkHeight *= 1.2; }},
        {"strand thickness", none, [](TreeModel& m) { m.appliedParams.strandThickness *= 2.0f; }},
        {"phyllotaxis", none, [](TreeModel& m) { m.appliedParams.phyllotaxisAngle += 20; }},
        {"gravicentralism", none, [](TreeModel& m) { m.appliedParams.gravicentralism += 0.3; }},
        {"strand table", none, [](TreeModel& m) { addToTable(m.appliedParams.strandTable, -0.1); }},
        {"angle table", none, [](TreeModel& m) { addToTable(m.appliedParams.angleTable, 10); }},
        {"length max table", none, [](TreeModel& m) { addToTable(m.appliedParams.lengthMaxTable, -0.5); }},
        {"length min table", none, [](TreeModel& m) { addToTable(m.appliedParams.lengthMinTable, 0.5); }},
        {"length scale table", none, [](TreeModel& m) { addToTable(m.appliedParams.lengthScaleTable, 0.2); }},
        {"gravimorphism table", none, [](TreeModel& m) { addToTable(m.appliedParams.gravimorphismTable, 20); }},
        {"one table cell", none, [](TreeModel& m) { m.appliedParams.angleTable.cells[50 + 3] += 1.0; }},
        {"leaves hidden", none, [](TreeModel& m) { m.appliedParams.showLeaves = false; }},
        {"leaf size", none, [](TreeModel& m) { m.appliedParams.leafSize *= 1.1f; }},
        {"leaf density", none, [](TreeModel& m) { m.appliedParams.leafDensity += 2; }},
        {"leaf type", none, [](TreeModel& m) { m.appliedParams.leafType = 3; }},
        {"wireframe", none, [](TreeModel& m) { m.renderState.wireframe = true; }},
        {"low quality", none, [](TreeModel& m) { m.renderState.highQuality = false; }},
        {"colour by levels", none, [](TreeModel& m) { m.renderState.colorByLevels = true; }},
        {"wind sway", none, [](TreeModel& m) { m.renderState.windSway = true; }},
        {"Gravelius highlight start",
         [](TreeModel& m) { m.renderState.highlightGFrom = m.renderState.highlightGTo = 2; },
         [](TreeModel& m) { m.renderState.highlightGFrom = 1; }},
        {"Gravelius highlight end", none, [](TreeModel& m) { m.renderState.highlightGTo = 1; }},
        {"Weibull highlight start",
         [](TreeModel& m) { m.renderState.highlightWFrom = m.renderState.highlightWTo = 4; },
         [](TreeModel& m) { m.renderState.highlightWFrom = 2; }},
        {"Weibull highlight end", none, [](TreeModel& m) { m.renderState.highlightWTo = 2; }},
        {"bark centre texel", none, [](TreeModel& m) { m.barkPixels[kCentreTexel] = 77; }},
        {"leaf centre texel", none, [](TreeModel& m) { m.leafPixels[kCentreTexel + 1] = 9; }},
        {"variation amount", none, [](TreeModel& m) { m.variation.amount = 0.3; }},
        {"variation seed", [](TreeModel& m) { m.variation.amount = 0.3; }, [](TreeModel& m) { m.variation.seed += 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.before(*model);
        MeshFrameCache cached;
        cached.update(*model, false);
        const TreeMesh old = cached.mesh();
        c.change(*model);
        const RenderState changed = model->renderState;  // the update advances the clock
        EXPECT_TRUE(cached.update(*model, false));

        // What a cache that never saw the old design builds.
        model->renderState = changed;
        MeshFrameCache fresh;
        fresh.update(*model, false);
        EXPECT_FALSE(sameMesh(old, fresh.mesh())) << "the row changes nothing in the picture";
        EXPECT_TRUE(sameMesh(cached.mesh(), fresh.mesh()));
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

// A mesh past the limit is not built ahead: each frame of the wind is built
// in place, the frame a build in place gives.
TEST_F(MeshFrameCacheTest, AMeshPastTheLimitIsNotBuiltBesideTheOneDrawn) {
    auto twin = std::make_unique<TreeModel>();
    setDefaultDesign(twin->appliedParams, curves);
    twin->appliedParams.treeAge = model->appliedParams.treeAge;
    MeshFrameCache inPlace;
    inPlace.setBuildAhead(false);
    model->renderState.windSway = twin->renderState.windSway = true;
    cache.update(*model, false);
    cache.setMostBytesAhead(int64_t(cache.mesh().bytes()) - 1);
    inPlace.update(*twin, false);
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        cache.buildAhead(*model, false);
        EXPECT_TRUE(cache.update(*model, false));
        inPlace.update(*twin, false);
        EXPECT_TRUE(cache.mesh().vertices == inPlace.mesh().vertices);
    }
    EXPECT_EQ(cache.framesTakenFromAhead(), 0);
    // At its own size it is built ahead again.
    cache.setMostBytesAhead(int64_t(cache.mesh().bytes()));
    for (int frame = 0; frame < 2; ++frame) {
        cache.buildAhead(*model, false);
        cache.update(*model, false);
    }
    EXPECT_GE(cache.framesTakenFromAhead(), 1);
}

// Lagging behind, an edit draws the mesh it had while the worker builds the
// new one, and the frame after shows the edit exactly; a restart shows the
// edit at once.
TEST_F(MeshFrameCacheTest, LaggingBehindShowsEachEditOneFrameLateAndThenExactly) {
    cache.setLagBehind(true);
    ASSERT_TRUE(cache.update(*model, false));  // nothing to lag behind yet
    EXPECT_FALSE(cache.behind());
    const TreeMesh before = cache.mesh();

    model->appliedParams.leafSize *= 2.0f;
    EXPECT_FALSE(cache.update(*model, false));
    EXPECT_TRUE(cache.behind());
    EXPECT_TRUE(sameMesh(cache.mesh(), before));
    cache.buildAhead(*model, false);  // the worker is busy already: no second build

    EXPECT_TRUE(cache.update(*model, false));
    EXPECT_FALSE(cache.behind());
    MeshFrameCache reference;  // the wind is still: its clock draws nothing
    reference.update(*model, false);
    EXPECT_TRUE(sameMesh(cache.mesh(), reference.mesh()));
    EXPECT_FALSE(cache.update(*model, false));
    EXPECT_FALSE(cache.behind());

    model->appliedParams.leafSize *= 0.5f;
    cache.restartBehind();
    EXPECT_TRUE(cache.update(*model, false));
    EXPECT_FALSE(cache.behind());
    EXPECT_TRUE(sameMesh(cache.mesh(), before));
}

}  // namespace
}  // namespace fernwick
