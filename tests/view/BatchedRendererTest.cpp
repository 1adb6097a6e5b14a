// The batched renderer against the immediate-mode reference: the same
// picture, frame for frame.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "RenderSupport.h"
#include "ScriptedPrompts.h"
#include "images/TextureImage.h"
#include "geometry/StackRule.h"
#include "geometry/MatrixStack.h"
#include "designfiles/ParameterFile.h"
#include "view/BatchedRenderer.h"
#include "view/PictureDiff.h"

namespace fernwick {
namespace {

using viewtest::Image;
using viewtest::Pose;

using viewtest::patternTextures;

int differingPixels(const Image& a, const Image& b) { return viewtest::countDiffering(a, b, 2); }

class BatchedRendererTest : public viewtest::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // render() is the reference: without this it drew with the batched
        // renderer too, and every comparison here compared it with itself.
        view.setRenderer(RendererKind::Immediate);
        patternTextures(*model);
        uploadTextures();
    }

    // The frame as renderScene would draw it, with the batched renderer.
    Image renderBatched(BatchedRenderer& batched, const Pose& pose = Pose()) {
        context.makeCurrent();
        if (model->renderState.backgroundSky) {
            glClearColor(68 / 255.0f, 121 / 255.0f, 137 / 255.0f, 1.0f);
        } else {
            glClearColor(1, 1, 1, 1);
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        MatrixStack camera;
        camera.translate(float(-pose.offsetX), float(pose.offsetY), float(pose.distance));
        camera.rotate(float(pose.pitch), 1, 0, 0);
        camera.rotate(float(pose.yaw), 0, 1, 0);
        camera.rotate(float(pose.orbit), 0, 1, 0);
        batched.drawTree(*model, camera.top(), false);
        return Image{width, height, view.readPixels(width, height)};
    }
};

struct PictureCase {
    const char* name;
    std::function<void(TreeModel&)> setUp;
    int frames;              // frames rendered before the compared one
    bool clientArrays;       // the plain 1.1 path
    // Large trees: more sub-pixel twigs, so a few more pixels may round
    // differently even with GLU's stacks.
    bool large = false;
};

// A preset's design over the test's textures.
std::function<void(TreeModel&)> preset(const char* name, int32_t age = 0) {
    return [name, age](TreeModel& m) {
        std::ifstream in(std::string(FERNWICK_SOURCE_DIR) + "/presets/" + name);
        CurvePairs curves;
        std::string error;
        ASSERT_TRUE(readParameters(in, m.appliedParams, curves, &error)) << name << ": " << error;
        if (age) m.appliedParams.treeAge = age;
    };
}

// Test listings name a case instead of dumping its bytes.
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class BatchedPictureTest : public BatchedRendererTest, public ::testing::WithParamInterface<PictureCase> {
protected:
    void compare(const std::function<void(BatchedRenderer&)>& prepare, Image& reference, Image& actual);
};

// Draws the case with the immediate renderer and then with a batched one
// set up by prepare, from the same start.
void BatchedPictureTest::compare(const std::function<void(BatchedRenderer&)>& prepare, Image& reference,
                                 Image& actual) {
    const PictureCase& c = GetParam();
    c.setUp(*model);
    const RenderState startState = model->renderState;
    const BranchPainter startPainter = model->painter;
    Pose pose;
    pose.yaw = 30.0;

    for (int i = 0; i <= c.frames; ++i) reference = render(pose);
    const double windTime = model->renderState.windTime;

    model->renderState = startState;
    model->painter = startPainter;
    BatchedRenderer batched;
    prepare(batched);
    context.makeCurrent();
    batched.init(c.clientArrays);
    EXPECT_EQ(batched.usesBuffers(), !c.clientArrays);
    for (int i = 0; i <= c.frames; ++i) actual = renderBatched(batched, pose);
    batched.release();
    EXPECT_EQ(model->renderState.windTime, windTime);
    // The tree fills a good part of the picture, or the comparison says little.
    EXPECT_GT(reference.countUnlike(viewtest::kSky), width * height / 50);
}

// With GLU's own stacks the batched picture is the immediate one: the atlas,
// the per-vertex colours and the one draw in traversal order change nothing
// (over the test's pattern, which shows any texel out of place).
TEST_P(BatchedPictureTest, WithExactStacksDrawsThePictureOfTheImmediateRenderer) {
    Image reference, actual;
    compare([](BatchedRenderer& b) { b.cache().setStackRule(StackRule::Kind::Exact); }, reference, actual);
    EXPECT_LE(differingPixels(reference, actual), GetParam().large ? 40 : 12) << "against the immediate picture";
    viewtest::keepIfFailed(actual);
    if (HasFailure()) viewtest::keepImage(reference, std::string("reference_exact_") + GetParam().name);
}

// The renderer's own lean cylinders over the real images: at most 0.05 % of
// the pixels more than 8 levels off and 0.01 % more than 32.
TEST_P(BatchedPictureTest, WithLeanCylindersKeepsToThePictureRule) {
    ScriptedPrompts prompts;
    const TreeParams& p = model->appliedParams;
    loadTextureImages(*model, p.barkTexturePath, p.leafTexturePath, true, true, prompts);
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors.front();
    uploadTextures();
    Image reference, actual;
    compare([](BatchedRenderer&) {}, reference, actual);
    const PictureDiff diff = PictureDiff::between(reference.rgb, actual.rgb);
    // Colour levels paint each order in a saturated colour of its own, where
    // a lean twig's edge shows twice as much: 0.1 % there.
    const int over8Share = std::string(GetParam().name) == "ColourByLevels" ? 1000 : 2000;
    EXPECT_LE(diff.over8 * over8Share, diff.pixels) << diff.over8 << " pixels more than 8 levels off";
    EXPECT_LE(diff.over32 * 10000, diff.pixels) << diff.over32 << " pixels more than 32 levels off";
    viewtest::keepIfFailed(actual);
    if (HasFailure()) viewtest::keepImage(reference, std::string("reference_lean_") + GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, BatchedPictureTest,
    ::testing::Values(PictureCase{"DefaultTree", [](TreeModel&) {}, 0, false},
                      PictureCase{"DefaultTreeFromClientArrays", [](TreeModel&) {}, 0, true},
                      PictureCase{"Wireframe", [](TreeModel& m) { m.renderState.wireframe = true; }, 0, false},
                      PictureCase{"LowQuality", [](TreeModel& m) { m.renderState.highQuality = false; }, 0, false},
                      PictureCase{"ColourByLevels", [](TreeModel& m) { m.renderState.colorByLevels = true; }, 0,
                                  false},
                      PictureCase{"WindAfterTenFrames", [](TreeModel& m) { m.renderState.windSway = true; }, 10,
                                  false},
                      // Sizes GLU refuses to draw: both renderers leave those primitives out.
                      PictureCase{"NegativeTrunkHeight", [](TreeModel& m) { m.appliedParams.trunkHeight = -3; }, 0,
                                  false},
                      PictureCase{"NegativeStrandThickness",
                                  [](TreeModel& m) { m.appliedParams.strandThickness = -0.01f; }, 0, false},
                      PictureCase{"NegativeLeafSize", [](TreeModel& m) { m.appliedParams.leafSize = -0.1f; }, 0,
                                  false},
                      PictureCase{"AgeTenThousand", [](TreeModel& m) { m.appliedParams.treeAge = 10000; }, 0, false,
                                  true},
                      PictureCase{"OakInTheWind",
                                  [](TreeModel& m) {
                                      preset("oak.tree")(m);
                                      m.renderState.windSway = true;
                                  },
                                  10, false, true},
                      PictureCase{"Willow", preset("willow.tree"), 0, false, true},
                      PictureCase{"VariantInTheWind",
                                  [](TreeModel& m) {
                                      m.variation = {0.7, 9};
                                      m.renderState.windSway = true;
                                  },
                                  3, false, true}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return info.param.name; });

TEST_F(BatchedRendererTest, AStillFrameDrawsTheKeptMeshAndAnEditRebuildsIt) {
    BatchedRenderer batched;
    // Compared with the immediate picture: GLU's stacks, so only caching can differ.
    batched.cache().setStackRule(StackRule::Kind::Exact);
    context.makeCurrent();
    batched.init();
    const Image first = renderBatched(batched);
    EXPECT_TRUE(batched.lastFrameRebuilt());
    Pose moved;
    moved.yaw = 40.0;  // the camera is no input of the mesh
    renderBatched(batched, moved);
    EXPECT_FALSE(batched.lastFrameRebuilt());
    const Image again = renderBatched(batched);
    EXPECT_FALSE(batched.lastFrameRebuilt());
    EXPECT_EQ(differingPixels(first, again), 0);

    model->appliedParams.leafSize *= 2.0f;
    const Image edited = renderBatched(batched);
    EXPECT_TRUE(batched.lastFrameRebuilt());
    EXPECT_GT(differingPixels(first, edited), 100);
    EXPECT_LE(differingPixels(edited, render()), 12) << "the rebuilt mesh is drawn, not the kept one";
    batched.release();
}

// The drag's mesh: leaner, kept while the camera moves, and the exact one
// back as soon as the drag ends: kept through a drag of the camera alone,
// built again after an edit.
TEST_F(BatchedRendererTest, ScreenSizedDetailIsLeanerKeptUnderAMovingCameraAndLeftExactly) {
    BatchedRenderer batched;
    context.makeCurrent();
    batched.init();
    const Image exact = renderBatched(batched);
    const int64_t exactTriangles = batched.cache().mesh().triangleCount();
    batched.setScreenDetail(true, 0.5 * std::max(width, height));
    const Image dragged = renderBatched(batched);
    EXPECT_TRUE(batched.lastFrameRebuilt());
    EXPECT_LT(batched.cache().mesh().triangleCount(), exactTriangles * 2 / 3);
    // Still a picture of the tree, if not the exact one.
    EXPECT_GT(dragged.countUnlike(viewtest::kSky), exact.countUnlike(viewtest::kSky) * 8 / 10);
    Pose moved;
    moved.yaw = 40.0;
    renderBatched(batched, moved);
    EXPECT_FALSE(batched.lastFrameRebuilt());
    batched.setScreenDetail(false, 0.5 * std::max(width, height));
    const Image rested = renderBatched(batched);
    EXPECT_FALSE(batched.lastFrameRebuilt()) << "the exact mesh outlives a drag of the camera";
    EXPECT_EQ(batched.cache().mesh().triangleCount(), exactTriangles);
    EXPECT_EQ(differingPixels(exact, rested), 0);

    batched.setScreenDetail(true, 0.5 * std::max(width, height));
    model->appliedParams.leafSize *= 2.0f;
    renderBatched(batched);
    batched.setScreenDetail(false, 0.5 * std::max(width, height));
    const Image edited = renderBatched(batched);
    EXPECT_TRUE(batched.lastFrameRebuilt()) << "an edit during the drag is drawn exactly when it ends";
    EXPECT_GT(differingPixels(exact, edited), 100);
    BatchedRenderer fresh;
    fresh.init();
    EXPECT_EQ(differingPixels(edited, renderBatched(fresh)), 0);

    // A tap: a drag's first frame builds the exact mesh of its input on the
    // worker, and the exact frame after it takes that mesh.
    batched.setScreenDetail(true, 0.5 * std::max(width, height));
    model->appliedParams.leafSize /= 2.0f;
    renderBatched(batched);
    batched.setScreenDetail(false, 0.5 * std::max(width, height));
    const int64_t taken = batched.cache().framesTakenFromAhead();
    const Image tapped = renderBatched(batched);
    EXPECT_EQ(batched.cache().framesTakenFromAhead(), taken + 1);
    EXPECT_EQ(differingPixels(tapped, renderBatched(fresh)), 0);
    fresh.release();
    batched.release();
}

// A mesh too large for the buffers (software GL refuses a single buffer of
// 4 GiB) must not leave them claiming a size they never got: the frames
// after it drew the new ranges over stale contents. It is drawn a window at
// a time, and the next mesh that fits goes back into the buffers whole.
TEST_F(BatchedRendererTest, AMeshTooLargeForTheBuffersIsDrawnInWindowsAndTheNextFitsAgain) {
    BatchedRenderer batched;
    // Compared with the immediate picture: GLU's stacks, so only caching can differ.
    batched.cache().setStackRule(StackRule::Kind::Exact);
    context.makeCurrent();
    batched.init();
    ASSERT_TRUE(batched.usesBuffers());
    const Image small = renderBatched(batched);
    ASSERT_TRUE(batched.meshInBuffers());
    batched.setBufferLimit(batched.cache().mesh().vertices.size() * sizeof(MeshVertex) * 2);

    const int32_t defaultAge = model->appliedParams.treeAge;
    // The ten times larger tree has ten times the edges where the two
    // renderers' rounding may flip a pixel (23 of 360,000 here).
    struct Step {
        int32_t treeAge;
        bool inBuffers;
        int tolerance;
    };
    for (const Step& step : {Step{defaultAge * 10, false, 40}, Step{defaultAge, true, 12},
                             Step{defaultAge * 10, false, 40}}) {
        model->appliedParams.treeAge = step.treeAge;
        const Image actual = renderBatched(batched);
        EXPECT_TRUE(batched.lastFrameRebuilt());
        EXPECT_EQ(batched.meshInBuffers(), step.inBuffers) << "tree age " << step.treeAge;
        EXPECT_LE(differingPixels(actual, render()), step.tolerance) << "tree age " << step.treeAge;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "tree age " << step.treeAge;
        viewtest::keepIfFailed(actual);
    }
    model->appliedParams.treeAge = defaultAge;
    EXPECT_EQ(differingPixels(small, renderBatched(batched)), 0);
    batched.release();
}

TEST_F(BatchedRendererTest, ASmallDesignAfterALargeOneGivesTheBuffersBack) {
    BatchedRenderer batched;
    // Compared with the immediate picture: GLU's stacks, so only caching can differ.
    batched.cache().setStackRule(StackRule::Kind::Exact);
    context.makeCurrent();
    batched.init();
    ASSERT_TRUE(batched.usesBuffers());
    const int32_t defaultAge = model->appliedParams.treeAge;
    model->appliedParams.treeAge = defaultAge * 10;
    renderBatched(batched);
    ASSERT_TRUE(batched.meshInBuffers());
    const size_t large = batched.bufferBytes();
    model->appliedParams.treeAge = defaultAge;
    const Image small = renderBatched(batched);
    EXPECT_TRUE(batched.meshInBuffers());
    EXPECT_LT(batched.bufferBytes(), large / 4);
    EXPECT_LE(differingPixels(small, render()), 12);
    batched.release();
}

// The line loop of a wireframe leaf chain closes on its first vertex, so its
// last piece spans the whole chain, however narrow the windows are.
TEST_F(BatchedRendererTest, ALineLoopWiderThanAWindowIsDrawnWhole) {
    BatchedRenderer batched;
    // Compared with the immediate picture: GLU's stacks, so only caching can differ.
    batched.cache().setStackRule(StackRule::Kind::Exact);
    context.makeCurrent();
    batched.init();
    ASSERT_TRUE(batched.usesBuffers());
    model->appliedParams.treeAge = 3;
    model->appliedParams.leafDensity = 100000;  // loops of 400,000 vertices
    model->renderState.wireframe = true;
    batched.setBufferLimit(1000 * sizeof(MeshVertex));
    const Image actual = renderBatched(batched);
    ASSERT_FALSE(batched.meshInBuffers());
    EXPECT_LE(differingPixels(actual, render()), 12);
    // At most a piece of 6 * 8192 indices and its vertices, with the
    // buffers' doubling: a tenth of one loop.
    EXPECT_LE(batched.bufferBytes(), 2 * 6 * 8192 * (sizeof(MeshVertex) + sizeof(uint32_t)));
    viewtest::keepIfFailed(actual);
    batched.release();
}

}  // namespace
}  // namespace fernwick
