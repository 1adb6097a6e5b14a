/*
 * Drives the application through commands and pointer input and checks what it does to the model,
 * the camera and a recording window. The window holds counts of requested frames, timer starts and
 * stops, check marks and opened dialogs, while prompts supplies dialog answers and collects error
 * messages. A frame count is compared either with a fixed total or with a value noted before the
 * input, so an extra or missing request fails the test. The start-up test uses another fixture,
 * because there the test itself calls onCreate after setting the command line.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>

#include "TreeAppFixture.h"
#include "TempFolder.h"
#include "model/DistributionTables.h"

namespace fernwick {
namespace {

using TreeAppCommandsTest = TreeAppFixture;

// A started program draws one frame and then rests, lit; where its camera
// starts shows in the picture (the command-line render tests).
TEST_F(TreeAppCommandsTest, StartsStillAndLitWithOneFrameToDraw) {
    EXPECT_TRUE(app.needsRender());
    EXPECT_FALSE(window.timerRunning);
    command(CommandId::LightingEnabled);
    EXPECT_FALSE(window.checks.at(CommandId::LightingEnabled)) << "the first toggle turns the light off";
}

TEST_F(TreeAppCommandsTest, ViewTogglesFlipFlagAndCheckMarkAndRequestAFrame) {
    struct Toggle {
        CommandId id;
        std::function<bool()> flag;
    };
    // Each flag is a function so that it is read anew after every press; before keeps the earlier
    // value.
    const Toggle toggles[] = {
        {CommandId::DisplayLeaves, [&] { return model.appliedParams.showLeaves; }},
        {CommandId::ColorByLevels, [&] { return model.renderState.colorByLevels; }},
        {CommandId::Wireframe, [&] { return model.renderState.wireframe; }},
        {CommandId::HighQuality, [&] { return model.renderState.highQuality; }},
        {CommandId::BackgroundSky, [&] { return model.renderState.backgroundSky; }},
        {CommandId::LightingEnabled, [&] { return app.lightingEnabled(); }},
    };
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(static_cast<int>(t.id));
        const bool before = t.flag();
        const int invalidations = window.invalidations;
        command(t.id);
        EXPECT_EQ(t.flag(), !before);
        EXPECT_EQ(window.checks.at(t.id), !before);
        EXPECT_TRUE(app.needsRender());
        EXPECT_EQ(window.invalidations, invalidations + 1);
        // The second press must restore both flag and mark, which also hands the next toggle an
        // unchanged state.
        command(t.id);
        EXPECT_EQ(t.flag(), before);
        EXPECT_EQ(window.checks.at(t.id), before);
    }
    EXPECT_FALSE(window.timerRunning);
}

TEST_F(TreeAppCommandsTest, TimerRunsExactlyWhileAnAnimationIsOn) {
    command(CommandId::Grow);
    EXPECT_TRUE(window.timerRunning);
    EXPECT_EQ(app.animationTimer(), static_cast<unsigned>(kAnimationTimerId));
    command(CommandId::OrbitAround);
    command(CommandId::WindSway);
    // Three animations share one timer: the first started it and the other two found it running.
    EXPECT_EQ(window.timerStarts, 1);
    EXPECT_TRUE(app.growing() && app.orbiting() && model.renderState.windSway);
    EXPECT_TRUE(window.checks.at(CommandId::WindSway));

    const int beforeOff = window.invalidations;
    command(CommandId::OrbitAround);
    command(CommandId::Grow);
    EXPECT_TRUE(window.timerRunning);
    EXPECT_EQ(window.invalidations, beforeOff);  // no extra frame while one still runs
    command(CommandId::WindSway);
    EXPECT_FALSE(window.timerRunning);
    EXPECT_EQ(window.timerStops, 1);
    EXPECT_EQ(app.animationTimer(), 0u);
    EXPECT_EQ(window.invalidations, beforeOff + 1);  // the last switch-off renders once more
    EXPECT_FALSE(window.checks.at(CommandId::Grow));
}

TEST_F(TreeAppCommandsTest, GrowRestartsFromZeroOnlyWhenNothingElseRuns) {
    // A leftover phase, which the restart must throw away since no animation runs yet.
    model.renderState.growthProgress = 0.7;
    command(CommandId::Grow);
    EXPECT_EQ(model.renderState.growthProgress, 0.0);
    model.renderState.growthProgress = 0.4;
    command(CommandId::Grow);  // off: the phase stays
    EXPECT_EQ(model.renderState.growthProgress, 0.4);
    command(CommandId::OrbitAround);
    command(CommandId::Grow);  // on while orbiting: continues
    EXPECT_EQ(model.renderState.growthProgress, 0.4);
}

TEST_F(TreeAppCommandsTest, LeafSizeSteps) {
    const float start = model.appliedParams.leafSize;
    command(CommandId::EnlargeLeafSize);
    EXPECT_FLOAT_EQ(model.appliedParams.leafSize, start * 1.1f);
    command(CommandId::ReduceLeafSize);
    EXPECT_NEAR(model.appliedParams.leafSize, start, 1e-7);
    for (int i = 0; i < 10; ++i) command(CommandId::ReduceLeafSize);
    // Each step down divides by 1.1, and ten of them give 1 / 1.1^10 = 1 / 2.5937 = 0.3855.
    EXPECT_NEAR(model.appliedParams.leafSize / start, 0.3855, 1e-4);
}

// Held long enough, Q used to reach infinity: no leaves, no way back with A,
// and a design that Save refuses.
TEST_F(TreeAppCommandsTest, LeafSizeStepsStayFinite) {
    const float largest = std::numeric_limits<float>::max();
    const struct {
        const char* name;
        float start;
        CommandId key;
        float end;
    } cases[] = {
        {"Q held from the default", 0.1f, CommandId::EnlargeLeafSize, largest},
        {"Q held from a negative size", -0.1f, CommandId::EnlargeLeafSize, -largest},
        {"A from an infinite size", std::numeric_limits<float>::infinity(), CommandId::ReduceLeafSize, largest},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model.appliedParams.leafSize = c.start;
        // From 0.1 it takes about 955 steps of 1.1 to pass the largest float, 3.4e38, so 1000
        // presses reach the limit and go on pressing against it. The infinite start needs one
        // press to come back to a finite value.
        const int presses = c.key == CommandId::EnlargeLeafSize ? 1000 : 1;
        for (int i = 0; i < presses; ++i) command(c.key);
        EXPECT_EQ(model.appliedParams.leafSize, c.end);
        // At the limit one step down must still shrink the size, or the key would be stuck there.
        command(CommandId::ReduceLeafSize);
        EXPECT_TRUE(std::isfinite(model.appliedParams.leafSize));
        EXPECT_LT(std::fabs(model.appliedParams.leafSize), std::fabs(c.end));

        // Goes back to the limit in the two cases with Q held, so that the save below writes the
        // most extreme size.
        for (int i = 0; i < presses; ++i) command(c.key);
        prompts.errors.clear();
        prompts.answers.push_back({true, folder.file("big.tree"), 1});
        command(CommandId::SaveParameters);
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(prompts.errors.empty()) << prompts.errors.front();
    }
}

TEST_F(TreeAppCommandsTest, UnknownCommandsAreIgnored) {
    // Comparing the raw bytes of the parameters covers every field without naming them.
    unsigned char before[sizeof(TreeParams)];
    std::memcpy(before, &model.appliedParams, sizeof before);
    for (int id : {0, 1, 40000, 40010, 40110, 65535, -5}) app.onCommand(static_cast<CommandId>(id));
    EXPECT_EQ(std::memcmp(before, &model.appliedParams, sizeof before), 0);
    EXPECT_EQ(window.invalidations, 0);
    EXPECT_TRUE(window.quitCodes.empty());
}

TEST_F(TreeAppCommandsTest, TreeMovesAndReset) {
    // The fast step is 10 and the plain one 1: -10 + 10 = 0, then 1.
    command(CommandId::TreeUpFast);
    EXPECT_EQ(app.camera().treeOffsetY, 0.0f);
    command(CommandId::TreeUp);
    EXPECT_EQ(app.camera().treeOffsetY, 1.0f);
    command(CommandId::TreeLeftFast);
    command(CommandId::TreeRight);
    // Left counts as positive here: 10 - 1 = 9.
    EXPECT_EQ(app.camera().treeOffsetX, 9.0f);
    app.onRightButtonDown(0, 0);  // a turn and a tilt, reset too
    app.onMouseMove(30, 20);
    app.onRightButtonUp();
    command(CommandId::ResetView);
    EXPECT_EQ(app.camera().treeOffsetX, 0.0f);
    EXPECT_EQ(app.camera().treeOffsetY, -10.0f);
    EXPECT_EQ(app.camera().cameraDistance, -150.0f);
    EXPECT_EQ(app.camera().cameraYaw, 0.0f);
    EXPECT_EQ(app.camera().cameraPitch, 0.0f);
    // Four tree moves, one drag move and the reset ask for a frame each, 4 + 1 + 1 = 6; pressing
    // and releasing the button ask for none.
    EXPECT_EQ(window.invalidations, 6);
}

TEST_F(TreeAppCommandsTest, DialogCommandsReachTheWindow) {
    command(CommandId::DesignBranchLength);
    command(CommandId::DesignGravimorphism);
    command(CommandId::AdvancedProperties);
    command(CommandId::About);
    ASSERT_EQ(window.curveDialogs.size(), 2u);
    EXPECT_EQ(window.curveDialogs[0], CommandId::DesignBranchLength);
    EXPECT_EQ(window.advancedDialogs, 1);
    EXPECT_EQ(window.aboutBoxes, 1);
}

TEST_F(TreeAppCommandsTest, ExitQuitsWithoutShuttingTheViewDown) {
    command(CommandId::Exit);
    ASSERT_EQ(window.quitCodes.size(), 1u);
    EXPECT_EQ(window.quitCodes[0], 0);
    // Exit only asks the window to quit with code 0; making the context current would be a sign
    // that the view was being torn down.
    EXPECT_EQ(window.makeCurrents, 0);
}

TEST_F(TreeAppCommandsTest, CurvesChangedRebuildsOneTableAndRequestsAFrame) {
    const TreeParams before = model.appliedParams;
    // A flat curve at 0.6, which must give the table other cells than the design had before.
    pairOf(app.curvePairs(), DesignQuantity::Gravimorphism).gravelius = {{0, 0.6}, {1, 0.6}};
    app.curvesChanged(DesignQuantity::Gravimorphism);
    EXPECT_TRUE(app.needsRender());
    EXPECT_EQ(window.invalidations, 1);
    EXPECT_NE(std::memcmp(&before.gravimorphismTable, &model.appliedParams.gravimorphismTable,
                          sizeof(DistributionTable)),
              0);
    // The strand table serves as the sample of a quantity that was not edited.
    EXPECT_EQ(std::memcmp(&before.strandTable, &model.appliedParams.strandTable, sizeof(DistributionTable)), 0);
}

TEST_F(TreeAppCommandsTest, PointerMovesRequestFramesOnlyWhileDragging) {
    app.onMouseMove(10, 10);
    EXPECT_EQ(window.invalidations, 0);
    app.onRightButtonDown(100, 100);
    app.onMouseMove(200, 100);
    EXPECT_EQ(window.invalidations, 1);
    // A drag turns the camera by one unit per pixel: 200 - 100 = 100.
    EXPECT_EQ(app.camera().cameraYaw, 100.0f);
    app.onRightButtonUp();
    // As in a Windows wheel message, the high 16 bits hold the turn, and 120 is one notch; it
    // moves the camera by 1, from -150 to -149.
    app.onMouseWheel(120 << 16);
    EXPECT_EQ(app.camera().cameraDistance, -149.0f);
}

// What the user moves starts the rest timer that brings the exact picture
// back; a switch or a dialog command is no drag and starts nothing.
TEST_F(TreeAppCommandsTest, InputsThatMoveThePictureStartTheRestTimer) {
    struct Case {
        const char* name;
        std::function<void(TreeApp&)> input;
        bool restarts;
    };
    const Case cases[] = {
        {"camera drag", [](TreeApp& a) { a.onRightButtonDown(100, 100); a.onMouseMove(140, 100); }, true},
        {"pointer passing over", [](TreeApp& a) { a.onMouseMove(10, 10); }, false},
        {"wheel", [](TreeApp& a) { a.onMouseWheel(120 << 16); }, true},
        {"tree key", [](TreeApp& a) { a.onCommand(CommandId::TreeLeftFast); }, true},
        {"leaf size key", [](TreeApp& a) { a.onCommand(CommandId::EnlargeLeafSize); }, true},
        {"curve point", [](TreeApp& a) { a.curvesChanged(DesignQuantity::Strands); }, true},
        {"wireframe", [](TreeApp& a) { a.onCommand(CommandId::Wireframe); }, false},
        {"about", [](TreeApp& a) { a.onCommand(CommandId::About); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.restTimers.clear();
        c.input(app);
        // Ends the drag that the first case began; otherwise the next case would move the pointer
        // with the button held and count as a drag.
        app.onRightButtonUp();
        if (c.restarts) {
            ASSERT_EQ(window.restTimers.size(), 1u);
            EXPECT_EQ(window.restTimers[0], InteractiveDetail::kRestMs);
        } else {
            EXPECT_TRUE(window.restTimers.empty());
        }
    }
    // Without a frame of less detail on screen the rest asks for no frame.
    const int invalidations = window.invalidations;
    app.onInputRest();
    EXPECT_EQ(window.invalidations, invalidations);
}

using TreeAppStartTest = WiredAppFixture;

TEST_F(TreeAppStartTest, MissingCommandLineFileShowsTheErrorThenTheDefaults) {
    // The path must be set before onCreate, which reads the file.
    app.setCommandLine("/nonexistent/oak.tree");
    app.onCreate();
    ASSERT_FALSE(prompts.errors.empty());
    EXPECT_EQ(prompts.errors[0], "Cannot open file: \"/nonexistent/oak.tree\"");
    EXPECT_EQ(model.appliedParams.treeAge, 1000);
    EXPECT_EQ(app.curvePairs()[0].gravelius.size(), 2u);
    EXPECT_TRUE(app.startDesignFile().empty());  // the defaults came from no file
}

TEST_F(TreeAppCommandsTest, SaveAsksBeforeReplacingTheFileItsCompletedNameNames) {
    TempFolder folder;  // a file left by an earlier run must not pass for one saved now
    const std::string typed = folder.file("oak");
    { std::ofstream(typed + ".tree") << "precious"; }
    prompts.answers.push_back({true, typed, 1});
    prompts.replaceAnswers.push_back(false);
    command(CommandId::SaveParameters);
    // The name typed was oak, so the dialog could not warn about oak.tree; the command has to ask
    // for itself.
    ASSERT_EQ(prompts.replaceQuestions.size(), 1u);
    std::string content;
    std::getline(std::ifstream(typed + ".tree"), content);
    EXPECT_EQ(content, "precious");
    // With "All" selected the name is used as typed, and the dialog asked about that.
    prompts.answers.push_back({true, typed, 2});
    command(CommandId::SaveParameters);
    EXPECT_EQ(prompts.replaceQuestions.size(), 1u);
    EXPECT_TRUE(std::ifstream(typed).good());
    std::remove((typed + ".tree").c_str());
    std::remove(typed.c_str());
}

TEST_F(TreeAppCommandsTest, CancelledTextureDialogChangesNothing) {
    // A copy, because the path in the parameters is the thing that may change.
    const std::string bark = model.appliedParams.barkTexturePath;
    prompts.answers.push_back({false, "", 0});
    command(CommandId::SetBarkTexture);
    EXPECT_EQ(std::string(model.appliedParams.barkTexturePath), bark);
    ASSERT_EQ(prompts.openDialogs.size(), 1u);
    // Filters count from 1, so 2 selects filters[1], the JPEG entry.
    EXPECT_EQ(prompts.openDialogs[0].initialFilter, 2);
    EXPECT_EQ(prompts.openDialogs[0].kind, FileKind::Images);
    ASSERT_EQ(prompts.openDialogs[0].filters.size(), 4u);
    EXPECT_EQ(prompts.openDialogs[0].filters[1].text, "JPEG image");
    EXPECT_EQ(window.invalidations, 0);
}

TEST_F(TreeAppCommandsTest, UnreadableTextureKeepsPixelsButRecordsThePath) {
    const PixelBuffer before = model.leafPixels;
    // A file that exists but holds no image, so decoding is what fails.
    const std::string path = std::string(FERNWICK_SOURCE_DIR) + "/CMakeLists.txt";
    prompts.answers.push_back({true, path, 0});
    command(CommandId::SetLeafTexture);
    EXPECT_EQ(std::string(model.appliedParams.leafTexturePath), path);
    EXPECT_TRUE(model.leafPixels == before);
    ASSERT_EQ(prompts.errors.size(), 1u);
    // rfind with position 0 tests for a prefix; the reason that follows it is left open.
    EXPECT_EQ(prompts.errors[0].rfind("Load image failed:\n80004005 - ", 0), 0u);
    EXPECT_EQ(window.invalidations, 1);
}

}  // namespace
}  // namespace fernwick
