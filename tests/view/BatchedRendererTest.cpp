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
#include "geometry/MatrixStack.h"
#include "files/ParameterFile.h"
#include "view/BatchedRenderer.h"
#include "view/PictureDiff.h"

namespace fernwick {
namespace {

using viewtest::Image;
using viewtest::Pose;

// Textures with detail everywhere, so a wrong texture coordinate shows;
// transparent texels in both, so the alpha test takes part.
void patternTextures(TreeModel& model) {
    for (int y = 0; y < kTextureSize; ++y) {
        for (int x = 0; x < kTextureSize; ++x) {
            uint8_t* bark = model.barkPixels.data() + (y * kTextureSize + x) * 4;
            bark[0] = static_cast<uint8_t>(x);
            bark[1] = static_cast<uint8_t>(y);
            bark[2] = static_cast<uint8_t>((x * 7 + y * 3) & 255);
            bark[3] = (x % 64 >= 30 && x % 64 < 36) ? 0 : 255;  // the centre texel stays opaque
            uint8_t* leaf = model.leafPixels.data() + (y * kTextureSize + x) * 4;
            const bool inside = std::abs(x - 128) + std::abs(y - 128) < 120;
            leaf[0] = static_cast<uint8_t>(y / 2);
            leaf[1] = static_cast<uint8_t>(120 + x / 3);
            leaf[2] = static_cast<uint8_t>(40 + (x ^ y) / 8);
            leaf[3] = inside ? 255 : 0;
        }
    }
}

// Pixels where some channel differs by more than 2.
int differingPixels(const Image& a, const Image& b) {
    int count = 0;
    for (size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c])) > 2) {
                ++count;
                break;
            }
        }
    }
    return count;
}

class BatchedRendererTest : public viewtest::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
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
    // Large trees are held to the rule alone: at most 0.05 % of the pixels
    // more than 8 levels off and 0.01 % more than 32 (their thinnest twigs
    // are drawn leaner than GLU draws them); the others to a dozen pixels.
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
    const PictureDiff diff = PictureDiff::between(reference.rgb, actual.rgb);
    EXPECT_LE(diff.over8 * 2000, diff.pixels) << diff.over8 << " pixels more than 8 levels off";
    EXPECT_LE(diff.over32 * 10000, diff.pixels) << diff.over32 << " pixels more than 32 levels off";
    if (!c.large) {
        EXPECT_LE(differingPixels(reference, actual), 12) << "against the immediate picture";
    }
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
                                  3, false}),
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
    struct Step {
        int32_t treeAge;
        bool inBuffers;
    };
    for (const Step& step : {Step{defaultAge * 10, false}, Step{defaultAge, true}, Step{defaultAge * 10, false}}) {
        model->appliedParams.treeAge = step.treeAge;
        const Image actual = renderBatched(batched);
        EXPECT_TRUE(batched.lastFrameRebuilt());
        EXPECT_EQ(batched.meshInBuffers(), step.inBuffers) << "tree age " << step.treeAge;
        EXPECT_LE(differingPixels(actual, render()), 12) << "tree age " << step.treeAge;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "tree age " << step.treeAge;
        viewtest::keepIfFailed(actual);
    }
    model->appliedParams.treeAge = defaultAge;
    EXPECT_EQ(differingPixels(small, renderBatched(batched)), 0);
    batched.release();
}

TEST_F(BatchedRendererTest, ASmallDesignAfterALargeOneGivesTheBuffersBack) {
    BatchedRenderer batched;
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
