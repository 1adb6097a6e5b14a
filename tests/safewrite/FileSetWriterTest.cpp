// A set of files is written whole or not at all: whatever step fails, the
// earlier set is left as it was and no new file or temporary stays.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>

#include "TempFolder.h"
#include "safewrite/FileSetWriter.h"
#include "safewrite/ReadFiles.h"

namespace fernwick {
namespace {

// Six runs, each in a fresh folder: a write or a replacement fails at step 0, 1 or 2. The hardest
// one is a replacement failing at step 2. A set that replaces in the order of adding has by then
// put new bytes into both old files and has to bring the old ones back.
TEST(FileSetWriter, AFailureAtAnyStepLeavesTheOldSetWholeAndNothingNew) {
    // Two files of an old set, and a third the new set adds.
    const char* names[] = {"tree.mtl", "tree.obj", "tree_leaf.png"};
    for (bool failReplace : {false, true}) {
        for (size_t step = 0; step < 3; ++step) {
            SCOPED_TRACE(std::string(failReplace ? "replace " : "write ") + std::to_string(step));
            TempFolder folder;
            writeBytes(folder.file("tree.mtl"), "old mtl");
            writeBytes(folder.file("tree.obj"), "old obj");
            FileSetWriter set;
            // The order of add() gives the step numbers: the message of step 1 is expected to name
            // tree.obj, the second file added.
            for (const char* name : names) set.add(folder.file(name), std::string("new ") + name);
            if (failReplace) {
                set.failReplace(step);
            } else {
                set.failWrite(step);
            }
            std::string error;
            EXPECT_FALSE(set.commit(&error));
            EXPECT_NE(error.find(names[step]), std::string::npos) << error;
            EXPECT_EQ(readBytes(folder.file("tree.mtl")), "old mtl");
            EXPECT_EQ(readBytes(folder.file("tree.obj")), "old obj");
            // Counting entries finds leftovers whose names the test can't know. Only the two old
            // files may be there, so tree_leaf.png or one forgotten temporary would make it 3.
            EXPECT_EQ(folder.entryCount(), 2u) << "a new file or a temporary was left";
        }
    }
}

TEST(FileSetWriter, ACompleteSetReplacesEveryFileAndKeepsItsMode) {
    TempFolder folder;
    writeBytes(folder.file("a.obj"), "old");
    // The mode is set by hand so that the test doesn't rest on the umask. A replacement created
    // with 0666 under the common umask 022 would come out as 0644 and fail the last check.
    ASSERT_EQ(chmod(folder.file("a.obj").c_str(), 0640), 0);
    FileSetWriter set;
    set.add(folder.file("a.obj"), "new obj");
    set.add(folder.file("a.png"), "new png");
    std::string error;
    ASSERT_TRUE(set.commit(&error)) << error;
    EXPECT_EQ(readBytes(folder.file("a.obj")), "new obj");
    EXPECT_EQ(readBytes(folder.file("a.png")), "new png");
    EXPECT_EQ(folder.entryCount(), 2u);
    struct stat info;
    ASSERT_EQ(stat(folder.file("a.obj").c_str(), &info), 0);
    // st_mode also holds the file type, so a regular file with this mode reads 0100640. The mask
    // leaves the permission bits alone.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(FileSetWriter, ASetWaitsWhileAnotherIsReplacingFilesInItsFolder) {
    TempFolder folder;
    writeBytes(folder.file("tree.gltf"), "old gltf");
    writeBytes(folder.file("tree.bin"), "old bin");
    // The test plays the other writer itself. An flock lock belongs to the open file description,
    // not to the process, so this descriptor shuts out one that is opened separately, even in the
    // same process.
    const int other = open(folder.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    std::future<bool> done = std::async(std::launch::async, [&] {
        FileSetWriter set;
        set.add(folder.file("tree.gltf"), "new gltf");
        set.add(folder.file("tree.bin"), "new bin");
        return set.commit(nullptr);
    });
    // A timeout is the expected result here: the commit is still waiting after 300 ms. The two
    // reads that follow show that it waits before it touches a file, not halfway through.
    EXPECT_EQ(done.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    EXPECT_EQ(readBytes(folder.file("tree.gltf")), "old gltf");
    EXPECT_EQ(readBytes(folder.file("tree.bin")), "old bin");
    // Closing the only descriptor gives the lock up. This has to come before done.get(), which
    // would otherwise wait for a commit that can't go on.
    close(other);
    EXPECT_TRUE(done.get());
    EXPECT_EQ(readBytes(folder.file("tree.gltf")), "new gltf");
    EXPECT_EQ(readBytes(folder.file("tree.bin")), "new bin");
}

// The other side of the wait: whoever takes the folder's lock while a set
// is being replaced finds it all old or all new, never half of each.
TEST(FileSetWriter, TheFolderStaysLockedUntilEveryFileIsReplaced) {
    TempFolder folder;
    // Many files stretch the replacement, which gives the watching thread more chances to catch a
    // folder that is unlocked too early.
    const int files = 100;
    auto name = [&](int i) { return folder.file("part" + std::to_string(i) + ".bin"); };
    for (int i = 0; i < files; ++i) writeBytes(name(i), "old");
    FileSetWriter set;
    for (int i = 0; i < files; ++i) set.add(name(i), "new");
    // Declared before the future, so it outlives it: the future's destructor waits for the thread,
    // which still reads this flag.
    std::atomic<bool> finished{false};
    std::future<int> halfSeen = std::async(std::launch::async, [&] {
        const int fd = open(folder.path().c_str(), O_RDONLY | O_DIRECTORY);
        int mixed = 0;
        while (fd >= 0 && !finished) {
            // The attempt doesn't block. While the set holds the lock the loop comes round again,
            // and so looks at finished each time.
            if (flock(fd, LOCK_EX | LOCK_NB) != 0) continue;
            // The first and the last file differ only while the set is partly replaced. The
            // comparison adds 1 for each such sight.
            mixed += readBytes(name(0)) != readBytes(name(files - 1));
            flock(fd, LOCK_UN);
        }
        if (fd >= 0) close(fd);
        // A folder that couldn't be opened gives -1, so the test fails instead of passing without
        // having watched anything.
        return fd < 0 ? -1 : mixed;
    });
    // EXPECT and not ASSERT: leaving the test here would keep finished false, and the future's
    // destructor would wait for a loop that never ends.
    EXPECT_TRUE(set.commit(nullptr));
    finished = true;
    EXPECT_EQ(halfSeen.get(), 0);
    EXPECT_EQ(readBytes(name(files - 1)), "new");
}

TEST(FileSetWriter, AGivenTemporaryBecomesItsTargetOrIsRemoved) {
    for (bool commit : {true, false}) {
        TempFolder folder;
        writeBytes(folder.file(".woods.bin.part"), "arrays");
        {
            // The set lives only in this inner block. The count below is taken after its
            // destructor has run, which is what has to remove a temporary that was never
            // committed.
            FileSetWriter set;
            set.addFile(folder.file("woods.bin"), folder.file(".woods.bin.part"));
            if (commit) {
                ASSERT_TRUE(set.commit(nullptr));
            }
        }
        EXPECT_EQ(folder.entryCount(), commit ? 1u : 0u);
        if (commit) {
            EXPECT_EQ(readBytes(folder.file("woods.bin")), "arrays");
        }
    }
}

// A file beside the main one replaces only what the old main file names,
// and never a file this run has read.
TEST(FileSetWriter, ASideFileReplacesOnlyWhatTheOldMainFileNames) {
    struct Case {
        const char* name;
        // exists puts an old side file in the folder, owned lists it in setMain() as named by the
        // old main file, and read notes it in ReadFiles. A side file that doesn't exist yet needs
        // no owner, as the first case shows.
        bool exists, owned, read, replaced;
    } cases[] = {
        {"new", false, false, false, true},
        {"owned", true, true, false, true},
        {"foreign", true, false, false, false},
        {"read", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string main = folder.file("m.gltf"), side = folder.file("m.bin");
        writeBytes(main, "old main");
        if (c.exists) writeBytes(side, "old side");
        if (c.read) {
            struct stat info;
            ASSERT_EQ(stat(side.c_str(), &info), 0);
            // The file is noted by device and inode, not by its path.
            ReadFiles::note(info.st_dev, info.st_ino);
        }
        FileSetWriter set;
        set.setMain(main, c.owned ? std::vector<std::string>{side} : std::vector<std::string>{});
        set.add(main, "new main");
        set.add(side, "new side");
        std::string error;
        // The set stands or falls as one: where the side file is refused, the main file must keep
        // its old bytes too, although nothing forbids replacing it.
        EXPECT_EQ(set.commit(&error), c.replaced) << error;
        EXPECT_EQ(readBytes(main), c.replaced ? "new main" : "old main");
        EXPECT_EQ(readBytes(side), c.replaced ? "new side" : "old side");
        if (!c.replaced) {
            EXPECT_NE(error.find("will not replace " + side), std::string::npos) << error;
        }
        // Two entries in every case: either the new side file has joined the main one, or both old
        // files are still there and no temporary is.
        EXPECT_EQ(folder.entryCount(), 2u);
    }
}

}  // namespace
}  // namespace fernwick
