/*
 * Replaces a file's content so that a reader finds either the old bytes or the new ones. The data
 * goes to a temporary file in the target's folder, which gets the right mode, is flushed and
 * closed, and only then is renamed over the target. Targets that are not regular files, and
 * existing files in folders where no temporary can be made, are overwritten in place instead,
 * without that guarantee. Failures come back as a result code, with the system's text in the
 * optional reason.
 */
#include "files/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace fernwick {

namespace {

// The mask can only be read by setting it, so it is set to 0 and put back at once. A mask of 022
// gives 0644.
mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

void setReason(std::string* reason, int error) {
    if (reason) *reason = std::strerror(error);
}

// The target must already exist, as there is no O_CREAT. Opening truncates it, so the earlier
// content is gone before the first byte is written.
AtomicWriteResult writeInPlace(const std::string& target, const std::string& data, std::string* reason) {
    const int fd = open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        setReason(reason, errno);
        return AtomicWriteResult::CannotOpen;
    }
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno, so EIO stands in for it and the loop cannot spin.
        if (n <= 0) {
            setReason(reason, n < 0 ? errno : EIO);
            close(fd);
            return AtomicWriteResult::WriteFailed;
        }
        written += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close.
    if (close(fd) != 0) {
        setReason(reason, errno);
        return AtomicWriteResult::WriteFailed;
    }
    return AtomicWriteResult::Written;
}

}  // namespace

// A rename over a symbolic link would replace the link itself, so the file it leads to becomes the
// target. If the link cannot be resolved, the path is used unchanged.
std::string resolveTarget(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved)) return resolved;
    }
    return path;
}

AtomicWriteResult writeFileAtomically(const std::string& path, const std::string& data,
                                      std::string* reason, std::size_t failAfterBytes) {
    const std::string target = resolveTarget(path);
    // The folder keeps its slash, so "a/b.txt" splits into "a/" and "b.txt", and "/b.txt" gives
    // "/" rather than an empty folder.
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // An empty path or one ending in a slash names no file.
    if (name.empty()) {
        setReason(reason, EISDIR);
        return AtomicWriteResult::CannotOpen;
    }

    // The rename would replace what opening for writing refuses: a folder,
    // or a file the user may not write (one kept read-only, for instance).
    struct stat existing;
    const bool fileExists = stat(target.c_str(), &existing) == 0;
    if (fileExists) {
        if (S_ISDIR(existing.st_mode)) {
            setReason(reason, EISDIR);
            return AtomicWriteResult::CannotOpen;
        }
        if (access(target.c_str(), W_OK) != 0) {
            setReason(reason, errno);
            return AtomicWriteResult::CannotOpen;
        }
        // A device or a pipe (/dev/stdout, say) must not be renamed over.
        if (!S_ISREG(existing.st_mode)) return writeInPlace(target, data, reason);
    }

    // The temporary sits beside the target because rename works only within one file system.
    std::string pattern = folder + (folder.back() == '/' ? "" : "/") + "." + name + ".XXXXXX";
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        // A folder we may not add to can still hold a file we may write.
        if (fileExists) return writeInPlace(target, data, reason);
        setReason(reason, errno);
        return AtomicWriteResult::CannotOpen;
    }

    // The error is passed by value, so errno is read before close and unlink can change it.
    auto fail = [&](int error) {
        close(fd);
        unlink(temp.data());
        setReason(reason, error);
        return AtomicWriteResult::WriteFailed;
    };

    // mkstemp makes the file private; keep the old file's mode, or the usual one.
    struct stat old;
    const mode_t mode = stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : newFileMode();
    if (fchmod(fd, mode) != 0) return fail(errno);

    std::size_t written = 0;
    while (written < data.size()) {
        std::size_t chunk = data.size() - written;
        if (failAfterBytes != static_cast<std::size_t>(-1)) {
            // With a limit of 10 and 25 bytes of data, the first chunk is cut to 10 and the next
            // pass fails here. The value -1 means no limit.
            if (written >= failAfterBytes) return fail(EIO);
            if (chunk > failAfterBytes - written) chunk = failAfterBytes - written;
        }
        const ssize_t n = write(fd, data.data() + written, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        written += static_cast<std::size_t>(n);
    }
    // A limit equal to the data's size, or 0 with empty data, ends the loop without reaching the
    // check inside it.
    if (failAfterBytes != static_cast<std::size_t>(-1) && failAfterBytes <= data.size()) return fail(EIO);
    // The data must be on disk before the rename, or a crash could leave the name on an incomplete
    // file.
    if (fsync(fd) != 0) return fail(errno);
    if (close(fd) != 0) {
        // The fail helper is not used here because it would close the descriptor a second time.
        const int error = errno;
        unlink(temp.data());
        setReason(reason, error);
        return AtomicWriteResult::WriteFailed;
    }
    if (rename(temp.data(), target.c_str()) != 0) {
        const int error = errno;
        unlink(temp.data());
        setReason(reason, error);
        return AtomicWriteResult::WriteFailed;
    }
    // The rename itself is durable only once the folder is flushed.
    const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    // The new file is already in place, so a failure to open or flush the folder does not change
    // the result.
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return AtomicWriteResult::Written;
}

}  // namespace fernwick
