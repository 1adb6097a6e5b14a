/*
 * Saves small synthetic RGB pictures with saveImage() and reads them back through Qt to check
 * format, size and sampled colours. The pictures are packed top row first, three bytes a pixel, so
 * pixel (x, y) starts at byte (y * width + x) * 3, and expectPixel() compares decoded pixels with
 * the values put in. The tolerance follows what a format loses: 6 for JPEG, 12 or 20 where a GIF's
 * palette is too small, otherwise 0. The last two tests look at the folder after a failed save and
 * after one over an older file.
 */
#include "images/ImageExport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "TempFolder.h"

namespace fernwick {
namespace {

constexpr int kWidth = 40, kHeight = 30;

// Four flat quadrants, so that every format (a GIF's palette too) can carry
// them and JPEG keeps them within a few levels away from the borders.
std::vector<uint8_t> quadrants() {
    std::vector<uint8_t> rgb(kWidth * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &rgb[(y * kWidth + x) * 3];
            // With 40 x 30 pixels the right half starts at x = 20 and the bottom half at y = 15,
            // so (37, 2) is 200, 40, 90 and (37, 27) is 200, 180, 250.
            const bool right = x >= kWidth / 2, bottom = y >= kHeight / 2;
            p[0] = right ? 200 : 20;
            p[1] = bottom ? 180 : 40;
            p[2] = right && bottom ? 250 : 90;
        }
    return rgb;
}

void expectPixel(const QImage& image, int x, int y, int r, int g, int b, int tolerance) {
    const QRgb p = image.pixel(x, y);
    EXPECT_LE(std::abs(qRed(p) - r), tolerance) << x << "," << y << " red " << qRed(p);
    EXPECT_LE(std::abs(qGreen(p) - g), tolerance) << x << "," << y << " green " << qGreen(p);
    EXPECT_LE(std::abs(qBlue(p) - b), tolerance) << x << "," << y << " blue " << qBlue(p);
}

TEST(ImageExport, EachFormatIsWrittenAndReadsBack) {
    struct Case {
        const char* name;
        const char* format;  // as the reader detects it from the content
        int tolerance;
    };
    const Case cases[] = {
        {"shot.bmp", "bmp", 0},  {"shot.jpg", "jpeg", 6}, {"shot.JPEG", "jpeg", 6}, {"shot.jpe", "jpeg", 6},
        {"shot.jfif", "jpeg", 6}, {"shot.gif", "gif", 0},  {"shot.png", "png", 0},   {"SHOT.PNG", "png", 0},
        {"shot.Gif", "gif", 0},
    };
    const std::vector<uint8_t> rgb = quadrants();
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(c.name);
        std::string error;
        ASSERT_TRUE(saveImage(path, rgb.data(), kWidth, kHeight, &error)) << error;
        QImageReader reader(QString::fromStdString(path));
        // Without this Qt tries the suffix first; the check is about the bytes written, not the
        // name.
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format().toStdString(), c.format);  // before read(), which closes the file
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), kWidth);
        EXPECT_EQ(image.height(), kHeight);
        expectPixel(image, 2, 2, 20, 40, 90, c.tolerance);             // top left, top row first
        expectPixel(image, kWidth - 3, 2, 200, 40, 90, c.tolerance);   // top right
        expectPixel(image, kWidth - 3, kHeight - 3, 200, 180, 250, c.tolerance);
        expectPixel(image, 2, kHeight - 3, 20, 180, 90, c.tolerance);
    }
}

TEST(ImageExport, GifOfManyColoursStaysClose) {
    // A smooth ramp of more colours than a GIF holds.
    constexpr int w = 64, h = 64;
    std::vector<uint8_t> rgb(w * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(y * w + x) * 3];
            // x and y stay below 64, so x * 4 and (x + y) * 2 reach at most 252 and the casts lose
            // nothing. Red and green alone make all 4096 pixels differ, against the 256 colours of
            // a GIF.
            p[0] = static_cast<uint8_t>(x * 4);
            p[1] = static_cast<uint8_t>(y * 4);
            p[2] = static_cast<uint8_t>((x + y) * 2);
        }
    TempFolder folder;
    const std::string path = folder.file("ramp.gif");
    std::string error;
    ASSERT_TRUE(saveImage(path, rgb.data(), w, h, &error)) << error;
    const QImage image(QString::fromStdString(path));
    ASSERT_EQ(image.size(), QSize(w, h));
    for (int y = 0; y < h; y += 7)
        for (int x = 0; x < w; x += 5) {
            const uint8_t* p = &rgb[(y * w + x) * 3];
            expectPixel(image, x, y, p[0], p[1], p[2], 12);
        }
}

