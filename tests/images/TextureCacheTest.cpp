#include "images/TextureCache.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <QImage>
#include <filesystem>

#include "ScriptedPrompts.h"
#include "TempFolder.h"

namespace fernwick {
namespace {

// A PNG of one colour at folder/img/name.
void writeImage(const std::string& folder, const std::string& name, QRgb colour) {
    std::filesystem::create_directories(folder + "/img");
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(folder + "/img/" + name)));
}

// Two designs, each in a folder of its own, naming img\bark.png: they share
// one buffer exactly when the files they find hold the same picture.
TEST(TextureCacheTest, DesignsShareAnImageOnlyWhenItsPixelsAreTheSame) {
    struct Case {
        const char* what;
        bool sameFolder;  // both designs in folder a, so they find one file
        QRgb colourA, colourB;
        bool shared;
    } cases[] = {
        {"one file", true, 0xff336699, 0xff336699, true},
        {"equal copies", false, 0xff336699, 0xff336699, true},
        {"different pictures under one name", false, 0xff336699, 0xff996633, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder root;
        const std::string a = root.file("a"), b = c.sameFolder ? a : root.file("b");
        writeImage(a, "bark.png", c.colourA);
        if (!c.sameFolder) writeImage(b, "bark.png", c.colourB);
        TextureCache cache;
        ScriptedPrompts prompts;
        const TextureCache::Image first = cache.load("img\\bark.png", prompts, a);
        const TextureCache::Image second = cache.load("img\\bark.png", prompts, b);
        EXPECT_TRUE(prompts.errors.empty());
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first == second, c.shared);
        EXPECT_EQ(*first == *second, c.shared);
        EXPECT_EQ(cache.imageCount(), c.shared ? 1u : 2u);
    }
}

// A file rewritten between two designs is read again: the later design
// gets the new picture, the earlier keeps its own. Whether the first was
// kept as just written (the default) or as settled, its stamp decides.
TEST(TextureCacheTest, AnImageChangedOnDiskIsNotTakenFromTheCache) {
    for (const int64_t settleNs : {int64_t(2000000000), int64_t(-1)}) {
        SCOPED_TRACE(settleNs);
        TempFolder root;
        writeImage(root.path(), "leaf.png", 0xff102030);
        TextureCache cache(settleNs);
        ScriptedPrompts prompts;
        const TextureCache::Image before = cache.load("img/leaf.png", prompts, root.path());
        writeImage(root.path(), "leaf.png", 0xff405060);
        const TextureCache::Image after = cache.load("img/leaf.png", prompts, root.path());
        ASSERT_TRUE(before && after);
        EXPECT_NE(*before, *after);
        EXPECT_EQ((*before)[0], 0x10);
        EXPECT_EQ((*after)[0], 0x40);
        EXPECT_EQ(cache.load("img/leaf.png", prompts, root.path()), after);
    }
}

// On a file system whose clock is coarse, a rewrite within one tick leaves
// the file's stamp as it was (the same inode and size, times kept to the
// tick): an image read within the settling time after its tick is read
// again, not kept. Here every file time falls in the tick at 0.
TEST(TextureCacheTest, AnImageRewrittenWithinTheFileClocksTickIsReadAgain) {
    int64_t now = 0;
    TextureCache::Clock coarse;
    coarse.now = [&now] { return now; };
    coarse.fileTime = [](int64_t) { return int64_t(0); };
    TempFolder root;
    const std::string file = root.file("img/leaf.bmp");
    writeImage(root.path(), "leaf.bmp", 0xff102030);
    struct stat before, after;
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    now = 1000000000;  // a second after the tick: not settled
    TextureCache cache(2000000000, coarse);
    ScriptedPrompts prompts;
    const TextureCache::Image first = cache.load("img/leaf.bmp", prompts, root.path());
    writeImage(root.path(), "leaf.bmp", 0xff405060);
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    ASSERT_EQ(before.st_ino, after.st_ino) << "the rewrite must keep the stamp";
    ASSERT_EQ(before.st_size, after.st_size) << "the rewrite must keep the stamp";
    const TextureCache::Image second = cache.load("img/leaf.bmp", prompts, root.path());
    ASSERT_TRUE(first && second);
    EXPECT_EQ((*first)[0], 0x10);
    EXPECT_EQ((*second)[0], 0x40) << "the cache served the picture from before the rewrite";
}

// An image copied over with its old times kept (cp -p, rsync -t), the same
// size in the same file: only its change time tells, and it is read again.
TEST(TextureCacheTest, AnImageReplacedWithItsOldTimesKeptIsReadAgain) {
    TempFolder root;
    const std::string file = root.file("img/leaf.bmp");
    writeImage(root.path(), "leaf.bmp", 0xff102030);
    struct stat before;
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    TextureCache cache(-1);  // every file settled at once
    ScriptedPrompts prompts;
    const TextureCache::Image first = cache.load("img/leaf.bmp", prompts, root.path());
    writeImage(root.path(), "leaf.bmp", 0xff405060);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    const TextureCache::Image second = cache.load("img/leaf.bmp", prompts, root.path());
    ASSERT_TRUE(first && second);
    EXPECT_EQ((*second)[0], 0x40) << "the cache served the picture the copy replaced";
}

// A missing image is reported and reads as the zero buffer an unloaded
// design has, so that --allow-missing-images draws as before.
TEST(TextureCacheTest, AMissingImageIsReportedAndAllZero) {
    TempFolder root;
    TextureCache cache;
    ScriptedPrompts prompts;
    const TextureCache::Image image = cache.load(root.file("none.png"), prompts);
    ASSERT_TRUE(image);
    EXPECT_EQ(prompts.errors.size(), 1u);
    PixelBuffer zero;
    zero.fill(0);
    EXPECT_EQ(*image, zero);
}

}  // namespace
}  // namespace fernwick
