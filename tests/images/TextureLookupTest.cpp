#include "images/TextureLookup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <filesystem>
#include <memory>

#include "ScriptedPrompts.h"
#include "TempFolder.h"
#include "images/TextureImage.h"

namespace fernwick {
namespace {

// Runs the test in a working folder of its own, the old one restored after.
class TextureLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        std::filesystem::create_directories(work.file("img"));
        std::filesystem::create_directories(design.file("img"));
        std::filesystem::current_path(work.path());
    }
    void TearDown() override { std::filesystem::current_path(old_); }

    static void image(const std::string& path, QRgb colour) {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
    }

    TempFolder work, design;
    std::filesystem::path old_;
};

TEST_F(TextureLookupTest, WorkingFolderThenDesignFolder) {
    image(work.file("img/both.png"), qRgb(1, 2, 3));
    image(design.file("img/both.png"), qRgb(4, 5, 6));
    image(design.file("img/beside.png"), qRgb(4, 5, 6));
    EXPECT_EQ(locateTextureFile("img\\both.png", design.path()), "img/both.png");
    EXPECT_EQ(locateTextureFile("img\\beside.png", design.path()), design.file("img/beside.png"));
    EXPECT_EQ(locateTextureFile("img/beside.png", ""), "img/beside.png");  // not found: as stored
    // An absolute path is never looked for elsewhere.
    EXPECT_EQ(locateTextureFile(work.file("nowhere/beside.png"), design.path()), work.file("nowhere/beside.png"));
}

TEST_F(TextureLookupTest, TheDefaultImagesAreBuiltIn) {
    // Nothing on disk here, beside the design or beside this test program.
    EXPECT_EQ(locateTextureFile("img\\bark256.jpg", design.path()), ":/img/bark256.jpg");
    EXPECT_EQ(locateTextureFile("img\\other.jpg", design.path()), "img/other.jpg");
    EXPECT_EQ(locateTextureFile("bark256.jpg", design.path()), "bark256.jpg");

    auto model = std::make_unique<TreeModel>();
    ScriptedPrompts prompts;
    loadTextureImages(*model, "img\\bark256.jpg", "img\\leaf256.jpg", true, true, prompts, design.path());
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_EQ(model->barkPixels[3], 255);                                        // opaque bark
    EXPECT_EQ(model->leafPixels[3], 0);                                          // a clear corner
    EXPECT_EQ(model->leafPixels[(128 * kTextureSize + 128) * 4 + 3], 255);  // the leaf itself

    // A copy on disk wins over the built-in one.
    image(design.file("img/bark256.jpg"), qRgb(10, 20, 30));
    loadTextureImages(*model, "img\\bark256.jpg", nullptr, true, false, prompts, design.path());
    EXPECT_EQ(model->barkPixels[0], 10);
}

TEST(TextureLookup, FolderOfADesign) {
    EXPECT_EQ(folderOf("/a/b/oak.tree"), "/a/b");
    EXPECT_EQ(folderOf("b/oak.tree"), "b");
    EXPECT_EQ(folderOf("/oak.tree"), "/");
    EXPECT_EQ(folderOf("oak.tree"), "");
}

}  // namespace
}  // namespace fernwick
