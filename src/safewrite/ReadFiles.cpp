/*
 * Keeps one process-wide set of device and inode pairs behind a mutex: note adds to it, and
 * contains looks up the file a path leads to.
 */
#include "safewrite/ReadFiles.h"

#include <sys/stat.h>

#include <mutex>
#include <set>
#include <utility>

namespace fernwick {

namespace {

std::mutex g_mutex;
std::set<std::pair<dev_t, ino_t>> g_files;

}  // namespace

void ReadFiles::note(dev_t device, ino_t inode) {
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_files.emplace(device, inode);
}

bool ReadFiles::contains(const std::string& path) {
    struct stat info;
    // A path that cannot be examined, such as one not there yet, counts as not read.
    if (stat(path.c_str(), &info) != 0) return false;
    const std::lock_guard<std::mutex> lock(g_mutex);
    return g_files.count({info.st_dev, info.st_ino}) != 0;
}

}  // namespace fernwick
