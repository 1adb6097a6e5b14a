// The temporaries a signal removes, and their names beside any legal target.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>

#include "TempFolder.h"
#include "safewrite/FileNames.h"
#include "safewrite/SpoolFile.h"
#include "safewrite/TemporaryFiles.h"

namespace fernwick {
namespace {

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

TEST(TemporaryFiles, RemoveAllTakesWhatIsRememberedAndNothingElse) {
    TempFolder folder;
    const std::string kept = folder.file("kept"), gone = folder.file("gone"), scoped = folder.file("scoped");
    for (const std::string& path : {kept, gone, scoped}) std::ofstream(path) << "x";
    const int slot = TemporaryFiles::remember(kept.c_str());
    TemporaryFiles::forget(slot);
    const int goneSlot = TemporaryFiles::remember(gone.c_str());
    ASSERT_GE(goneSlot, 0);
    { const RememberedTemporary forgottenAtScopeEnd(scoped.c_str()); }
    TemporaryFiles::removeAll();
    TemporaryFiles::forget(goneSlot);
    EXPECT_TRUE(exists(kept));
    EXPECT_FALSE(exists(gone));
    EXPECT_TRUE(exists(scoped));
}

// A spool is written for as long as a forest is built: a signal must find it.
TEST(TemporaryFiles, AnOpenSpoolIsRemembered) {
    TempFolder folder;
    SpoolFile spool;
    std::string error;
    ASSERT_TRUE(spool.open(folder.file("f.glb"), &error)) << error;
    spool.append("data", 4);
    ASSERT_EQ(folder.entryCount(), 1u);
    TemporaryFiles::removeAll();
    EXPECT_EQ(folder.entryCount(), 0u);
    EXPECT_FALSE(spool.commit(&error));
    EXPECT_FALSE(exists(folder.file("f.glb")));
}

// Names up to the limit of 255 bytes get a temporary within it, in the same folder.
TEST(TemporaryFiles, TemporaryNamesFitBesideTheLongestName) {
    for (std::size_t length : {1u, 100u, 248u, 255u}) {
        for (const std::string suffix : {".", ".old."}) {
            const std::string name(length, 'n');
            const std::string pattern = tempPatternBeside("some/folder/" + name, suffix);
            SCOPED_TRACE(std::to_string(length) + suffix);
            EXPECT_EQ(pattern.compare(0, 13, "some/folder/."), 0);
            EXPECT_LE(pattern.size() - 12, 255u);
            const std::string end = suffix + TemporaryFiles::nameTag() + "XXXXXX";
            EXPECT_EQ(pattern.substr(pattern.size() - end.size()), end);
        }
    }
}

}  // namespace
}  // namespace fernwick
