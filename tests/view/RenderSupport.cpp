/*
 * Draws a tree model into an off-screen GL target and reads it back as a plain RGB picture that
 * tests can measure, compare and keep as a PNG. SetUp fills the model with the default design and
 * flat textures, then open creates the target and starts the view on that model. Both render and
 * uploadTextures use the context and view that open set up, so they need an open that succeeded.
 * The free functions work on finished pictures and need no GL.
 */
#include "RenderSupport.h"

#include <QDir>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "model/DefaultParameters.h"
#include "GlRequirement.h"

namespace fernwick {
namespace viewtest {

Rgb Image::at(int x, int y) const {
    // Rows are packed without padding, three bytes a pixel: at width 600, pixel (2, 1) starts at
    // byte (600 + 2) * 3 = 1806. Callers keep x and y inside the picture.
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

int Image::countUnlike(const Rgb& colour, int x0, int y0, int x1, int y1) const {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (at(x, y) != colour) ++count;
        }
    }
    return count;
}

Box boundsUnlike(const Image& image, const Rgb& background) {
    // The box starts inside out, so the first differing pixel sets all four sides.
    Box box{image.width, image.height, -1, -1};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.at(x, y) == background) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    // Without this a plain 600 x 600 picture would give left 600 and right -1, a width of -600.
    // The default Box has width 0.
    if (box.right < 0) return Box{};
    return box;
}

bool savePicture(const Image& image, const std::string& path) {
    // QImage uses these bytes in place. The row length is given because Qt otherwise expects rows
    // padded to four bytes: 601 pixels take 1803 bytes here, not 1804.
    const QImage picture(image.rgb.data(), image.width, image.height, image.width * 3, QImage::Format_RGB888);
    return picture.save(QString::fromStdString(path), "PNG");
}

std::string keepImage(const Image& image, const std::string& name) {
    const QString dir = QString(FERNWICK_BINARY_DIR) + "/view_failures";
    QDir().mkpath(dir);
    const std::string path = (dir + "/" + QString::fromStdString(name) + ".png").toStdString();
    savePicture(image, path);
    return path;
}

void keepIfFailed(const Image& image) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info || !::testing::Test::HasFailure()) return;
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterised tests have slashes in their names, which would point into folders that
    // keepImage does not make.
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    std::printf("picture kept at %s\n", keepImage(image, name).c_str());
}

int countDiffering(const Image& a, const Image& b, int levels) {
    int count = 0;
    for (size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c])) > levels) {
                ++count;
                // A pixel counts once, however many of its channels differ.
                break;
            }
        }
    }
    return count;
}

void patternTextures(TreeModel& model) {
    for (int y = 0; y < kTextureSize; ++y) {
        for (int x = 0; x < kTextureSize; ++x) {
            uint8_t* bark = model.barkPixels.data() + (y * kTextureSize + x) * 4;
            bark[0] = static_cast<uint8_t>(x);
            bark[1] = static_cast<uint8_t>(y);
            bark[2] = static_cast<uint8_t>((x * 7 + y * 3) & 255);
            bark[3] = (x % 64 >= 30 && x % 64 < 36) ? 0 : 255;  // the centre texel stays opaque
            uint8_t* leaf = model.leafPixels.data() + (y * kTextureSize + x) * 4;
            // A diamond round (128, 128): texel (128, 9) has distance 119 and is opaque, (128, 8)
            // has 120 and is transparent.
            const bool inside = std::abs(x - 128) + std::abs(y - 128) < 120;
            leaf[0] = static_cast<uint8_t>(y / 2);
            leaf[1] = static_cast<uint8_t>(120 + x / 3);
            leaf[2] = static_cast<uint8_t>(40 + (x ^ y) / 8);
            leaf[3] = inside ? 255 : 0;
        }
    }
}

void fillPixels(PixelBuffer& buffer, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    for (size_t i = 0; i < buffer.size(); i += 4) {
        buffer[i] = r;
        buffer[i + 1] = g;
        buffer[i + 2] = b;
        buffer[i + 3] = a;
    }
}

void ViewTest::SetUp() {
    FERNWICK_REQUIRE_GL();
    model = std::make_unique<TreeModel>();
    setDefaultDesign(model->appliedParams, curves);
    fillPixels(model->barkPixels, 200, 100, 50, 255);
    fillPixels(model->leafPixels, 40, 160, 40, 255);
    open(600, 600);
}

void ViewTest::TearDown() {
    // Google Test runs TearDown even after SetUp has failed, and then there may be no view to shut
    // down.
    if (glUp) {
        context.makeCurrent();
        view.shutdownGl();
    }
}

void ViewTest::open(int w, int h) {
    if (glUp) {
        context.makeCurrent();
        view.shutdownGl();
        // Cleared before create, because a failing ASSERT_TRUE returns from open at once and
        // TearDown would otherwise shut the same view down again.
        glUp = false;
    }
    std::string error;
    ASSERT_TRUE(context.create(w, h, &error)) << error;
    width = w;
    height = h;
    view.initGl(*model);
    view.resizeGl(w, h);
    glUp = true;
}

Image ViewTest::render(const Pose& pose) {
    context.makeCurrent();
    view.renderScene(*model, pose.offsetY, pose.offsetX, pose.distance, pose.pitch, pose.yaw, pose.orbit, false);
    return Image{width, height, view.readPixels(width, height)};
}

void ViewTest::uploadTextures() {
    context.makeCurrent();
    view.uploadTexture(TextureSlot::Bark, model->barkPixels);
    view.uploadTexture(TextureSlot::Leaf, model->leafPixels);
}

}  // namespace viewtest
}  // namespace fernwick
