#include <GL/gl.h>

#include <gtest/gtest.h>

#include "RenderSupport.h"
#include "geometry/MatrixStack.h"
#include "geometry/MeshCanvas.h"
#include "view/GlCanvas.h"
#include "view/MeshRenderer.h"

namespace fernwick {
namespace {

using viewtest::Image;
using viewtest::Rgb;

Mat4 translation(float x, float y, float z) {
    Mat4 m = Mat4::identity();
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

// Primitives straight through the canvas, without the generator: unlit, on a
// blue bark texture, so every colour can be predicted to the byte.
class GlCanvasTest : public viewtest::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        viewtest::fillPixels(model->barkPixels, 0, 0, 255, 255);
        viewtest::fillPixels(model->leafPixels, 255, 255, 0, 255);
        open(200, 200);
        uploadTextures();
        view.setLighting(false);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    Image read() { return Image{width, height, view.readPixels(width, height)}; }
};

TEST_F(GlCanvasTest, EachPrimitiveKeepsItsMatrixColourAndTexture) {
    GlCanvas canvas(view.objects());
    canvas.beginFrame();
    canvas.setColor(1, 1, 1, 1);
    canvas.bindTexture(TextureSlot::Bark);
    // Same radius, two places: the second must not reuse the first matrix.
    canvas.disk(translation(-4, 0, -10), 0, 2, 16, 1);
    canvas.disk(translation(4, 0, -10), 0, 2, 16, 1);
    // An outline: untextured, in its own colour.
    canvas.setColor(1, 0, 0, 1);
    canvas.beginLineLoop(translation(0, 0, -10));
    canvas.lineVertex(0.05, -3, 0);  // through the middle of pixel column 100
    canvas.lineVertex(0.05, 3, 0);
    canvas.endLineLoop();
    // After the outline, texturing is back for solids; the leaf slot binds.
    canvas.setColor(1, 1, 1, 1);
    canvas.bindTexture(TextureSlot::Leaf);
    canvas.disk(translation(0, 6, -10), 0, 1, 16, 1);
    // A colour change alone, at an unchanged matrix and texture.
    canvas.setColor(0, 1, 0, 1);
    canvas.disk(translation(0, -6, -10), 0, 1, 16, 1);
    canvas.endFrame();
    const Image image = read();

    // Centres at 100 +- 40 pixels (4 units at depth 10, 100 pixels per 10).
    EXPECT_EQ(image.at(60, 100), (Rgb{0, 0, 255}));
    EXPECT_EQ(image.at(140, 100), (Rgb{0, 0, 255}));
    EXPECT_EQ(image.at(90, 100), (Rgb{0, 0, 0}));  // between a disk and the line
    EXPECT_EQ(image.at(100, 80), (Rgb{255, 0, 0}));
    EXPECT_EQ(image.at(100, 120), (Rgb{255, 0, 0}));
    EXPECT_EQ(image.at(100, 40), (Rgb{255, 255, 0}));  // top row first: +y is up
    EXPECT_EQ(image.at(100, 160), (Rgb{0, 255, 0}));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << "texturing must be left on for the next frame";
    viewtest::keepIfFailed(image);
}

TEST_F(GlCanvasTest, ABeginFrameForgetsWhatGlWasToldBefore) {
    GlCanvas canvas(view.objects());
    const Mat4 at = translation(0, 0, -10);
    canvas.beginFrame();
    canvas.setColor(1, 1, 1, 1);
    canvas.bindTexture(TextureSlot::Bark);
    canvas.disk(at, 0, 2, 16, 1);
    canvas.endFrame();
    // Someone else changes GL between two frames, as a texture load does.
    glBindTexture(GL_TEXTURE_2D, view.objects().leafTexture);
    glLoadIdentity();
    glColor4f(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    canvas.beginFrame();
    canvas.setColor(1, 1, 1, 1);
    canvas.bindTexture(TextureSlot::Bark);
    canvas.disk(at, 0, 2, 16, 1);
    canvas.endFrame();
    const Image image = read();
    EXPECT_EQ(image.at(100, 100), (Rgb{0, 0, 255}));
    viewtest::keepIfFailed(image);
}

TEST_F(GlCanvasTest, AlmostCoincidentLeavesShowTheWinnerTheMeshShows) {
    // Two leaves through one centre, the second turned by a hair about its
    // own x axis: on either side of that line a different one is nearer by
    // less than the depth buffer resolves, so rounding picks the winner.
    MatrixStack stack;
    stack.loadIdentity();
    stack.translate(0.37f, -0.21f, 0.13f);
    stack.rotate(33.3f, 0.3f, 1.0f, 0.2f);
    const Mat4 first = stack.top();
    stack.rotate(0.0007f, 1.0f, 0.0f, 0.0f);
    const Mat4 second = stack.top();
    stack.loadIdentity();
    stack.translate(0.0f, 0.0f, -9.7f);
    stack.rotate(17.0f, 1.0f, 0.0f, 0.0f);
    stack.rotate(-41.0f, 0.0f, 1.0f, 0.0f);
    const Mat4 camera = stack.top();
    auto leaves = [&](Canvas& canvas) {
        canvas.bindTexture(TextureSlot::Leaf);
        canvas.setColor(1, 0, 0, 1);
        canvas.disk(first, 0, 4, 4, 1);
        canvas.setColor(0, 1, 0, 1);
        canvas.disk(second, 0, 4, 4, 1);
    };

    GlCanvas canvas(view.objects());
    canvas.beginFrame(camera);
    leaves(canvas);
    canvas.endFrame();
    const Image immediate = read();

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    MeshCanvas mesh;
    mesh.setStackRule(StackRule{StackRule::Kind::Adaptive});  // as the batched renderer has it
    leaves(mesh);
    MeshRenderer renderer;
    renderer.init();
    renderer.upload(mesh.mesh());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(camera.m);
    renderer.draw(mesh.mesh(), MeshRenderer::Textures::perRun(view.objects().barkTexture,
                                                                view.objects().leafTexture));
    renderer.release();
    const Image batched = read();

    // Both leaves show, each over a good part of the picture.
    EXPECT_GT(immediate.countUnlike(Rgb{255, 0, 0}), 2000);
    EXPECT_GT(immediate.countUnlike(Rgb{0, 255, 0}), 2000);
    EXPECT_EQ(viewtest::countDiffering(immediate, batched, 8), 0);
    viewtest::keepIfFailed(immediate);
    viewtest::keepIfFailed(batched);
}

}  // namespace
}  // namespace fernwick
