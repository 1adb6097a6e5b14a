/*
 * Writes small pictures to a temporary folder, loads them with loadTextureImage and compares
 * texels of the fixed-size buffer with the values expected. The pictures encode their own
 * coordinates as colour, so a shift, a scaling or a mirroring shows in the numbers. Failure tests
 * first fill the buffer with a pattern, then expect one exact message and an untouched buffer. A
 * derived fixture lowers Qt's process-wide allocation limit for its tests, and the last tests load
 * the default bark and leaf pictures into a model.
 */
#include "images/TextureImage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <filesystem>
#include <memory>

#include "FifoWatchdog.h"
#include "ImageMessages.h"
#include "ScriptedPrompts.h"
#include "TempFolder.h"

namespace fernwick {
namespace {


// Fields are int so that expected values such as x % 251 can stand in braces; narrowing them to
// bytes there would not compile.
struct Texel {
    int r, g, b, a;
};

// Rows lie one after another from the top, kTextureSize texels each. x and y must be inside the
// buffer, as nothing here checks them.
Texel texel(const PixelBuffer& buffer, int x, int y) {
    const uint8_t* p = buffer.data() + (y * kTextureSize + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Compares channel by channel without stopping, so one failure shows which channels differ and
// where.
void expectTexel(const PixelBuffer& buffer, int x, int y, Texel want) {
    const Texel got = texel(buffer, x, y);
    EXPECT_EQ(got.r, want.r) << "at " << x << "," << y;
    EXPECT_EQ(got.g, want.g) << "at " << x << "," << y;
    EXPECT_EQ(got.b, want.b) << "at " << x << "," << y;
    EXPECT_EQ(got.a, want.a) << "at " << x << "," << y;
}

// Contents no load would leave by chance. The bytes run 3, 10, 17 and so on modulo 256, and as 7
// is odd all 256 values appear before any repeats, so a cleared or partly overwritten buffer
// differs from it.
std::unique_ptr<PixelBuffer> patternBuffer() {
    auto buffer = std::make_unique<PixelBuffer>();
    for (std::size_t i = 0; i < buffer->size(); ++i) (*buffer)[i] = static_cast<uint8_t>(i * 7 + 3);
    return buffer;
}

// A picture that says where each texel came from: red = x, green = y.
QImage positionImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // Modulo 251 keeps the values within a byte, so column 255 reads as 4. The blue of 7 keeps
    // every pixel away from pure white, which would load as transparent.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x % 251, y % 251, 7));
    return image;
}

// GoogleTest builds a new fixture for each test, so files, recorded errors and buffer never carry
// over from one test to the next.
class TextureImageTest : public ::testing::Test {
protected:
    // Qt picks the format from the extension in name. The check is EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    std::string save(const QImage& image, const std::string& name) {
        const std::string path = folder.file(name);
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }

    TempFolder folder;
    ScriptedPrompts prompts;
    std::unique_ptr<PixelBuffer> buffer = std::make_unique<PixelBuffer>();
};

// One channel at 254 is enough to stay opaque. A white pixel loses its colour as well as its alpha
// and reads as four zeros. The pixel at 255, 255 checks the far corner.
TEST_F(TextureImageTest, PureWhiteBecomesTransparentNearWhiteStaysOpaque) {
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    image.setPixel(1, 0, qRgb(254, 255, 255));
    image.setPixel(2, 0, qRgb(255, 255, 254));
    image.setPixel(3, 0, qRgb(0, 0, 0));
    image.setPixel(255, 255, qRgb(10, 20, 30));
    ASSERT_TRUE(loadTextureImage(save(image, "white.png"), *buffer, prompts));
    EXPECT_TRUE(prompts.errors.empty());
    expectTexel(*buffer, 0, 0, {0, 0, 0, 0});
    expectTexel(*buffer, 1, 0, {254, 255, 255, 255});
    expectTexel(*buffer, 2, 0, {255, 255, 254, 255});
    expectTexel(*buffer, 3, 0, {0, 0, 0, 255});
    expectTexel(*buffer, 255, 255, {10, 20, 30, 255});
    expectTexel(*buffer, 100, 200, {0, 0, 0, 0});
}

TEST_F(TextureImageTest, SmallImageFillsOnlyTheTopLeftAndLargeImageIsCut) {
    struct Case {
        int size;
    };
    // Both sizes load into the same buffer, the small one first. At 512 a scaled picture would
    // show 26 at x = 13, where a cut one shows 13.
    for (Case c : {Case{128}, Case{512}}) {
        SCOPED_TRACE(c.size);
        ASSERT_TRUE(loadTextureImage(save(positionImage(c.size, c.size), "pos.png"), *buffer, prompts));
        for (int y = 0; y < kTextureSize; y += 17) {
            for (int x = 0; x < kTextureSize; x += 13) {
                if (x < c.size && y < c.size)
                    expectTexel(*buffer, x, y, {x % 251, y % 251, 7, 255});
                else
                    expectTexel(*buffer, x, y, {0, 0, 0, 0});
            }
        }
        // The steps above reach row 255 but stop at column 247, so the last corner is checked
        // separately. For the large picture it holds 255 % 251 = 4 in red and green.
        expectTexel(*buffer, 255, 255, c.size > 256 ? Texel{255 % 251, 255 % 251, 7, 255} : Texel{0, 0, 0, 0});
    }
}

TEST_F(TextureImageTest, OwnTransparencyIsIgnoredExceptForWhite) {
    // This format stores colour apart from alpha, so the first pixel keeps 12, 34, 56 at zero
    // alpha; a premultiplied format would lose them.
    QImage image(4, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(12, 34, 56, 0));
    image.setPixel(1, 0, qRgba(200, 100, 50, 128));
    image.setPixel(2, 0, qRgba(255, 255, 255, 0));
    image.setPixel(3, 0, qRgba(255, 255, 255, 255));
    ASSERT_TRUE(loadTextureImage(save(image, "alpha.png"), *buffer, prompts));
    expectTexel(*buffer, 0, 0, {12, 34, 56, 255});
    expectTexel(*buffer, 1, 0, {200, 100, 50, 255});
    expectTexel(*buffer, 2, 0, {0, 0, 0, 0});
    expectTexel(*buffer, 3, 0, {0, 0, 0, 0});
}

TEST_F(TextureImageTest, FormatIsTakenFromContentNotName) {
    const std::string path = save(positionImage(8, 8), "looks.png");
    const std::string renamed = folder.file("really-a-png.jpg");
    // Renamed after saving because save goes by the extension: a .jpg name there would have
    // written a real JPEG.
    std::filesystem::rename(path, renamed);
    ASSERT_TRUE(loadTextureImage(renamed, *buffer, prompts));
    expectTexel(*buffer, 5, 6, {5, 6, 7, 255});
}

TEST_F(TextureImageTest, UnreadableFileIsReportedAndBufferKept) {
    writeBytes(folder.file("notes.png"), "these are not pixels\n");
    // A pipe nobody writes to would hold the program for ever.
    const std::string fifo = folder.file("pipe.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string cases[] = {folder.file("notes.png"), folder.file("missing.jpg"), folder.path(), "", fifo};
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        prompts.errors.clear();
        // Refilled for each path, so a change made by one case cannot hide in the next.
        auto before = patternBuffer();
        *buffer = *before;
        // Opening a pipe for reading waits for a writer, so the load runs under a watchdog and a
        // hang becomes a failure. The inner EXPECT checks the result, the outer one that the call
        // came back.
        EXPECT_TRUE(finishesWithoutWaitingOn(fifo, [&] { EXPECT_FALSE(loadTextureImage(path, *buffer, prompts)); }));
        ASSERT_EQ(prompts.errors.size(), 1u);
        EXPECT_EQ(prompts.errors[0], cannotReadImage(path));
        EXPECT_TRUE(*buffer == *before);
    }
}

// The decoder would take time in the square of the segments' count: a
// JPEG of too many is refused, saying why, before it reaches the decoder.
TEST_F(TextureImageTest, JpegOfTooManySegmentsIsRefusedAndBufferKept) {
    QFile image(":/img/bark256.jpg");
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    const QByteArray jpeg = image.readAll();
    // A whole comment segment: marker ff fe, length 4 counting itself, and two bytes of text.
    const QByteArray comment = QByteArray::fromHex("fffe00046162");
    const std::string path = folder.file("comments.jpg");
    // The comments go in right after the two-byte start marker, ahead of the picture's own
    // segments. 20000 of them are well past the 4096 named in the message, yet add only 120,000
    // bytes.
    writeBytes(path, (jpeg.left(2) + comment.repeated(20000) + jpeg.mid(2)).toStdString());
    auto before = patternBuffer();
    *buffer = *before;
    EXPECT_FALSE(loadTextureImage(path, *buffer, prompts));
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0], "Load image failed:\n80004005 - The file \"" + path +
                                     "\" is refused: it is a JPEG of more than 4096 segments, far more than any "
                                     "image needs, which would take the decoder hours to read.");
    EXPECT_TRUE(*buffer == *before);
}

