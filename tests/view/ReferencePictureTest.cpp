// The immediate renderer against pictures kept in tests/data/reference. The
// batched renderer is compared with the immediate one under the same GL
// state from the same generator, so only these notice a change that both
// share: flat shading, a dimmer light, a generator that draws another tree.
// After a deliberate change of the picture, scripts/make-reference-pictures.sh
// writes them anew.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>

#include <cstdlib>
#include <functional>
#include <string>

#include "RenderSupport.h"

namespace fernwick {
namespace {

using viewtest::Image;
using viewtest::Pose;

constexpr int kSize = 300;
// Software GL gives the same bytes run after run; the allowance is for
// another rasteriser's rounding at edges and for the 8-bit steps of a
// changed driver, far below what a changed light or shade model moves.
// Measured here: flat shading moves 1,000 to 1,400 pixels by more than 8
// levels, a light of 0.8 instead of 1 about 3,500, one of 0.9 400 to 1,900.
constexpr int kAllowedOver8 = 200;  // of 90,000 pixels
constexpr int kAllowedOver32 = 40;

struct ReferenceCase {
    const char* name;
    std::function<void(TreeModel&, GlView&)> setUp;
    int frames;  // frames rendered before the compared one
};

void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.name; }

Image loadPicture(const std::string& path) {
    QImage picture;
    if (!picture.load(QString::fromStdString(path))) return Image{};
    picture = picture.convertToFormat(QImage::Format_RGB888);
    Image image{picture.width(), picture.height(), {}};
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* row = picture.constScanLine(y);
        image.rgb.insert(image.rgb.end(), row, row + picture.width() * 3);
    }
    return image;
}

class ReferencePictureTest : public viewtest::ViewTest, public ::testing::WithParamInterface<ReferenceCase> {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        view.setRenderer(RendererKind::Immediate);
        viewtest::patternTextures(*model);
        open(kSize, kSize);
    }
};

TEST_P(ReferencePictureTest, TheImmediateRendererDrawsTheKeptPicture) {
    const ReferenceCase& c = GetParam();
    c.setUp(*model, view);
    Pose pose;
    pose.yaw = 30.0;
    Image actual;
    for (int i = 0; i <= c.frames; ++i) actual = render(pose);

    if (const char* dir = std::getenv("FERNWICK_WRITE_REFERENCES")) {
        const std::string path = std::string(dir) + "/" + c.name + ".png";
        ASSERT_TRUE(viewtest::savePicture(actual, path)) << path;
        GTEST_SKIP() << "wrote " << path;
    }

    const std::string path = std::string(FERNWICK_TEST_DATA) + "/reference/" + c.name + ".png";
    ASSERT_TRUE(QFileInfo(QString::fromStdString(path)).isFile())
        << path << " is missing; scripts/make-reference-pictures.sh makes it";
    const Image expected = loadPicture(path);
    ASSERT_EQ(expected.width, kSize) << path;
    ASSERT_EQ(expected.height, kSize) << path;
    // A picture of background alone would compare equal to anything empty.
    EXPECT_GT(expected.countUnlike(viewtest::kSky), kSize * kSize / 50);
    EXPECT_LE(viewtest::countDiffering(expected, actual, 8), kAllowedOver8);
    EXPECT_LE(viewtest::countDiffering(expected, actual, 32), kAllowedOver32);
    viewtest::keepIfFailed(actual);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ReferencePictureTest,
    ::testing::Values(
        ReferenceCase{"DefaultTree", [](TreeModel&, GlView&) {}, 0},
        ReferenceCase{"Wireframe", [](TreeModel& m, GlView&) { m.renderState.wireframe = true; }, 0},
        ReferenceCase{"ColourByLevels", [](TreeModel& m, GlView&) { m.renderState.colorByLevels = true; }, 0},
        ReferenceCase{"LightingOff", [](TreeModel&, GlView& v) { v.setLighting(false); }, 0},
        ReferenceCase{"LowQuality", [](TreeModel& m, GlView&) { m.renderState.highQuality = false; }, 0},
        ReferenceCase{"WindAfterTenFrames", [](TreeModel& m, GlView&) { m.renderState.windSway = true; }, 10}),
    [](const ::testing::TestParamInfo<ReferenceCase>& info) { return info.param.name; });

}  // namespace
}  // namespace fernwick
