/*
 * Saves and loads design files through writeParameterFile() and readParameterFile() on real files,
 * folders, links and pipes, then checks the model, the curves, the messages and the folder. The
 * fixture starts from the default design with marked pixels, and its prompts collect the error
 * messages. A refused read must change nothing, and a failed save must keep what was there.
 * entryCount() after a save shows whether a temporary stayed behind. prompts.errors grows over a
 * test, so loops over several failures clear it first.
 */
#include "designfiles/ParameterFile.h"
#include "images/DesignLoading.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <sstream>

#include "DesignText.h"
#include "FifoWatchdog.h"
#include "ScriptedPrompts.h"
#include "TempFolder.h"
#include "safewrite/AtomicFile.h"
#include "model/DefaultParameters.h"
#include "model/DistributionTables.h"

namespace fernwick {
namespace {

class ParameterFileTest : public ::testing::Test {
protected:
    // Fills of 9 and 11 mark pixels that no image has replaced, so a test can tell a loaded
    // picture from an untouched one.
    void SetUp() override {
        setDefaultDesign(model->appliedParams, curves);
        model->barkPixels.fill(9);
        model->leafPixels.fill(11);
    }

    // A snapshot of everything a read may change.
    struct Snapshot {
        std::unique_ptr<TreeParams> params;
        CurvePairs curves;
        std::unique_ptr<PixelBuffer> bark, leaf;
    };
    Snapshot snapshot() const {
        return {std::make_unique<TreeParams>(model->appliedParams), curves,
                std::make_unique<PixelBuffer>(model->barkPixels), std::make_unique<PixelBuffer>(model->leafPixels)};
    }
    void expectUnchanged(const Snapshot& s) const {
        // Comparing raw bytes takes in the tables as well as the plain values, so a new TreeParams
        // field is covered without a change here.
        EXPECT_EQ(std::memcmp(&model->appliedParams, s.params.get(), sizeof(TreeParams)), 0);
        for (int q = 0; q < kDesignQuantityCount; ++q) {
            EXPECT_EQ(curves[q].gravelius, s.curves[q].gravelius) << q;
            EXPECT_EQ(curves[q].weibull, s.curves[q].weibull) << q;
        }
        EXPECT_TRUE(model->barkPixels == *s.bark);
        EXPECT_TRUE(model->leafPixels == *s.leaf);
    }