// The decoder's memory limit, lowered here so that a small picture stands
// for a camera's photo far beyond the usual limit.
class LargeTextureImageTest : public TextureImageTest {
protected:
    // A 1200 x 1000 picture at four bytes a pixel needs 4,800,000 bytes, well over this limit of
    // 1,048,576, while a 256 x 256 corner needs 262,144.
    void SetUp() override { QImageReader::setAllocationLimit(1); }  // MiB
    // The limit is static in QImageReader, so leaving it lowered would affect later tests in the
    // same process.
    void TearDown() override { QImageReader::setAllocationLimit(limit); }

    // Quality 100 keeps JPEG losses small enough for the narrow tolerances used on the result. The
    // progressive flag alone separates the picture that loads from the one that is refused.
    std::string saveJpeg(const QImage& image, const std::string& name, bool progressive) {
        const std::string path = folder.file(name);
        QImageWriter writer(QString::fromStdString(path), "jpeg");
        writer.setQuality(100);
        writer.setProgressiveScanWrite(progressive);
        EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
        return path;
    }

    // Read while the fixture is constructed, which happens before SetUp, so it holds the value
    // from before the limit was lowered.
    const int limit = QImageReader::allocationLimit();
};

TEST_F(LargeTextureImageTest, PhotoBeyondTheLimitGivesItsTopLeftCorner) {
    const std::string path = saveJpeg(positionImage(1200, 1000), "photo.jpg", false);
    ASSERT_TRUE(loadTextureImage(path, *buffer, prompts));
    EXPECT_TRUE(prompts.errors.empty());
    // The points stay below 251, so x and y themselves are the expected colours. Scaling 1200
    // columns to 256 would show about 14 at x = 3, far outside the tolerance of 4.
    for (const auto& [x, y] : {std::pair{3, 5}, std::pair{200, 100}, std::pair{240, 245}}) {
        const Texel got = texel(*buffer, x, y);
        EXPECT_NEAR(got.r, x, 4) << x << "," << y;  // cut, not scaled
        EXPECT_NEAR(got.g, y % 251, 4) << x << "," << y;
        EXPECT_EQ(got.a, 255);
    }
}

