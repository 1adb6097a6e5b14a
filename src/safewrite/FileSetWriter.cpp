#include "safewrite/FileSetWriter.h"

#include "safewrite/AtomicFile.h"
#include "safewrite/FileNames.h"
#include "safewrite/ReadFiles.h"
#include "safewrite/TemporaryFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace fernwick {

namespace {

// A new, private file beside path holding data, flushed to disk; its name
// in temp. errno-style code on failure, the file gone.
int writeTemp(const std::string& path, const std::string& data, mode_t mode, bool injectFailure,
              std::string& temp, int& slot) {
    std::string pattern;
    const int fd = TemporaryFiles::create(path, ".", pattern, slot);
    if (fd < 0) return errno;
    auto fail = [&](int error) {
        close(fd);
        unlink(pattern.c_str());
        TemporaryFiles::forget(slot);
        slot = -1;
        return error;
    };
    if (fchmod(fd, mode) != 0) return fail(errno);
    size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(n < 0 ? errno : EIO);
        written += static_cast<size_t>(n);
    }
    if (injectFailure) return fail(EIO);
    if (fsync(fd) != 0) return fail(errno);
    if (close(fd) != 0) {
        const int error = errno;
        unlink(pattern.c_str());
        TemporaryFiles::forget(slot);
        slot = -1;
        return error;
    }
    temp = pattern;
    return 0;
}

// The old content under a name of its own: a hard link where the file
// system has them, else a copy.
int keepOld(const std::string& path, mode_t mode, std::string& backup, int& slot) {
    std::string pattern;
    const int fd = TemporaryFiles::create(path, ".old.", pattern, slot);
    if (fd < 0) return errno;
    close(fd);
    unlink(pattern.c_str());
    if (link(path.c_str(), pattern.c_str()) == 0) {
        backup = pattern;
        return 0;
    }
    TemporaryFiles::forget(slot);
    slot = -1;
    const int in = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    std::string data;
    char chunk[65536];
    for (;;) {
        const ssize_t n = read(in, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            close(in);
            return error;
        }
        if (n == 0) break;
        data.append(chunk, static_cast<size_t>(n));
    }
    close(in);
    return writeTemp(path + ".old", data, mode, false, backup, slot);
}

// A path that is still a link after resolveTarget could not be traced to a file name, and renaming
// over it would replace the link itself.
bool isLink(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

mode_t modeFor(const std::string& path) {
    struct stat old;
    if (stat(path.c_str(), &old) == 0) return old.st_mode & 07777;
    // The mask can only be read by setting it, so it is put back at once; a mask of 022 gives a
    // new file 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Copies the file from into the stream or device at path; errno-style code.
int copyInto(const std::string& from, const std::string& path) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    const int out = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (out < 0) {
        const int error = errno;
        close(in);
        return error;
    }
    int code = 0;
    char chunk[65536];
    for (;;) {
        const ssize_t n = read(in, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            code = n < 0 ? errno : 0;
            break;
        }
        // A pipe may take only part of a chunk, so the rest is offered again from done onwards.
        for (ssize_t done = 0; done < n && code == 0;) {
            const ssize_t w = write(out, chunk + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) code = w < 0 ? errno : EIO;
            done += w > 0 ? w : 0;
        }
        if (code) break;
    }
    close(in);
    if (close(out) != 0 && code == 0) code = errno;
    return code;
}

// Holds an exclusive lock on a folder while it lives (none when the folder
// cannot be opened: the set is written all the same).
class FolderLock {
public:
    explicit FolderLock(const std::string& folder)
        : fd_(open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        // Only an interrupted wait is retried; after another error the set goes on without the
        // lock.
        while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

}  // namespace

void FileSetWriter::addFile(const std::string& path, const std::string& temp) {
    Entry entry;
    if (!resolveTarget(path, entry.path)) {
        entry.path = path;
        entry.refusal = errno;
    }
    entry.temp = temp;
    entry.tempSlot = TemporaryFiles::remember(entry.temp.c_str());
    entry.written = true;
    entries_.push_back(std::move(entry));
}

void FileSetWriter::add(const std::string& path, std::string data) {
    Entry entry;
    // Through a link to what it names (/dev/stdout leads to whatever standard output is).
    if (!resolveTarget(path, entry.path)) {
        entry.path = path;
        entry.refusal = errno;
    }
    entry.data = std::move(data);
    entries_.push_back(std::move(entry));
}

void FileSetWriter::setMain(const std::string& path, std::vector<std::string> owned) {
    if (!resolveTarget(path, main_)) main_ = path;
    owned_.clear();
    for (const std::string& name : owned) {
        std::string target;
        if (resolveTarget(name, target)) owned_.push_back(target);
    }
}

std::string FileSetWriter::sideRefusal(const Entry& e) const {
    if (main_.empty() || e.path == main_ || access(e.path.c_str(), F_OK) != 0) return "";
    if (ReadFiles::contains(e.path)) return "will not replace " + e.path + ": the design reads it; choose another output name";
    if (std::find(owned_.begin(), owned_.end(), e.path) != owned_.end()) return "";
    return "will not replace " + e.path + ": " + main_ +
           " does not name it, so it is another set's or a file of its own; choose another output name, or remove it";
}

void FileSetWriter::rollBack() {
    // Undone whole, before a signal ends the program.
    const SignalsDeferred deferred;
    for (Entry& e : entries_) {
        if (e.replaced) {
            if (!e.backup.empty()) {
                rename(e.backup.c_str(), e.path.c_str());
                e.backup.clear();
            } else {
                unlink(e.path.c_str());
            }
        }
        if (!e.temp.empty()) unlink(e.temp.c_str());
        if (!e.backup.empty()) unlink(e.backup.c_str());
        e.temp.clear();
        e.backup.clear();
        TemporaryFiles::forget(e.tempSlot);
        TemporaryFiles::forget(e.backupSlot);
        e.tempSlot = e.backupSlot = -1;
        e.replaced = false;
    }
}

// Every check, and every new file written to its temporary: nothing replaced yet.
bool FileSetWriter::prepare(std::string& message) {
    auto fail = [&](const Entry& e, int code) {
        message = e.path + ": " + std::strerror(code);
        rollBack();
        return false;
    };
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.refusal) return fail(e, e.refusal);
        message = sideRefusal(e);
        if (!message.empty()) {
            rollBack();
            return false;
        }
        // Renaming over a file kept read-only would defeat its owner.
        if (const int refusal = replaceRefusal(e.path)) return fail(e, refusal);
        struct stat info;
        if (stat(e.path.c_str(), &info) == 0) {
            // A stream or device (standard output) is written in place, once
            // the rest of the set is.
            if (!S_ISREG(info.st_mode) || isLink(e.path)) {
                e.stream = true;
                continue;
            }
        }
        // A spool was made with the usual mode; a replaced file keeps its own.
        if (e.written) {
            if (chmod(e.temp.c_str(), modeFor(e.path)) != 0) return fail(e, errno);
            continue;
        }
        const int code = writeTemp(e.path, e.data, modeFor(e.path), i == failWrite_, e.temp, e.tempSlot);
        if (code != 0) return fail(e, code);
    }
    return true;
}