    TempFolder folder;
    ScriptedPrompts prompts;
    std::unique_ptr<TreeModel> model = std::make_unique<TreeModel>();
    CurvePairs curves;
};

TEST_F(ParameterFileTest, ReadRebuildsTablesAndLoadsBothImages) {
    std::vector<std::string> tokens = defaultDesignTokens();
    tokens[24] = "0.5";  // branching angle Gravelius curve ends at 0.5 instead of 0.25
    const std::string bin = FERNWICK_BINARY_DIR;
    writeBytes(folder.file("oak.tree"), designText(tokens, "\t", "\r\n", bin + "/img/bark256.jpg", bin + "/img/leaf256.jpg"));
    model->appliedParams.angleTable.at(3, 3) = -1;  // stale

    ASSERT_TRUE(readParameterFile(folder.file("oak.tree"), *model, curves, prompts));
    EXPECT_TRUE(prompts.errors.empty()) << prompts.errors.front();
    EXPECT_EQ(curves[1].gravelius.back().y, 0.5);
    // The curve now climbs from 0.25 to 0.5. First index 0 gives 360 * 0.5 * 0.25 = 45, and index
    // 14 sits 14/15 of the way up: 360 * 0.5 * 0.4833 = 87. With the curve's old end of 0.25 both
    // would be 45.
    EXPECT_DOUBLE_EQ(model->appliedParams.angleTable.at(0, 0), 45.0);
    EXPECT_DOUBLE_EQ(model->appliedParams.angleTable.at(14, 49), 360 * 0.5 * (0.25 + 0.25 * 14 / 15.0));
    EXPECT_EQ(model->barkPixels[3], 255);  // opaque bark replaced the 9s
    EXPECT_EQ(model->leafPixels[3], 0);    // leaf corner on white: transparent
}

TEST_F(ParameterFileTest, ImagesThatFailAreReportedButTheDesignStaysLoaded) {
    writeBytes(folder.file("oak.tree"), designText(defaultDesignTokens(), " ", "\n", "nowhere/bark.jpg", "nowhere/leaf.jpg"));
    // Returns true although both images are missing: each failure adds a message, the path stays
    // as the file gave it, and the bark keeps its old pixels.
    ASSERT_TRUE(readParameterFile(folder.file("oak.tree"), *model, curves, prompts));
    EXPECT_EQ(prompts.errors.size(), 2u);
    EXPECT_STREQ(model->appliedParams.barkTexturePath, "nowhere/bark.jpg");
    EXPECT_EQ(model->barkPixels[0], 9);
}

TEST_F(ParameterFileTest, UnopenableOrMalformedFileChangesNothing) {
    // The design stops short after two values, and the message has to name the value that was due
    // next.
    writeBytes(folder.file("bad.tree"), designText({"1000", "5"}));
    struct Case {
        std::string path;
        std::string message;
    };
    // The window must not wait for a writer that may never come.
    ASSERT_EQ(mkfifo(folder.file("pipe.tree").c_str(), 0600), 0);
    const Case cases[] = {
        {folder.file("missing.tree"), "Cannot open file: \"" + folder.file("missing.tree") + "\""},
        {folder.path(), "Cannot open file: \"" + folder.path() + "\""},
        {folder.file("pipe.tree"), "Cannot open file: \"" + folder.file("pipe.tree") + "\""},
        {folder.file("bad.tree"),
         "Cannot load \"" + folder.file("bad.tree") + "\": the file ends where the branch thickness was expected."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        prompts.errors.clear();
        const Snapshot before = snapshot();
        // Opening a FIFO for reading normally waits until a writer opens it, and here none does,
        // so a plain open would hang the test.
        EXPECT_TRUE(finishesWithoutWaitingOn(folder.file("pipe.tree"), [&] {
            EXPECT_FALSE(readParameterFile(c.path, *model, curves, prompts));
        }));
        ASSERT_EQ(prompts.errors.size(), 1u);
        EXPECT_EQ(prompts.errors[0], c.message);
        expectUnchanged(before);
    }
}

TEST_F(ParameterFileTest, WriteThenReadGivesTheDesignBack) {
    const std::string path = folder.file("round.tree");
    curves[3].weibull = {{0, 0.25}, {0.5, 0.75}, {1, 0.5}};
    // The saved model needs tables that match its curves, because the reader builds its own from
    // the curves in the file and the memcmp below compares them too.
    buildAllTables(model->appliedParams, curves);
    ASSERT_TRUE(writeParameterFile(path, *model, curves, prompts));
    EXPECT_EQ(folder.entryCount(), 1u);  // no temporary left beside it

    auto other = std::make_unique<TreeModel>();
    // Neither the model nor the curves get the default design here, so the values compared must
    // come from the file.
    CurvePairs otherCurves;
    ASSERT_TRUE(readParameterFile(path, *other, otherCurves, prompts));
    EXPECT_EQ(std::memcmp(&other->appliedParams, &model->appliedParams, sizeof(TreeParams)), 0);
    EXPECT_EQ(otherCurves[3].weibull, curves[3].weibull);
}

TEST_F(ParameterFileTest, FailedWriteReportsAndLeavesNoFile) {
    const std::string noFolder = folder.file("no/such/folder/oak.tree");
    EXPECT_FALSE(writeParameterFile(noFolder, *model, curves, prompts));
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0], "Cannot open file: \"" + noFolder + "\" (No such file or directory)");