// A progressive JPEG is decoded whole whatever part is wanted, so one that
// claims a size beyond the limit is refused before its memory is taken.
TEST_F(LargeTextureImageTest, ImageDecodedWholeIsStillHeldToTheLimit) {
    // The same picture as in the test above, saved progressively. Here the usual unreadable-image
    // message is expected and the buffer must stay as it was.
    const std::string path = saveJpeg(positionImage(1200, 1000), "progressive.jpg", true);
    auto before = patternBuffer();
    *buffer = *before;
    EXPECT_FALSE(loadTextureImage(path, *buffer, prompts));
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0], cannotReadImage(path));
    EXPECT_TRUE(*buffer == *before);
}

TEST_F(TextureImageTest, BackslashesAreFolderSeparators) {
    std::filesystem::create_directory(folder.file("sub"));
    save(positionImage(4, 4), "sub/a.png");
    ASSERT_TRUE(loadTextureImage(folder.path() + "\\sub\\a.png", *buffer, prompts));
    expectTexel(*buffer, 3, 2, {3, 2, 7, 255});

    // A file whose name holds a backslash, as the dialog may return it.
    save(positionImage(4, 4).mirrored(true, false), "odd\\name.png");
    // There is no folder named odd, so turning the backslash into a separator would find nothing:
    // the name has to be tried as given too. Mirroring puts column 0 at column 3, hence the red of
    // 0.
    ASSERT_TRUE(loadTextureImage(folder.file("odd\\name.png"), *buffer, prompts));
    expectTexel(*buffer, 3, 2, {0, 2, 7, 255});  // mirrored: not sub/a.png
    EXPECT_TRUE(prompts.errors.empty());
}

