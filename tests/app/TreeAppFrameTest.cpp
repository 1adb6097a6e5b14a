/*
 * Drives the application through commands, paints and timer ticks on a real headless GL context,
 * then checks model and camera state, written files and pixels read back. The fixture points the
 * window at the app and the context before attaching it, then runs onCreate, initGl and onSize in
 * that order. File dialogs are scripted, so a test queues its answer in prompts before it sends
 * the command that opens the dialog. A paint renders only when a frame is pending, so tests that
 * need a fresh picture request one first.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <QImage>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "RecordingWindowHost.h"
#include "ScriptedPrompts.h"
#include "app/TreeApp.h"
#include "TempFolder.h"
#include "designfiles/ParameterFile.h"
#include "view/GlView.h"
#include "view/HeadlessContext.h"
#include "GlRequirement.h"

namespace fernwick {
namespace {

// A window whose synchronous paint really paints, on a headless context.
class PaintingHost : public RecordingWindowHost {
public:
    // Returns after onPaint has run, so whoever asks for a synchronous paint finds the pending
    // frame already drawn.
    void paintNow() override {
        RecordingWindowHost::paintNow();
        app->onPaint();
    }
    // Binds whichever context the pointer names at that moment, which lets a test move the window
    // to another context by reassigning it.
    void makeCurrent() override {
        RecordingWindowHost::makeCurrent();
        context->makeCurrent();
    }
    // Both pointers are borrowed and used without a null check, so they must be set before the app
    // can call the window.
    TreeApp* app = nullptr;
    HeadlessContext* context = nullptr;
};

// True for any file that opens for reading, an empty one included.
bool fileExists(const std::string& path) { return std::ifstream(path).good(); }

// The application on a 64 x 48 headless view, started on the defaults.
class TreeAppFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        FERNWICK_REQUIRE_GL();
        ASSERT_TRUE(context.create(64, 48, &why)) << why;
        // The host has to be complete before attach, because from then on the app may call back
        // into it.
        window.app = &app;
        window.context = &context;
        window.width = 64;
        window.height = 48;
        app.attach(&window, &prompts);
        app.onCreate();
        app.initGl();
        app.onSize(64, 48);
    }
    // Google Test runs this even when SetUp stopped early, so the check also covers a run in which
    // initGl was not reached.
    void TearDown() override {
        if (app.glReady()) app.onDestroy();  // frees what initGl made, with its context current
    }
    void command(CommandId id) { app.onCommand(id); }
    // A folder of this test's own: a file left by an earlier run must not
    // pass for one this run wrote.
    std::string tempPath(const std::string& name) const { return folder.file(name); }

    // Members are destroyed in reverse order: the app goes before the model it refers to and
    // before the context, and the folder goes last.
    TempFolder folder;
    HeadlessContext context;
    TreeModel model;
    TreeApp app{model};
    PaintingHost window;
    ScriptedPrompts prompts;
};

// Wind time moves one step for each rendered frame, so it serves here as a frame counter.
TEST_F(TreeAppFrameTest, PaintRendersOnlyWhenAFrameWasRequested) {
    const double wind0 = model.renderState.windTime;
    app.onPaint();
    EXPECT_FALSE(app.needsRender());
    const double wind1 = model.renderState.windTime;
    EXPECT_GT(wind1, wind0);
    app.onPaint();  // nothing requested: nothing rendered, so no animation step
    EXPECT_EQ(model.renderState.windTime, wind1);
    // Two requests before a paint merge into one frame: the first paint uses up both and the
    // second renders nothing. Two frames would have moved the wind by about 0.1257.
    app.requestRedraw();
    app.requestRedraw();
    app.onPaint();
    app.onPaint();
    EXPECT_NEAR(model.renderState.windTime - wind1, 0.06283185307179587, 1e-12);  // one frame
}

TEST_F(TreeAppFrameTest, OrbitAdvancesPerRenderedFrameAndGrowthKeepsRendering) {
    command(CommandId::OrbitAround);
    app.onPaint();
    EXPECT_EQ(app.camera().orbitAngle, 5.5);
    app.onPaint();  // no tick, no request
    EXPECT_EQ(app.camera().orbitAngle, 5.5);
    // The tick requests the frame that the next paint renders; the paint before it had none
    // pending and left the angle alone.
    app.onTimer();
    app.onPaint();
    EXPECT_EQ(app.camera().orbitAngle, 11.0);
    command(CommandId::ResetView);  // the turn starts again from the front
    // The reset zeroes the angle but leaves the orbit running and a frame pending, so the next
    // paint reaches 5.5 without a tick.
    EXPECT_EQ(app.camera().orbitAngle, 0.0);
    app.onPaint();
    EXPECT_EQ(app.camera().orbitAngle, 5.5);

    command(CommandId::Grow);  // joins the running timer; its next tick renders
    app.onTimer();
    app.onPaint();
    EXPECT_TRUE(app.needsRender());  // a growing tree renders on every paint
    // Unlike the orbit, growth needs no tick between paints: this single paint moves it by exactly
    // one step of 0.001.
    const double phase = model.renderState.growthProgress;
    app.onPaint();
    EXPECT_NEAR(model.renderState.growthProgress - phase, 0.001, 1e-12);
}

TEST_F(TreeAppFrameTest, ExportWritesEachFormatByItsExtension) {
    model.renderState.backgroundSky = true;
    // The tree far out of view: the picture is the sky alone.
    for (int i = 0; i < 101; ++i) command(CommandId::TreeUpFast);
    // Checked before any export, since a tree still in view could colour the pixel sampled below.
    ASSERT_EQ(app.camera().treeOffsetY, 1000.0f);
    struct Case {
        std::string typed;
        int filter;
        std::string written;
        const char* format;
    };
    // A typed extension wins over the chosen filter: "pic.jpg" stays a JPEG under filter 4. A name
    // without one takes the filter's, so "plain" with filter 4 becomes plain.png and "noext" with
    // filter 2 becomes noext.jpg.
    const Case cases[] = {
        {"plain", 4, "plain.png", "PNG"},
        {"pic.jpg", 4, "pic.jpg", "JPEG"},
        {"pic.BMP", 2, "pic.BMP", "BMP"},
        {"anim.gif", 2, "anim.gif", "GIF"},
        {"noext", 2, "noext.jpg", "JPEG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string written = tempPath(c.written);
        std::remove(written.c_str());
        prompts.answers.push_back({true, tempPath(c.typed), c.filter});
        app.requestRedraw();
        command(CommandId::ExportImage);
        EXPECT_TRUE(prompts.errors.empty()) << (prompts.errors.empty() ? "" : prompts.errors[0]);
        QImage image;
        ASSERT_TRUE(image.load(QString::fromStdString(written), c.format));
        EXPECT_EQ(image.width(), 64);
        EXPECT_EQ(image.height(), 48);
        const QColor pixel = image.pixelColor(10, 10);
        // The margin of 4 leaves room for JPEG's lossy coding and GIF's limited palette.
        EXPECT_NEAR(pixel.red(), 68, 4);
        EXPECT_NEAR(pixel.green(), 121, 4);
        EXPECT_NEAR(pixel.blue(), 137, 4);
        std::remove(written.c_str());
    }
    ASSERT_EQ(prompts.saveDialogs.size(), 5u);
    EXPECT_EQ(prompts.saveDialogs[0].initialFilter, 2);
    EXPECT_EQ(prompts.saveDialogs[0].kind, FileKind::Exports);
    // Filter numbers in the answers count from one and this list from zero, so entry 3 is the
    // filter 4 chosen above.
    EXPECT_EQ(prompts.saveDialogs[0].filters[3].text, "PNG image");
}

TEST_F(TreeAppFrameTest, ExportWithAnUnknownExtensionFailsAndWritesNothing) {
    const std::string path = tempPath("notes.txt");
    std::remove(path.c_str());
    prompts.answers.push_back({true, path, 4});
    command(CommandId::ExportImage);
    ASSERT_EQ(prompts.errors.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(prompts.errors[0].rfind("Save image failed:\n80004005 - ", 0), 0u);
    EXPECT_FALSE(fileExists(path));
    // An unknown extension is not treated as a missing one: the name must not be completed to
    // notes.txt.png.
    EXPECT_FALSE(fileExists(path + ".png"));
}

TEST_F(TreeAppFrameTest, ACompletedNameAsksBeforeReplacingAFile) {
    const std::string typed = tempPath("kept");
    // The temporary stream below closes at the end of its statement, so the text is on disk before
    // the export looks for the file.
    const std::string completed = typed + ".png";
    { std::ofstream(completed) << "precious"; }
    prompts.answers.push_back({true, typed, 4});
    prompts.replaceAnswers.push_back(false);
    command(CommandId::ExportImage);
    ASSERT_EQ(prompts.replaceQuestions.size(), 1u);
    // The question must name the completed path, kept.png, because that is the file at risk and
    // not the typed "kept".
    EXPECT_EQ(prompts.replaceQuestions[0], completed);
    std::string content;
    std::getline(std::ifstream(completed), content);
    EXPECT_EQ(content, "precious");

    prompts.answers.push_back({true, typed, 4});  // now say yes
    command(CommandId::ExportImage);
    // No replace answer was queued this time, and the scripted prompts then consent. An image that
    // failed to load would have width 0, so 64 proves the text was replaced.
    EXPECT_TRUE(QImage(QString::fromStdString(completed)).width() == 64);
    std::remove(completed.c_str());
}

TEST_F(TreeAppFrameTest, ExportTakesTheCurrentSize) {
    // Local to this body and so destroyed before TearDown runs, which is why the test ends with
    // its own onDestroy.
    HeadlessContext bigger;
    std::string why;
    ASSERT_TRUE(bigger.create(80, 30, &why)) << why;
    // The window must name the new context before initGl, so that later makeCurrent calls bind the
    // one holding the new GL state.
    window.context = &bigger;
    window.width = 80;
    window.height = 30;
    app.initGl();  // the new context needs its own state
    app.onSize(80, 30);
    const std::string path = tempPath("resized.png");
    prompts.answers.push_back({true, path, 4});
    command(CommandId::ExportImage);
    QImage image(QString::fromStdString(path));
    EXPECT_EQ(image.width(), 80);
    EXPECT_EQ(image.height(), 30);
    std::remove(path.c_str());
    app.onDestroy();  // while the context it made its state in still lives
}

TEST_F(TreeAppFrameTest, NewLeafImageChangesTheLeafColour) {
    const std::string path = tempPath("red_leaf.png");
    QImage red(256, 256, QImage::Format_RGB32);
    red.fill(QColor(200, 10, 10));
    ASSERT_TRUE(red.save(QString::fromStdString(path)));
    prompts.answers.push_back({true, path, 4});
    command(CommandId::SetLeafTexture);
    EXPECT_TRUE(prompts.errors.empty());
    // Four bytes for each texel, row by row: row 128, column 128 starts at byte 131584. PNG is
    // lossless and the image has no alpha, so the colour arrives exactly and opaque.
    const uint8_t* centre = &model.leafPixels[(128 * 256 + 128) * 4];
    EXPECT_EQ(centre[0], 200);
    EXPECT_EQ(centre[1], 10);
    EXPECT_EQ(centre[3], 255);
    EXPECT_STREQ(model.appliedParams.leafTexturePath, path.c_str());
    EXPECT_GE(window.makeCurrents, 1);  // the upload ran with the view's context current
    std::remove(path.c_str());
}

// What the window shows after Set texture, through the renderer's own
// textures: a pure blue bark and then a pure red leaf image colour the picture.
TEST_F(TreeAppFrameTest, SetTextureShowsTheNewImagesInThePicture) {
    // Renders a fresh frame and counts the pixels whose wanted channels exceed 40 while the others
    // stay below 12. Asked for blue, (5, 8, 90) counts but (5, 20, 90) does not.
    auto countLike = [this](int r, int g, int b) {
        app.requestRedraw();
        app.onPaint();
        const std::vector<uint8_t> rgb = GlView::readPixels(64, 48);
        int n = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
            // No more than a trace of the channels the image lacks.
            n += (r ? rgb[i] > 40 : rgb[i] < 12) && (g ? rgb[i + 1] > 40 : rgb[i + 1] < 12) &&
                 (b ? rgb[i + 2] > 40 : rgb[i + 2] < 12);
        }
        return n;
    };
    // The parameter hides the fixture's command method, hence the explicit this below. A failed
    // ASSERT in here leaves only the lambda, not the test.
    auto setImage = [this](CommandId command, const char* name, QColor colour) {
        const std::string path = tempPath(name);
        QImage image(256, 256, QImage::Format_RGB32);
        image.fill(colour);
        // A pale centre texel, the parts' tint: only the image itself colours them.
        for (int y : {127, 128}) {
            // With 256 texels a side the centre lies between 127 and 128, so a block of 2 x 2 is
            // painted.
            for (int x : {127, 128}) image.setPixelColor(x, y, QColor(250, 250, 250));
        }
        ASSERT_TRUE(image.save(QString::fromStdString(path)));
        prompts.answers.push_back({true, path, 1});
        this->command(command);
        EXPECT_TRUE(prompts.errors.empty());
    };
    // The default images must give no pure blue or red, or the counts below would prove nothing.
    ASSERT_EQ(countLike(0, 0, 1), 0);
    ASSERT_EQ(countLike(1, 0, 0), 0);
    setImage(CommandId::SetBarkTexture, "blue_bark.png", QColor(0, 0, 255));
    const int blue = countLike(0, 0, 1);
    EXPECT_GT(blue, 10) << "no blue bark in the picture";
    setImage(CommandId::SetLeafTexture, "red_leaf.png", QColor(255, 0, 0));
    EXPECT_GT(countLike(1, 0, 0), 10) << "no red leaves in the picture";
    // Only half is demanded because each count renders a new frame and the wind moves on between
    // them.
    EXPECT_GT(countLike(0, 0, 1), blue / 2) << "the bark lost its new image";
}

TEST_F(TreeAppFrameTest, FailedTextureLoadRecordsThePathThatASaveWrites) {
    // A file that exists but holds no image, so the load fails at decoding and not at opening.
    const std::string notImage = std::string(FERNWICK_SOURCE_DIR) + "/README.md";
    const PixelBuffer before = model.barkPixels;
    prompts.answers.push_back({true, notImage, 0});
    command(CommandId::SetBarkTexture);
    EXPECT_EQ(prompts.errors.size(), 1u);
    EXPECT_TRUE(model.barkPixels == before);

    const std::string saved = tempPath("recorded.tree");
    prompts.answers.push_back({true, saved, 1});
    command(CommandId::SaveParameters);
    std::ifstream in(saved);
    std::string firstLine;
    std::getline(in, firstLine);
    // The path is recorded although the pixels stayed as they were. getline drops just the
    // newline, so the carriage return of the CR LF ending remains.
    EXPECT_EQ(firstLine, notImage + "\r");
    std::remove(saved.c_str());
}

TEST_F(TreeAppFrameTest, LoadFromTheMenuUploadsTheNewImagesAndRedrawsEvenOnFailure) {
    const std::string leaf = tempPath("menu_leaf.png");
    QImage red(256, 256, QImage::Format_RGB32);
    red.fill(QColor(200, 10, 10));
    ASSERT_TRUE(red.save(QString::fromStdString(leaf)));
    // Differs from the running design in leaf image and leaf size alone, so those two show that
    // the load took effect.
    TreeModel design;
    design.appliedParams = model.appliedParams;
    setPath(design.appliedParams.leafTexturePath, leaf.c_str());
    design.appliedParams.leafSize = 0.25f;
    const std::string file = tempPath("menu_load.tree");
    ASSERT_TRUE(writeParameterFile(file, design, app.curvePairs(), prompts));

    struct Case {
        std::string path;
        bool opens;
    };
    // The order matters: the second case expects the leaf size and texels that the first one
    // loaded.
    const Case cases[] = {{file, true}, {tempPath("vanished.tree"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Uses up any pending frame, so that a request seen after the command comes from the load.
        app.onPaint();
        ASSERT_FALSE(app.needsRender());
        prompts.errors.clear();
        prompts.answers.push_back({true, c.path, 1});
        command(CommandId::LoadParameters);
        EXPECT_EQ(prompts.errors.empty(), c.opens);
        EXPECT_TRUE(app.needsRender());  // redrawn whatever the reader said
        EXPECT_EQ(model.appliedParams.leafSize, 0.25f);  // the failed load keeps the loaded design
        // What GL will draw with, not just the pixel buffer.
        std::vector<uint8_t> texels(kTextureBytes);
        // The GL calls below act on the current context, which must be the one that owns the app's
        // textures.
        context.makeCurrent();
        glBindTexture(GL_TEXTURE_2D, app.glObjects().leafTexture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        const uint8_t* centre = &texels[(128 * 256 + 128) * 4];
        EXPECT_EQ(centre[0], 200);
        EXPECT_EQ(centre[1], 10);
        EXPECT_EQ(centre[3], 255);
    }
    std::remove(leaf.c_str());
    std::remove(file.c_str());
}

}  // namespace
}  // namespace fernwick