    // What opening for writing refuses is not replaced by a rename either.
    {
        // rename() needs write permission on the folder, not on the target, so it would swap out a
        // read-only file or a looping link that open() refuses. The writer has to find that out
        // first and report it.
        TempFolder other;
        const std::string dir = other.file("pine.tree");
        std::filesystem::create_directory(dir);
        writeBytes(dir + "/inside", "kept");
        const std::string locked = other.file("locked.tree");
        writeBytes(locked, "kept");
        chmod(locked.c_str(), 0444);
        const std::string loop = other.file("loop.tree");
        ASSERT_EQ(symlink("loop.tree", loop.c_str()), 0);
        std::vector<std::pair<std::string, std::string>> targets{{dir, "Is a directory"},
                                                                 {loop, "Too many levels of symbolic links"}};
        if (geteuid() != 0) targets.push_back({locked, "Permission denied"});  // root may write any file
        for (const auto& [target, reason] : targets) {
            SCOPED_TRACE(target);
            prompts.errors.clear();
            EXPECT_FALSE(writeParameterFile(target, *model, curves, prompts));
            ASSERT_EQ(prompts.errors.size(), 1u);
            EXPECT_EQ(prompts.errors[0], "Cannot open file: \"" + target + "\" (" + reason + ")");
            // The three entries are pine.tree, locked.tree and loop.tree; a fourth would be a
            // leftover temporary.
            EXPECT_EQ(other.entryCount(), 3u);  // no temporary beside it
        }
        EXPECT_TRUE(std::filesystem::is_directory(dir));
        EXPECT_EQ(readBytes(dir + "/inside"), "kept");
        EXPECT_EQ(readBytes(locked), "kept");
    }

    // A design the format cannot carry leaves an existing file alone.
    const std::string path = folder.file("oak.tree");
    writeBytes(path, "old contents");
    // NaN cannot be saved as a wind speed; the refusal must name the field and come before the old
    // file is touched.
    model->appliedParams.windSpeed = NAN;
    prompts.errors.clear();
    EXPECT_FALSE(writeParameterFile(path, *model, curves, prompts));
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_NE(prompts.errors[0].find("wind speed"), std::string::npos) << prompts.errors[0];
    EXPECT_EQ(readBytes(path), "old contents");
    EXPECT_EQ(folder.entryCount(), 1u);
}

// A pipe or a device is written through, never replaced by a file of that name.
TEST_F(ParameterFileTest, SaveIntoAPipeWritesThroughIt) {
    const std::string pipe = folder.file("pipe.tree");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);  // so the save's open does not wait
    ASSERT_GE(reader, 0);
    // The save runs in the reading thread before anything is read, so the whole text has to fit in
    // the pipe's buffer.
    EXPECT_TRUE(writeParameterFile(pipe, *model, curves, prompts));
    EXPECT_TRUE(prompts.errors.empty()) << prompts.errors.front();
    std::string got;
    char chunk[4096];
    for (ssize_t n; (n = read(reader, chunk, sizeof chunk)) > 0;) got.append(chunk, static_cast<std::size_t>(n));
    close(reader);

    std::ostringstream expected;
    ASSERT_TRUE(writeParameters(expected, model->appliedParams, curves, nullptr));
    EXPECT_EQ(got, expected.str());
    struct stat info;
    ASSERT_EQ(stat(pipe.c_str(), &info), 0);
    // A save by rename would have put a regular file under this name.
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(folder.entryCount(), 1u);
}

// The tool reads a design the user pipes in, as <(generate-design) does.
TEST_F(ParameterFileTest, PipeIsReadWhenPipesAreAllowed) {
    const std::string pipe = folder.file("pipe.tree");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::vector<std::string> tokens = defaultDesignTokens();
    tokens[0] = "321";
    const std::string text = designText(tokens, " ", "\n", "nowhere/bark.jpg", "nowhere/leaf.jpg");
    // Opening a FIFO for writing waits for a reader, so the writer needs its own thread.
    // std::launch::async matters: a deferred task would start only at get(), after a read that
    // waits for it.
    auto writer = std::async(std::launch::async, [&] { writeBytes(pipe, text); });
    EXPECT_TRUE(readParameterFile(pipe, *model, curves, prompts, DesignSource::FileOrPipe));
    writer.get();
    EXPECT_EQ(model->appliedParams.treeAge, 321);
    EXPECT_EQ(prompts.errors.size(), 2u);  // the two images only
}

