/*
 * Runs the save and load commands with scripted dialog answers and files in a temporary folder.
 * Each test queues an answer in prompts, calls saveParameters or loadParameters, then looks at the
 * recorded dialogs and errors, the folder or the model. An answer holds whether the dialog was
 * accepted, the chosen path and the selected filter. In a save the filter counts from 1, so 1 is
 * the tree files and 2 is all files.
 */
#include "app/ParameterCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "DesignText.h"
#include "ScriptedPrompts.h"
#include "TempFolder.h"
#include "model/DefaultParameters.h"

namespace fernwick {
namespace {

class ParameterCommandsTest : public ::testing::Test {
protected:
    // Gives a save a complete design to write, and a load values that it must replace.
    void SetUp() override { setDefaultDesign(model->appliedParams, curves); }

    TempFolder folder;
    ScriptedPrompts prompts;
    std::unique_ptr<TreeModel> model = std::make_unique<TreeModel>();
    CurvePairs curves;
};

TEST_F(ParameterCommandsTest, SaveOffersTreeFilesFirst) {
    prompts.answers.push_back({false, "", 0});
    saveParameters(*model, curves, prompts);
    ASSERT_EQ(prompts.saveDialogs.size(), 1u);
    const std::vector<FileFilter>& filters = prompts.saveDialogs[0].filters;
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].text, "Tree files");
    EXPECT_EQ(filters[0].pattern, "*.tree");
    EXPECT_EQ(filters[1].text, "All");
    EXPECT_EQ(filters[1].pattern, "*.*");
    EXPECT_EQ(prompts.saveDialogs[0].initialFilter, 1);
    EXPECT_EQ(prompts.saveDialogs[0].kind, FileKind::Designs);
    EXPECT_EQ(folder.entryCount(), 0u);  // cancelled: nothing written
    EXPECT_TRUE(prompts.errors.empty());
}

TEST_F(ParameterCommandsTest, SaveCompletesANameWithoutExtensionOnlyForTreeFiles) {
    struct Case {
        const char* typed;
        int filter;
        const char* written;
    };
    // The extension comes only with filter 1 and a file name without a dot; the dot in the folder
    // d.x must not count as one.
    const Case cases[] = {
        {"oak", 1, "oak.tree"},      {"oak", 2, "oak"},           {"oak.txt", 1, "oak.txt"},
        {"oak.txt", 2, "oak.txt"},   {"oak.tree", 1, "oak.tree"}, {"d.x/pine", 1, "d.x/pine.tree"},
    };
    std::filesystem::create_directory(folder.file("d.x"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " filter " + std::to_string(c.filter));
        // A new folder for each case keeps files of earlier cases out of the entry count.
        TempFolder fresh;
        std::filesystem::create_directory(fresh.file("d.x"));
        prompts.answers.push_back({true, fresh.file(c.typed), c.filter});
        saveParameters(*model, curves, prompts);
        EXPECT_TRUE(prompts.errors.empty());
        EXPECT_TRUE(std::filesystem::is_regular_file(fresh.file(c.written)));
        // A name in d.x adds nothing to the top level, where d.x is the one entry; oak.tree beside
        // d.x makes two.
        const std::size_t expected = std::string(c.written).find('/') == std::string::npos ? 2u : 1u;
        EXPECT_EQ(fresh.entryCount(), expected);  // the file (and d.x), nothing else
    }
}

TEST_F(ParameterCommandsTest, LoadUsesThePathAsChosen) {
    // A file named without extension is opened as it is.
    std::vector<std::string> tokens = defaultDesignTokens();
    // The first token is the tree age, as the check after the load shows.
    tokens[0] = "321";
    writeBytes(folder.file("oak"), designText(tokens));
    prompts.answers.push_back({true, folder.file("oak"), 0});
    EXPECT_TRUE(loadParameters(*model, curves, prompts));
    EXPECT_EQ(model->appliedParams.treeAge, 321);
    ASSERT_EQ(prompts.openDialogs.size(), 1u);
    EXPECT_EQ(prompts.openDialogs[0].filters.size(), 2u);
    EXPECT_EQ(prompts.openDialogs[0].initialFilter, 1);
    EXPECT_EQ(prompts.openDialogs[0].kind, FileKind::Designs);

    // Vanished between the dialog and the read: reported, nothing changes.
    prompts.errors.clear();
    // This file was never written, which to the load is the same as a vanished one. The age must
    // stay 321 from the load before.
    prompts.answers.push_back({true, folder.file("gone.tree"), 0});
    EXPECT_FALSE(loadParameters(*model, curves, prompts));
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0], "Cannot open file: \"" + folder.file("gone.tree") + "\"");
    EXPECT_EQ(model->appliedParams.treeAge, 321);

    // Cancelled: no read, no message.
    prompts.errors.clear();
    prompts.answers.push_back({false, "", 0});
    EXPECT_FALSE(loadParameters(*model, curves, prompts));
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_EQ(model->appliedParams.treeAge, 321);
}

}  // namespace
}  // namespace fernwick
