// Saving over a design on a disk that is full and takes no new file: the
// save has to write in place, and must not lose the old design doing so.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sstream>

#include "ScriptedPrompts.h"
#include "TempFolder.h"
#include "safewrite/AtomicFile.h"
#include "designfiles/ParameterFile.h"
#include "model/DefaultParameters.h"

namespace fernwick {
namespace {

constexpr int kNoPrivateMount = 3;

std::string designBytes(const TreeModel& model, const CurvePairs& curves) {
    std::ostringstream out;
    writeParameters(out, model.appliedParams, curves, nullptr);
    return out.str();
}

// Fills what is left of the file system holding path.
void fill(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    const std::string block(4096, 'f');
    while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
    }
    if (fd >= 0) close(fd);
}

bool writeText(const char* path, const std::string& text) {
    const int fd = open(path, O_WRONLY);
    const bool ok = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) close(fd);
    return ok;
}

// A mount table of this process's own. Without the right to make one, a
// user namespace of its own grants it (where the system allows those).
bool privateMounts() {
    if (unshare(CLONE_NEWNS) != 0) {
        const std::string uid = std::to_string(geteuid()), gid = std::to_string(getegid());
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !writeText("/proc/self/setgroups", "deny") ||
            !writeText("/proc/self/uid_map", "0 " + uid + " 1") || !writeText("/proc/self/gid_map", "0 " + gid + " 1"))
            return false;
    }
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Runs in a child with its own mount table, so the small file system is
// seen by nothing else and goes away with it. The result is what went wrong.
std::string saveOnAFullDisk(const std::string& mountPoint) {
    // Four pages, and inodes for the folder and two files only.
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=16k,nr_inodes=3") != 0)
        return std::string("mount: ") + std::strerror(errno);
    auto model = std::make_unique<TreeModel>();
    CurvePairs curves;
    setDefaultDesign(model->appliedParams, curves);
    const std::string path = mountPoint + "/oak.tree";
    const std::string old = designBytes(*model, curves);
    writeBytes(path, old);
    fill(mountPoint + "/filler");

    std::string wrong;
    auto check = [&wrong](bool ok, const std::string& what) {
        if (!ok) wrong += what + "\n";
    };
    ScriptedPrompts prompts;
    // Larger than the page the old file has: the reservation fails.
    for (int i = 1; i < 400; ++i) curves[0].gravelius.insert(curves[0].gravelius.end() - 1, {i / 400.0, 0.5});
    check(designBytes(*model, curves).size() > 4096, "the large design fits in one page");
    check(!writeParameterFile(path, *model, curves, prompts), "the large design was saved");
    check(readBytes(path) == old, "the old design was changed: " + std::to_string(readBytes(path).size()) + " bytes");
    check(prompts.errors.size() == 1 && prompts.errors[0].find("(No space left on device). Any earlier file is "
                                                               "unchanged.") != std::string::npos,
          "message: " + (prompts.errors.empty() ? std::string() : prompts.errors[0]));

    // Interrupted after the reservation, the old file is gone: said so.
    setDefaultDesign(model->appliedParams, curves);
    model->appliedParams.treeAge = 7;
    const std::string next = designBytes(*model, curves);
    std::string reason;
    check(writeFileAtomically(path, next, &reason, 10) == AtomicWriteResult::WriteFailedPartly,
          "an interrupted write in place was not reported as partly done");

    // What fits is written in place, exactly, and nothing is left beside it.
    model->appliedParams.treeAge = 12;
    prompts.errors.clear();
    check(writeParameterFile(path, *model, curves, prompts), "the small design was not saved");
    check(readBytes(path) == designBytes(*model, curves), "the small design was not written exactly");
    return wrong;
}

TEST(FullDiskSave, OldDesignSurvivesAndTheMessageIsTrue) {
    TempFolder folder;
    const std::string mountPoint = folder.file("disk");
    ASSERT_EQ(mkdir(mountPoint.c_str(), 0755), 0);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(report[0]);
        if (!privateMounts()) {
            const std::string why = std::strerror(errno);
            (void)!write(report[1], why.data(), why.size());
            _exit(kNoPrivateMount);
        }
        const std::string wrong = saveOnAFullDisk(mountPoint);
        (void)!write(report[1], wrong.data(), wrong.size());
        _exit(wrong.empty() ? 0 : 1);
    }
    close(report[1]);
    std::string said;
    char chunk[512];
    for (ssize_t n; (n = read(report[0], chunk, sizeof chunk)) > 0;) said.append(chunk, static_cast<std::size_t>(n));
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child did not finish: " << said;
    if (WEXITSTATUS(status) == kNoPrivateMount)
        GTEST_SKIP() << "no private mount namespace to make a small full disk in: " << said;
    EXPECT_EQ(WEXITSTATUS(status), 0) << said;
    EXPECT_EQ(said, "");
}

}  // namespace
}  // namespace fernwick