// As editors do, a save through a link writes its target, even one that does
// not exist yet, and leaves the link a link.
TEST_F(ParameterFileTest, SaveThroughALinkWritesItsTarget) {
    std::filesystem::create_directory(folder.file("designs"));
    const std::string link = folder.file("oak.tree");
    const std::string target = folder.file("designs/oak.tree");
    // The relative target counts from the link's folder, not from the working directory.
    ASSERT_EQ(symlink("designs/oak.tree", link.c_str()), 0);
    std::ostringstream expected;
    ASSERT_TRUE(writeParameters(expected, model->appliedParams, curves, nullptr));
    // The first pass finds no target and creates it; the second overwrites the file the first one
    // made.
    for (const char* state : {"dangling", "existing"}) {
        SCOPED_TRACE(state);
        EXPECT_TRUE(writeParameterFile(link, *model, curves, prompts));
        EXPECT_TRUE(prompts.errors.empty()) << prompts.errors.front();
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(readBytes(target), expected.str());
        // The link and the designs folder; a temporary next to the link would make three.
        EXPECT_EQ(folder.entryCount(), 2u);
    }
    // A link into a folder that is not there names no file that can be made.
    const std::string broken = folder.file("broken.tree");
    ASSERT_EQ(symlink("missing/oak.tree", broken.c_str()), 0);
    EXPECT_FALSE(writeParameterFile(broken, *model, curves, prompts));
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0], "Cannot open file: \"" + broken + "\" (No such file or directory)");
    EXPECT_TRUE(std::filesystem::is_symlink(broken));
}

// A folder that takes no new file still lets its writable files be saved over.
TEST_F(ParameterFileTest, SaveOverAWritableFileInAClosedFolder) {
    const std::string path = folder.file("oak.tree");
    writeBytes(path, "old contents");
    chmod(path.c_str(), 0666);
    // Unless the test runs as root, no file can be created here now, so there can be no temporary
    // to rename and the save must write into the existing file.
    chmod(folder.path().c_str(), 0555);
    const bool saved = writeParameterFile(path, *model, curves, prompts);
    // Restored before any check, so that the temporary folder can be emptied again even when a
    // check ends the test.
    chmod(folder.path().c_str(), 0755);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(prompts.errors.empty()) << prompts.errors.front();
    std::ostringstream expected;
    ASSERT_TRUE(writeParameters(expected, model->appliedParams, curves, nullptr));
    EXPECT_EQ(readBytes(path), expected.str());
    EXPECT_EQ(folder.entryCount(), 1u);
}

// Whatever byte a save stops at, the file already there still reads as the
// design it held, and nothing else is left in the folder.
TEST_F(ParameterFileTest, InterruptedSaveKeepsTheOldFile) {
    const std::string path = folder.file("oak.tree");
    ASSERT_TRUE(writeParameterFile(path, *model, curves, prompts));
    const std::string old = readBytes(path);
    // Differs from the usual 0644, so that the check at the end can tell a kept mode from a
    // default one.
    chmod(path.c_str(), 0640);

    curves[0].gravelius = {{0, 0.9}, {1, 0.1}};
    std::ostringstream text;
    ASSERT_TRUE(writeParameters(text, model->appliedParams, curves, nullptr));
    const std::string next = text.str();
    // If both texts were equal, a replaced file would look like a kept one.
    ASSERT_NE(next, old);

    // The stops run from before the first byte to after the last: at next.size() the whole text is
    // written, yet the save still counts as failed and the old file must be in place.
    for (std::size_t stop : {std::size_t{0}, std::size_t{1}, std::size_t{40}, next.size() / 2, next.size() - 1,
                             next.size()}) {
        SCOPED_TRACE(stop);
        std::string reason;
        EXPECT_EQ(writeFileAtomically(path, next, &reason, stop), AtomicWriteResult::WriteFailed);
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(readBytes(path), old);
        EXPECT_EQ(folder.entryCount(), 1u);
        auto reread = std::make_unique<TreeModel>();
        CurvePairs rereadCurves;
        EXPECT_TRUE(readParameterFile(path, *reread, rereadCurves, prompts));
        // 0.5 is the first value of the old curve; the new text has 0.9 there.
        EXPECT_EQ(rereadCurves[0].gravelius[0].y, 0.5);
    }

    // Uninterrupted, the new file replaces the old and keeps its mode.
    EXPECT_EQ(writeFileAtomically(path, next), AtomicWriteResult::Written);
    EXPECT_EQ(readBytes(path), next);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(folder.entryCount(), 1u);
}

}  // namespace
}  // namespace fernwick
