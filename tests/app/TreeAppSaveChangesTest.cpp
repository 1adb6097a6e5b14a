/*
 * Checks when the application asks to save a changed design before it exits or loads another, and
 * what each answer leads to. Answers for the question and for the file dialogs are queued in the
 * scripted prompts, then a command is sent. The window merely records quit codes, so the same app
 * keeps taking commands after an exit.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "TreeAppFixture.h"
#include "designfiles/ParameterFile.h"
#include "model/DefaultParameters.h"
#include "TempFolder.h"

namespace fernwick {
namespace {

using Answer = SaveChangesAnswer;

class TreeAppSaveChangesTest : public TreeAppFixture {
protected:
    // A save dialog answered with a name in the test folder, or cancelled.
    void saveDialog(bool accept, const std::string& name = "saved.tree") {
        // Queued even when cancelled, because a cancelled dialog is an answer too; the name then
        // plays no part.
        prompts.answers.push_back({accept, folder.file(name), 1});
    }

    TempFolder folder;
};

TEST_F(TreeAppSaveChangesTest, ExitAsksOnlyWhenTheDesignChanged) {
    // The design may be left only if it is unchanged, discarded or really saved. The last row
    // names a folder that does not exist, so the write fails, one error is shown and the app stays
    // open.
    const struct {
        const char* name;
        bool change;
        std::deque<Answer> answers;
        bool saveAccepted;
        const char* saveName;
        bool quits;
        bool saved;
        std::size_t errors;
    } cases[] = {
        {"unchanged", false, {}, false, "", true, false, 0},
        {"discard", true, {Answer::Discard}, false, "", true, false, 0},
        {"cancel", true, {Answer::Cancel}, false, "", false, false, 0},
        {"save", true, {Answer::Save}, true, "saved.tree", true, true, 0},
        {"save dialog cancelled", true, {Answer::Save}, false, "", false, false, 0},
        {"save fails", true, {Answer::Save}, true, "no folder/saved.tree", false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Google Test ran SetUp once before the body; this runs attach and onCreate again on the
        // same app and clears the errors. The other recorded state is reset by hand below.
        SetUp();
        window.quitCodes.clear();
        prompts.saveChangesQuestions = 0;
        prompts.saveChangesAnswers = c.answers;
        prompts.answers.clear();
        std::remove(folder.file("saved.tree").c_str());
        if (c.change) command(CommandId::EnlargeLeafSize);
        // Taken after the change, so the check below shows that no answer, Discard included,
        // reverts the design.
        const float leafSize = model.appliedParams.leafSize;
        if (c.answers.size() && c.answers.front() == Answer::Save) saveDialog(c.saveAccepted, c.saveName);

        command(CommandId::Exit);
        EXPECT_EQ(prompts.saveChangesQuestions, c.change ? 1 : 0);
        EXPECT_EQ(window.quitCodes.size(), c.quits ? 1u : 0u);
        EXPECT_EQ(model.appliedParams.leafSize, leafSize);  // the design stays as it is
        EXPECT_EQ(std::filesystem::exists(folder.file("saved.tree")), c.saved);
        EXPECT_EQ(prompts.errors.size(), c.errors);
        // After a save nothing is left to ask about.
        EXPECT_EQ(app.designChanged(), c.change && !c.saved);
    }
}

TEST_F(TreeAppSaveChangesTest, SavedOrChangedBackAsksNothing) {
    command(CommandId::EnlargeLeafSize);
    saveDialog(true);
    command(CommandId::SaveParameters);
    ASSERT_TRUE(prompts.errors.empty());
    command(CommandId::Exit);
    // Switching the leaves off and on again restores the saved state. No question may follow, so
    // the design is compared by its content and not by whether it was touched.
    command(CommandId::DisplayLeaves);
    command(CommandId::DisplayLeaves);
    command(CommandId::Exit);
    EXPECT_EQ(prompts.saveChangesQuestions, 0);
    EXPECT_EQ(window.quitCodes.size(), 2u);
}

TEST_F(TreeAppSaveChangesTest, LoadAsksFirstAndTheLoadedDesignIsTheNewMeasure) {
    TreeModel other;
    CurvePairs otherCurves;
    setDefaultDesign(other.appliedParams, otherCurves);
    other.appliedParams.treeAge = 321;
    // Written straight to disk without the app's commands, so the app's own design still counts as
    // unchanged.
    ASSERT_TRUE(writeParameterFile(folder.file("other.tree"), other, otherCurves, prompts));

    command(CommandId::EnlargeLeafSize);
    const float changed = model.appliedParams.leafSize;
    prompts.saveChangesAnswers = {Answer::Cancel};
    // The cancelled load does not use up this answer; it stays queued and serves the second load.
    prompts.answers.push_back({true, folder.file("other.tree"), 1});
    command(CommandId::LoadParameters);
    EXPECT_TRUE(prompts.openDialogs.empty());  // cancelled before the open dialog
    EXPECT_EQ(model.appliedParams.leafSize, changed);

    prompts.saveChangesAnswers = {Answer::Discard};
    command(CommandId::LoadParameters);
    EXPECT_EQ(prompts.openDialogs.size(), 1u);
    EXPECT_EQ(model.appliedParams.treeAge, 321);
    EXPECT_EQ(prompts.saveChangesQuestions, 2);

    // The loaded design is now what changes are measured against, so the exit quits at once and
    // the count of questions stays at two.
    command(CommandId::Exit);
    EXPECT_EQ(prompts.saveChangesQuestions, 2);
    EXPECT_EQ(window.quitCodes.size(), 1u);
}

}  // namespace
}  // namespace fernwick
