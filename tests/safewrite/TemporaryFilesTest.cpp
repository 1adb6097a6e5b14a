// The temporaries a signal removes, and their names beside any legal target.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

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
    { const RememberedTemporary forgottenAtScopeEnd(TemporaryFiles::remember(scoped.c_str())); }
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

// A frame sequence holds a temporary per frame until the last is drawn.
TEST(TemporaryFiles, EveryOneOfThousandsIsRemovedOnASignal) {
    TempFolder folder;
    std::vector<int> slots;
    for (int i = 0; i < 3000; ++i) {
        const std::string path = folder.file(".f" + std::to_string(i) + ".png");
        std::ofstream(path) << "x";
        slots.push_back(TemporaryFiles::remember(path.c_str()));
        ASSERT_GE(slots.back(), 0) << i;
    }
    TemporaryFiles::removeAll();
    for (int slot : slots) TemporaryFiles::forget(slot);
    EXPECT_EQ(folder.entryCount(), 0u);
}

// A signal during a set's replacement ends the program only once the set is whole.
TEST(TemporaryFiles, ASignalWaitsForTheSetBeingReplaced) {
    TempFolder folder;
    const std::string marker = folder.file("after the signal");
    EXPECT_EXIT(
        {
            removeTemporariesOnSignals();
            {
                const SignalsDeferred deferred;
                raise(SIGUSR1);
                std::ofstream(marker) << "still running";
            }
            _exit(0);
        },
        ::testing::KilledBySignal(SIGUSR1), "");
    EXPECT_TRUE(exists(marker));
}

// Only our own kind of name, of a process that is gone, from before this run.
TEST(TemporaryFiles, AStaleTemporaryOfAKilledRunIsRemoved) {
    TempFolder folder;
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone), alive = std::to_string(getppid());
    struct Case {
        std::string name;
        bool old, removed;
    } cases[] = {
        {".f.glb.fernwick-" + dead + "-abcdef", true, true},
        {".f.glb.old.fernwick-" + dead + "-abcdef", true, true},
        {".f.glb.fernwick-" + dead + "-abcdef", false, false},
        {".f.glb.fernwick-" + alive + "-abcdef", true, false},
        {".f.glb.fernwick-" + dead + "-abcdefg", true, false},
        {"f.glb.fernwick-" + dead + "-abcdef", true, false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name + (c.old ? " old" : " new"));
        TempFolder each;
        const std::string path = each.file(c.name);
        std::ofstream(path) << "x";
        if (c.old) {
            const struct timeval times[2] = {{1, 0}, {1, 0}};
            ASSERT_EQ(utimes(path.c_str(), times), 0);
        }
        TemporaryFiles::removeStale(each.path() + "/");
        EXPECT_EQ(exists(path), !c.removed);
    }
}

}  // namespace
}  // namespace fernwick
