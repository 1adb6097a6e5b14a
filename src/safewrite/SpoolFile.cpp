/*
 * Collects a file's content in a temporary made by TemporaryFiles, then passes that file to a
 * FileSetWriter that puts it in place. open has to come first, because without a stream the
 * writing calls do nothing. The first write error is kept in errno_, turns later writes into
 * no-ops and surfaces when the spool is read through readFrom, committed or handed over. size_
 * counts appended and skipped bytes, and pad and readAt rely on it.
 */
#include "safewrite/SpoolFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "safewrite/AtomicFile.h"
#include "safewrite/FileNames.h"
#include "safewrite/FileSetWriter.h"
#include "safewrite/TemporaryFiles.h"

namespace fernwick {

SpoolFile::~SpoolFile() { discard(); }

// Leaves every field it touches in its empty state, so it can run again, as it does in open and
// the destructor. The file is unlinked before its slot is forgotten, so a signal in between still
// finds the name.
void SpoolFile::discard() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
    TemporaryFiles::forget(tempSlot_);
    tempSlot_ = -1;
}

bool SpoolFile::open(const std::string& path, std::string* error) {
    discard();
    size_ = 0;
    errno_ = 0;
    // Through a symbolic link the file it points to is replaced, not the link.
    if (!resolveTarget(path, target_)) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    // What is written into a stream is copied there, not renamed: its
    // folder (/dev, /proc/self/fd) need not take new files.
    struct stat info;
    // A target that does not exist yet fails stat and counts as a regular one, so its temporary
    // goes beside it.
    const bool stream = stat(target_.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
    const char* tmp = std::getenv("TMPDIR");
    const std::string beside = stream ? std::string(tmp && *tmp ? tmp : "/tmp") + "/spool" : target_;
    const int fd = TemporaryFiles::create(beside, ".", temp_, tempSlot_);
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        temp_.clear();
        return false;
    }
    // mkstemp makes the file private; a finished file gets the usual mode
    // (the set keeps a replaced file's own).
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so it is put back at once.
    umask(mask);
    file_ = fdopen(fd, "w+b");
    // With a mask of 022 the mode becomes 0666 & ~022 = 0644. When fdopen fails no stream owns fd,
    // so it is closed by hand; otherwise discard closes it through file_.
    if (!file_ || fchmod(fd, 0666 & ~mask) != 0) {
        if (error) *error = std::strerror(errno);
        if (!file_) close(fd);
        discard();
        return false;
    }
    return true;
}

void SpoolFile::append(const void* data, size_t size) {
    if (!file_ || errno_ || size == 0) return;
    if (std::fwrite(data, 1, size, file_) != size) errno_ = errno ? errno : EIO;
    size_ += size;
}

// At size 13 with alignment 4, extra is 1 and three zeros bring the size to 16. The alignment must
// not be zero, and the fill has to fit in the 16 zeros held here.
void SpoolFile::pad(size_t alignment) {
    static const char zeros[16] = {};
    const size_t extra = static_cast<size_t>(size_ % alignment);
    if (extra) append(zeros, alignment - extra);
}

void SpoolFile::skip(size_t n) {
    if (!file_ || errno_ || n == 0) return;
    if (std::fseek(file_, static_cast<long>(n), SEEK_CUR) != 0) errno_ = errno;
    size_ += n;
}

// size_ stays as it is, so the range should lie within bytes already counted. The last seek is
// needed because append writes wherever the stream stands.
void SpoolFile::writeAt(uint64_t offset, const void* data, size_t size) {
    if (!file_ || errno_) return;
    if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0 || std::fwrite(data, 1, size, file_) != size ||
        std::fseek(file_, 0, SEEK_END) != 0) {
        errno_ = errno ? errno : EIO;
    }
}

// Also removes the temporary, so a failed read or commit ends this spool. EIO stands in when no
// error was recorded, as for a spool never opened.
bool SpoolFile::fail(std::string* error) {
    if (error) *error = std::strerror(errno_ ? errno_ : EIO);
    discard();
    return false;
}

// The result tells only whether this file could be read; a write error stays in out until out is
// used.
bool SpoolFile::copyTo(SpoolFile& out, uint64_t offset, std::string* error) {
    return readFrom(offset, [&out](const char* data, size_t n) { out.append(data, n); }, error);
}

bool SpoolFile::readAt(uint64_t offset, size_t size, std::string& out) {
    out.resize(size);
    // The flush makes bytes still in the stream's buffer visible to pread. A failure here neither
    // sets errno_ nor drops the file.
    if (!file_ || errno_ || offset + size > size_ || std::fflush(file_) != 0) return false;
    // pread leaves the stream's own position alone.
    for (size_t done = 0; done < size;) {
        const ssize_t n = pread(fileno(file_), &out[done], size - done, static_cast<off_t>(offset + done));
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

bool SpoolFile::readFrom(uint64_t offset, const std::function<void(const char*, size_t)>& sink,
                         std::string* error) {
    // The seek also satisfies the C rule that a stream must be flushed or repositioned between
    // writing and reading.
    if (!file_ || errno_ || std::fflush(file_) != 0 || std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) {
        if (!errno_) errno_ = errno;
        return fail(error);
    }
    std::vector<char> chunk(1 << 20);
    size_t n;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), file_)) > 0) sink(chunk.data(), n);
    if (std::ferror(file_)) {
        errno_ = errno ? errno : EIO;
        return fail(error);
    }
    return true;
}

bool SpoolFile::commit(std::string* error) {
    FileSetWriter set;
    return handOver(set, error) && set.commit(error);
}

bool SpoolFile::handOver(FileSetWriter& set, std::string* error) {
    if (!file_ || errno_) return fail(error);
    // The content reaches the disk before any rename, so a crash cannot leave the target's name on
    // data not yet stored.
    if (std::fflush(file_) != 0 || fsync(fileno(file_)) != 0) {
        errno_ = errno;
        return fail(error);
    }
    const int closed = std::fclose(file_);
    // fclose ends the stream even when it fails, so file_ is cleared first to keep discard from
    // closing it twice.
    file_ = nullptr;
    if (closed != 0) {
        errno_ = errno;
        return fail(error);
    }
    set.addFile(target_, temp_);
    // The set owns the file now; with the name still here, the destructor would unlink it before
    // the set could rename it.
    temp_.clear();
    TemporaryFiles::forget(tempSlot_);
    tempSlot_ = -1;
    return true;
}

}  // namespace fernwick