// The regular files, renamed into place; a signal waits until they are all
// new, or all old again.
bool FileSetWriter::replaceAll(std::string& message) {
    const FolderLock lock(entries_.empty() ? std::string() : folderPart(entries_[0].path));
    const SignalsDeferred deferred;
    auto fail = [&](const Entry& e, int code) {
        message = e.path + ": " + std::strerror(code);
        rollBack();
        return false;
    };
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.stream) continue;
        if (access(e.path.c_str(), F_OK) == 0) {
            const int code = keepOld(e.path, modeFor(e.path), e.backup, e.backupSlot);
            if (code != 0) return fail(e, code);
        }
        if (i == failReplace_) return fail(e, EIO);
        if (rename(e.temp.c_str(), e.path.c_str()) != 0) return fail(e, errno);
        e.temp.clear();
        TemporaryFiles::forget(e.tempSlot);
        e.tempSlot = -1;
        e.replaced = true;
    }
    return true;
}

// Streams and devices last, and not while signals wait: a pipe may wait for
// its reader for as long as the user lets it.
bool FileSetWriter::writeStreams(std::string& message) {
    auto fail = [&](const Entry& e, const std::string& reason) {
        message = e.path + ": " + reason;
        rollBack();
        return false;
    };
    for (Entry& e : entries_) {
        if (!e.stream) continue;
        if (e.written) {
            const int code = copyInto(e.temp, e.path);
            if (code != 0) return fail(e, std::strerror(code));
            unlink(e.temp.c_str());
            e.temp.clear();
            TemporaryFiles::forget(e.tempSlot);
            e.tempSlot = -1;
            continue;
        }
        std::string reason;
        if (writeFileAtomically(e.path, e.data, &reason) != AtomicWriteResult::Written) return fail(e, reason);
    }
    return true;
}

bool FileSetWriter::commit(std::string* error) {
    std::string message;
    // Each rolls the set back when it fails.
    if (!prepare(message) || !replaceAll(message) || !writeStreams(message)) {
        if (error) *error = message;
        return false;
    }
    // The renames are durable once their folder is flushed, once per folder.
    std::string flushed;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.backup.empty()) unlink(e.backup.c_str());
        TemporaryFiles::forget(e.backupSlot);
        const std::string folder = folderPart(e.path);
        if (i > 0 && folder == flushed) continue;
        flushed = folder;
        const int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            fsync(dir);
            close(dir);
        }
    }
    entries_.clear();
    return true;
}

}  // namespace fernwick
