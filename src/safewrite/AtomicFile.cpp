#include "safewrite/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "safewrite/FileNames.h"
#include "safewrite/TemporaryFiles.h"

namespace fernwick {

namespace {

constexpr std::size_t kNoFailure = static_cast<std::size_t>(-1);
constexpr int kMaxLinkHops = 40;  // as the kernel allows before ELOOP

}  // namespace

// Saving through a symbolic link writes the file it points to, as editors
// do, and creates it when the link dangles.
bool resolveTarget(const std::string& path, std::string& target) {
    target = path;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    if (stat(path.c_str(), &info) == 0) {
        // A link to a pipe (/dev/stdout) names no path; it is written through.
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved)) target = resolved;
        return true;
    }
    if (errno != ENOENT) return false;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        char buffer[PATH_MAX];
        const ssize_t n = readlink(target.c_str(), buffer, sizeof buffer - 1);
        if (n <= 0) return false;
        const std::string link(buffer, static_cast<std::size_t>(n));
        target = link[0] == '/' ? link : folderPart(target) + link;
    }
    errno = ELOOP;
    return false;
}

int replaceRefusal(const std::string& target) {
    struct stat info;
    if (stat(target.c_str(), &info) != 0) return 0;
    if (S_ISDIR(info.st_mode)) return EISDIR;
    if (access(target.c_str(), W_OK) != 0) return errno;
    if (S_ISREG(info.st_mode) && (info.st_mode & 0222) == 0) return EACCES;
    return 0;
}

namespace {

mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

void setReason(std::string* reason, int error) {
    if (reason) *reason = std::strerror(error);
}

// Writes all of data to fd; 0, or the error that stopped it. written says
// how far it got, even then.
int writeAll(int fd, const std::string& data, std::size_t failAfterBytes, std::size_t& written) {
    written = 0;
    while (written < data.size()) {
        std::size_t chunk = data.size() - written;
        if (failAfterBytes != kNoFailure) {
            if (written >= failAfterBytes) return EIO;
            if (chunk > failAfterBytes - written) chunk = failAfterBytes - written;
        }
        const ssize_t n = write(fd, data.data() + written, chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        written += static_cast<std::size_t>(n);
    }
    if (failAfterBytes != kNoFailure && failAfterBytes <= data.size()) return EIO;
    return 0;
}

AtomicWriteResult writeInPlace(const std::string& target, bool regularFile, const std::string& data,
                               std::string* reason, std::size_t failAfterBytes) {
    // Read access lets the C library stand in for a file system that cannot
    // reserve space itself; a file the user may only write still opens. A
    // pipe is opened for writing alone, so that it waits for its reader.
    int fd = regularFile ? open(target.c_str(), O_RDWR | O_CLOEXEC) : -1;
    if (fd < 0) fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        setReason(reason, errno);
        return AtomicWriteResult::CannotOpen;
    }
    auto fail = [&](int error, AtomicWriteResult result) {
        close(fd);
        setReason(reason, error);
        return result;
    };
    struct stat info;
    if (fstat(fd, &info) != 0) return fail(errno, AtomicWriteResult::WriteFailed);
    const bool regular = S_ISREG(info.st_mode);
    // Reserving first means a full disk refuses the save before a byte of the
    // old file is touched; a failed reservation may have grown the file.
    if (regular && !data.empty()) {
        const int error = posix_fallocate(fd, 0, static_cast<off_t>(data.size()));
        if (error != 0) {
            if (ftruncate(fd, info.st_size) != 0) return fail(error, AtomicWriteResult::WriteFailedPartly);
            return fail(error, AtomicWriteResult::WriteFailed);
        }
    }
    std::size_t written = 0;
    if (const int error = writeAll(fd, data, failAfterBytes, written)) {
        if (written == 0 && (!regular || ftruncate(fd, info.st_size) == 0))
            return fail(error, AtomicWriteResult::WriteFailed);
        return fail(error, AtomicWriteResult::WriteFailedPartly);
    }
    if (regular && (ftruncate(fd, static_cast<off_t>(data.size())) != 0 || fsync(fd) != 0))
        return fail(errno, AtomicWriteResult::WriteFailedPartly);
    if (close(fd) != 0) {
        setReason(reason, errno);
        return AtomicWriteResult::WriteFailedPartly;
    }
    return AtomicWriteResult::Written;
}

}  // namespace

AtomicWriteResult writeFileAtomically(const std::string& path, const std::string& data,
                                      std::string* reason, std::size_t failAfterBytes) {
    std::string target;
    if (!resolveTarget(path, target)) {
        setReason(reason, errno);
        return AtomicWriteResult::CannotOpen;
    }
    const std::string folder = folderPart(target);
    const std::string name = target.substr(folder.size());
    if (name.empty()) {
        setReason(reason, EISDIR);
        return AtomicWriteResult::CannotOpen;
    }

    // The rename would replace what opening for writing refuses: a folder,
    // or a file the user may not write (one kept read-only, for instance).
    if (const int refusal = replaceRefusal(target)) {
        setReason(reason, refusal);
        return AtomicWriteResult::CannotOpen;
    }
    struct stat existing;
    const bool fileExists = stat(target.c_str(), &existing) == 0;
    if (fileExists) {
        // A device or a pipe (/dev/stdout, say) must not be renamed over.
        if (!S_ISREG(existing.st_mode)) return writeInPlace(target, false, data, reason, failAfterBytes);
    }

    std::string temp;
    int slot = -1;
    const int fd = TemporaryFiles::create(target, ".", temp, slot);
    // Forgotten on every way out, after the file is unlinked or renamed.
    const RememberedTemporary remembered(slot);
    if (fd < 0) {
        // A folder we may not add to can still hold a file we may write.
        if (fileExists) return writeInPlace(target, true, data, reason, failAfterBytes);
        setReason(reason, errno);
        return AtomicWriteResult::CannotOpen;
    }

    auto fail = [&](int error) {
        close(fd);
        unlink(temp.c_str());
        setReason(reason, error);
        return AtomicWriteResult::WriteFailed;
    };

    // mkstemp makes the file private; keep the old file's mode, or the usual one.
    const mode_t mode = fileExists ? (existing.st_mode & 07777) : newFileMode();
    if (fchmod(fd, mode) != 0) return fail(errno);

    std::size_t written = 0;
    if (const int error = writeAll(fd, data, failAfterBytes, written)) return fail(error);
    if (fsync(fd) != 0) return fail(errno);
    if (close(fd) != 0) {
        const int error = errno;
        unlink(temp.c_str());
        setReason(reason, error);
        return AtomicWriteResult::WriteFailed;
    }
    if (rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        unlink(temp.c_str());
        setReason(reason, error);
        return AtomicWriteResult::WriteFailed;
    }
    // The rename itself is durable only once the folder is flushed.
    const int dirFd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return AtomicWriteResult::Written;
}

}  // namespace fernwick
