// The batched renderer against the immediate-mode reference: the same
// picture, frame for frame.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>

#include "RenderSupport.h"
#include "geometry/MatrixStack.h"
#include "view/BatchedRenderer.h"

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
};

// Test listings name a case instead of dumping its bytes.
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class BatchedPictureTest : public BatchedRendererTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(BatchedPictureTest, DrawsThePictureOfTheImmediateRenderer) {
    const PictureCase& c = GetParam();
    c.setUp(*model);
    const RenderState startState = model->renderState;
    const BranchPainter startPainter = model->painter;
    Pose pose;
    pose.yaw = 30.0;

    Image reference;
    for (int i = 0; i <= c.frames; ++i) reference = render(pose);
    const double windTime = model->renderState.windTime;

    model->renderState = startState;
    model->painter = startPainter;
    BatchedRenderer batched;
    context.makeCurrent();
    batched.init(c.clientArrays);
    EXPECT_EQ(batched.usesBuffers(), !c.clientArrays);
    Image actual;
    for (int i = 0; i <= c.frames; ++i) actual = renderBatched(batched, pose);
    batched.release();
    EXPECT_EQ(model->renderState.windTime, windTime);

    // The tree fills a good part of the picture, or the comparison says little.
    EXPECT_GT(reference.countUnlike(viewtest::kSky), width * height / 50);
    EXPECT_LE(differingPixels(reference, actual), 12) << "against the immediate picture";
    viewtest::keepIfFailed(actual);
    if (HasFailure()) viewtest::keepImage(reference, std::string("reference_") + c.name);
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
                                  false}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return info.param.name; });

TEST_F(BatchedRendererTest, AStillFrameDrawsTheKeptMeshAndAnEditRebuildsIt) {
    BatchedRenderer batched;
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

// A mesh too large for the buffers (software GL refuses a single buffer of
// 4 GiB) must not leave them claiming a size they never got: the frames
// after it drew the new ranges over stale contents. It is drawn a window at
// a time, and the next mesh that fits goes back into the buffers whole.
TEST_F(BatchedRendererTest, AMeshTooLargeForTheBuffersIsDrawnInWindowsAndTheNextFitsAgain) {
    BatchedRenderer batched;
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

}  // namespace
}  // namespace fernwick