TEST(ImageExport, GifKeepsTheBackgroundOfABusyPictureExact) {
    // A picture mostly of one sky colour with a noisy tree of thousands of colours in it.
    constexpr int w = 120, h = 100;
    std::vector<uint8_t> rgb(w * h * 3);
    unsigned noise = 7;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(y * w + x) * 3];
            if (x > 40 && x < 80 && y > 20) {
                // Unsigned overflow wraps by definition and the start value is fixed, so each run
                // draws the same 39 x 79 = 3081 noisy pixels out of 12000.
                noise = noise * 1103515245u + 12345u;
                p[0] = static_cast<uint8_t>(30 + (noise >> 16) % 60);
                p[1] = static_cast<uint8_t>(60 + (noise >> 8) % 90);
                p[2] = static_cast<uint8_t>(20 + noise % 40);
            } else {
                p[0] = 68, p[1] = 121, p[2] = 137;
            }
        }
    TempFolder folder;
    const std::string path = folder.file("sky.gif");
    std::string error;
    ASSERT_TRUE(saveImage(path, rgb.data(), w, h, &error)) << error;
    const QImage image(QString::fromStdString(path));
    ASSERT_EQ(image.size(), QSize(w, h));
    // Both points lie outside the tree. Tolerance 0 means the palette needs an entry of exactly
    // the sky's colour, not an average with nearby tree colours.
    expectPixel(image, 5, 5, 68, 121, 137, 0);
    expectPixel(image, w - 5, h - 5, 68, 121, 137, 0);
    for (int y = 25; y < h; y += 9)
        for (int x = 45; x < 78; x += 6) {
            const uint8_t* p = &rgb[(y * w + x) * 3];
            expectPixel(image, x, y, p[0], p[1], p[2], 20);
        }
}

TEST(ImageExport, NoEncoderOrNoFolderGivesTheErrorAndNoFile) {
    const std::vector<uint8_t> rgb = quadrants();
    TempFolder folder;
    // The first four have no image suffix on the file name itself: in shot.png.bak the last suffix
    // counts, and in d.png/shot the .png belongs to the folder, which is created below so that a
    // missing folder is not the cause. The fifth has a good suffix but no folder to go to.
    const std::string cases[] = {"notes.txt", "noextension", "shot.png.bak", "d.png/shot", "no/folder/shot.png"};
    std::filesystem::create_directory(folder.file("d.png"));
    for (const std::string& name : cases) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(saveImage(folder.file(name), rgb.data(), kWidth, kHeight, &error));
        // rfind() from position 0 can match only at the start, so this is a prefix test; the next
        // two checks ask for a reason after it and no line break at the end.
        EXPECT_EQ(error.rfind("Save image failed:\n80004005 - ", 0), 0u) << error;
        EXPECT_GT(error.size(), std::string("Save image failed:\n80004005 - ").size());
        EXPECT_NE(error.back(), '\n');
        EXPECT_FALSE(std::filesystem::exists(folder.file(name)));
    }
    EXPECT_EQ(folder.entryCount(), 1u);  // only d.png, no temporaries
}

TEST(ImageExport, ReplacingAnExistingFileLeavesOnlyTheNewImage) {
    const std::vector<uint8_t> rgb = quadrants();
    TempFolder folder;
    const std::string path = folder.file("shot.png");
    // These bytes are no image, so reading back a 40 x 30 picture proves they were replaced.
    writeBytes(path, "an older file");
    std::string error;
    ASSERT_TRUE(saveImage(path, rgb.data(), kWidth, kHeight, &error)) << error;
    EXPECT_EQ(QImage(QString::fromStdString(path)).size(), QSize(kWidth, kHeight));
    EXPECT_EQ(folder.entryCount(), 1u);
}

}  // namespace
}  // namespace fernwick
