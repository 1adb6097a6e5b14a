#include <GL/gl.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "RenderSupport.h"

namespace fernwick {
namespace {

using viewtest::Box;
using viewtest::Image;
using viewtest::kSky;
using viewtest::kWhite;
using viewtest::Pose;
using viewtest::Rgb;

using GlViewTest = viewtest::ViewTest;

// Far off to the side: nothing of the tree is in view.
Pose emptyView() {
    Pose p;
    p.offsetX = 1000.0;
    return p;
}

// Where the default camera puts the trunk in a 600 x 600 picture: its base
// 10 units below and 15 in front of the eye, the picture's half-height
// 15 units at that depth, so the base is at row 300 + 300 * 10 / 15 = 500 and
// the 5-unit trunk reaches up to row 400, around column 300.
constexpr int kTrunkBaseRow = 500;
constexpr int kTrunkColumn = 300;

// Width of the run of non-background pixels through column x at row y.
int runWidth(const Image& image, int x, int y, const Rgb& background) {
    if (image.at(x, y) == background) return 0;
    int left = x, right = x;
    while (left > 0 && image.at(left - 1, y) != background) --left;
    while (right < image.width - 1 && image.at(right + 1, y) != background) ++right;
    return right - left + 1;
}

TEST_F(GlViewTest, BackgroundIsTheExactSkyOrWhite) {
    struct Case { bool sky; Rgb colour; };
    for (const Case& k : {Case{true, kSky}, Case{false, kWhite}}) {
        SCOPED_TRACE(k.sky ? "sky" : "white");
        model->renderState.backgroundSky = k.sky;
        const Image image = render(emptyView());
        EXPECT_EQ(image.countUnlike(k.colour), 0);
        EXPECT_EQ(image.at(0, 0), k.colour);
        viewtest::keepIfFailed(image);
    }
}

TEST_F(GlViewTest, TrunkStandsWhereTheCameraPutsIt) {
    const Image image = render();
    // A bark-coloured trunk from just above the base to below the first fork.
    for (int row = 410; row <= kTrunkBaseRow - 3; row += 5) {
        SCOPED_TRACE(row);
        const int w = runWidth(image, kTrunkColumn, row, kSky);
        // radius 0.01 * sqrt(1000) = 0.316 units: about 12.6 pixels at depth 15
        EXPECT_GE(w, 9);
        EXPECT_LE(w, 17);
        const Rgb c = image.at(kTrunkColumn, row);
        EXPECT_GT(c[0], c[2]) << "not bark-coloured";
    }
    // Nothing below the base, and nothing beside the bare trunk.
    EXPECT_EQ(image.countUnlike(kSky, kTrunkColumn - 40, kTrunkBaseRow + 4, kTrunkColumn + 40, 600), 0);
    EXPECT_EQ(image.countUnlike(kSky, kTrunkColumn - 60, 470, kTrunkColumn - 20, kTrunkBaseRow), 0);
    EXPECT_EQ(image.countUnlike(kSky, kTrunkColumn + 20, 470, kTrunkColumn + 60, kTrunkBaseRow), 0);
    // The crown is above the trunk.
    EXPECT_GT(image.countUnlike(kSky, 0, 0, 600, 400), 1000);
    viewtest::keepIfFailed(image);
}

TEST_F(GlViewTest, CameraValuesMoveThePicture) {
    // Tree moved right by 3 units (offsetX = -3) and up by 3: at depth 15,
    // 60 pixels each way.
    Pose moved;
    moved.offsetX = -3.0;
    moved.offsetY = -7.0;
    const Image image = render(moved);
    const int w = runWidth(image, kTrunkColumn + 60, kTrunkBaseRow - 60 - 20, kSky);
    EXPECT_GE(w, 9);
    EXPECT_LE(w, 17);
    EXPECT_EQ(image.at(kTrunkColumn, kTrunkBaseRow - 20), kSky);
    viewtest::keepIfFailed(image);
}

TEST_F(GlViewTest, TransparentBarkDrawsNoTrunk) {
    // White images load as texels of alpha 0.
    viewtest::fillPixels(model->barkPixels, 0, 0, 0, 0);
    model->appliedParams.showLeaves = false;
    uploadTextures();
    const Image image = render();
    EXPECT_EQ(image.countUnlike(kSky), 0);
    viewtest::keepIfFailed(image);
}

TEST_F(GlViewTest, WideTargetStretchesThePictureSideways) {
    open(400, 400);
    const Box square = viewtest::boundsUnlike(render(), kSky);
    open(600, 400);
    const Image wideImage = render();
    const Box wide = viewtest::boundsUnlike(wideImage, kSky);
    ASSERT_FALSE(square.empty());
    ASSERT_FALSE(wide.empty());
    EXPECT_NEAR(wide.top, square.top, 1);
    EXPECT_NEAR(wide.bottom, square.bottom, 1);
    EXPECT_NEAR(wide.width(), 1.5 * square.width(), 3);
    // The trunk base stays on the row of the square picture: 200 + 200 * 10 / 15.
    EXPECT_NE(wideImage.at(300, 330), kSky);
    EXPECT_EQ(wideImage.at(300, 337), kSky);
    viewtest::keepIfFailed(wideImage);
}

TEST_F(GlViewTest, TrunkBeyondTheFarPlaneIsClipped) {
    model->appliedParams.showLeaves = false;
    // At depth d the trunk spans rows 300 + 300 * 5 / d .. 300 + 300 * 10 / d.
    struct Case { double depth; bool visible; };
    for (const Case& k : {Case{99.0, true}, Case{101.0, false}}) {
        SCOPED_TRACE(k.depth);
        Pose far;
        far.distance = -k.depth;
        const Image image = render(far);
        const int top = 300 + static_cast<int>(1500.0 / k.depth) + 1;
        const int bottom = 300 + static_cast<int>(3000.0 / k.depth) - 1;
        const int drawn = image.countUnlike(kSky, kTrunkColumn - 3, top, kTrunkColumn + 3, bottom);
        if (k.visible) {
            EXPECT_GT(drawn, 10);
        } else {
            EXPECT_EQ(drawn, 0);
        }
        viewtest::keepIfFailed(image);
    }
}

TEST_F(GlViewTest, WireframeDrawsUntexturedOutlines) {
    // Bark transparent except the centre texel, whose colour the branches get:
    // textured geometry is (nearly) all discarded, outlines are not.
    viewtest::fillPixels(model->barkPixels, 0, 0, 0, 0);
    const size_t centre = (128 * 256 + 128) * 4;
    model->barkPixels[centre] = 255;
    model->barkPixels[centre + 3] = 255;
    model->appliedParams.showLeaves = false;
    uploadTextures();
    const Image solid = render();
    model->renderState.wireframe = true;
    const Image wire = render();

    const int solidTrunk = solid.countUnlike(kSky, kTrunkColumn - 10, 410, kTrunkColumn + 10, kTrunkBaseRow);
    const int wireTrunk = wire.countUnlike(kSky, kTrunkColumn - 10, 410, kTrunkColumn + 10, kTrunkBaseRow);
    EXPECT_LT(solidTrunk, 20);
    EXPECT_GT(wireTrunk, 40);
    // Outlines, not filled: the trunk's middle at mid-height is open.
    EXPECT_EQ(wire.at(kTrunkColumn + 2, 450), kSky);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    viewtest::keepIfFailed(wire);
}

TEST_F(GlViewTest, LightingOffDrawsTheFlatColour) {
    model->appliedParams.showLeaves = false;
    const Image lit = render();
    view.setLighting(false);
    const Image flat = render();
    // Unlit: texel (200, 100, 50) times the same colour, the same everywhere.
    const Rgb expected = {157, 39, 10};
    const int row = 460;
    int litMin = 255, litMax = 0;
    for (int x = kTrunkColumn - 3; x <= kTrunkColumn + 3; ++x) {
        SCOPED_TRACE(x);
        const Rgb f = flat.at(x, row);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(f[i], expected[i], 2);
        litMin = std::min(litMin, lit.at(x, row)[0]);
        litMax = std::max(litMax, lit.at(x, row)[0]);
    }
    // Lit by the light at the eye, the round trunk darkens towards its sides.
    EXPECT_GT(litMax - litMin, 8);
    viewtest::keepIfFailed(flat);
}

}  // namespace
}  // namespace fernwick
