#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/ParamCurve.h"
#include "model/TreeModel.h"
#include "view/GlView.h"
#include "view/HeadlessContext.h"

namespace fernwick {
namespace viewtest {

using Rgb = std::array<int, 3>;

constexpr Rgb kSky = {68, 121, 137};
constexpr Rgb kWhite = {255, 255, 255};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // top row first

    Rgb at(int x, int y) const;
    // Pixels of the rectangle [x0, x1) x [y0, y1) that differ from colour.
    int countUnlike(const Rgb& colour, int x0, int y0, int x1, int y1) const;
    int countUnlike(const Rgb& colour) const { return countUnlike(colour, 0, 0, width, height); }
};

// Bounding box of the pixels unlike the background; empty when none.
struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
    bool empty() const { return right < left; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};
Box boundsUnlike(const Image& image, const Rgb& background);

// Writes the image as a PNG file; false when it cannot.
bool savePicture(const Image& image, const std::string& path);

// Writes the image as FERNWICK_BINARY_DIR/view_failures/NAME.png so that a
// failing picture can be looked at; returns the path.
std::string keepImage(const Image& image, const std::string& name);

// The current test's image, kept when the test has failed by the end.
void keepIfFailed(const Image& image);

// Pixels where some channel of a and b differs by more than levels.
int countDiffering(const Image& a, const Image& b, int levels);

void fillPixels(PixelBuffer& buffer, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

// Textures with detail everywhere, so a wrong texture coordinate shows;
// transparent texels in both, so the alpha test takes part.
void patternTextures(TreeModel& model);

// Camera values as the paint hands them to renderScene (already divided).
struct Pose {
    double offsetY = -10.0;
    double offsetX = 0.0;
    double distance = -15.0;
    double pitch = 0.0;
    double yaw = 0.0;
    double orbit = 0.0;
};

// A headless target with a GlView initialised on a model holding the
// default design and plain synthetic textures.
class ViewTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // (Re)creates the target at the size, with initGl and resizeGl run.
    void open(int width, int height);
    Image render(const Pose& pose = Pose());
    // Loads new pixels into both textures of the running view.
    void uploadTextures();

    std::unique_ptr<TreeModel> model;
    CurvePairs curves;
    HeadlessContext context;
    GlView view;
    int width = 0;
    int height = 0;
    bool glUp = false;
};

}  // namespace viewtest
}  // namespace fernwick