// Tests run in the build folder, which holds img/ as the program's working
// folder does. (Finding img/ beside the executable from elsewhere is tested
// with fernwick-cli, which lives beside it.)
TEST(DefaultTextureImages, LeafOnPureWhiteAndOpaqueBark) {
    {
        TreeModel model;
        ScriptedPrompts prompts;
        loadTextureImages(model, "img\\bark256.jpg", "img\\leaf256.jpg", true, true, prompts);
        EXPECT_TRUE(prompts.errors.empty());

        // The leaf lies on pure white: its corners are transparent, its middle green.
        for (int corner : {0, 255}) {
            // The two lines cover all four corners: 0 gives the top left and top right, 255 the
            // bottom right and bottom left.
            EXPECT_EQ(texel(model.leafPixels, corner, corner).a, 0);
            EXPECT_EQ(texel(model.leafPixels, 255 - corner, corner).a, 0);
        }
        const Texel middle = texel(model.leafPixels, 128, 128);
        EXPECT_EQ(middle.a, 255);
        EXPECT_GT(middle.g, middle.r + 30);
        EXPECT_GT(middle.g, middle.b + 30);

        // No texel of either image is near-white yet opaque: that would be a
        // halo round every leaf.
        int halo = 0, transparentBark = 0;
        for (int i = 0; i < kTextureSize * kTextureSize; ++i) {
            const uint8_t* p = model.leafPixels.data() + i * 4;
            // Pure white has already become transparent, so what this finds is the off-white that
            // JPEG compression can leave around the leaf's outline.
            if (p[3] == 255 && p[0] > 235 && p[1] > 235 && p[2] > 235) ++halo;
            // Bark goes through the same white rule, so a single pure white pixel in the picture
            // would leave a hole in the trunk.
            transparentBark += model.barkPixels[i * 4 + 3] == 0;
        }
        EXPECT_EQ(halo, 0);
        EXPECT_EQ(transparentBark, 0);
        // Bark is brown: more red than green, more green than blue.
        const Texel bark = texel(model.barkPixels, 40, 90);
        EXPECT_GT(bark.r, bark.g);
        EXPECT_GT(bark.g, bark.b);
    }
}

TEST(TextureImages, FlagsChooseWhichBufferIsLoaded) {
    TreeModel model;
    ScriptedPrompts prompts;
    const std::string bark = std::string(FERNWICK_BINARY_DIR) + "/img/bark256.jpg";
    // The first flag selects bark, the second leaf. The missing leaf file must cause no error
    // while its flag is off, which shows that the name is not even tried.
    loadTextureImages(model, bark.c_str(), "no-such-leaf.jpg", true, false, prompts);
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_EQ(texel(model.barkPixels, 0, 0).a, 255);
    EXPECT_EQ(texel(model.leafPixels, 128, 128).a, 0);  // untouched zeros
    // With the flags swapped only the leaf is attempted, so its error is the single one recorded.
    loadTextureImages(model, bark.c_str(), "no-such-leaf.jpg", false, true, prompts);
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0], cannotReadImage("no-such-leaf.jpg"));
}

}  // namespace
}  // namespace fernwick
