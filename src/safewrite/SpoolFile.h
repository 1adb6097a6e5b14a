#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace fernwick {

class FileSetWriter;

// A temporary file beside a target, filled front to back and then renamed
// over the target in one step; dropped without a commit it is removed. Lets
// a large file be written in pieces, without holding it in memory, and
// still leave the old file whole on any failure. The target is treated as
// FileSetWriter treats its files: a stream or device is written into (the
// temporary then lives in the temporary folder), a folder or a file kept
// read-only is refused.
class SpoolFile {
public:
    SpoolFile() = default;
    SpoolFile(const SpoolFile&) = delete;
    SpoolFile& operator=(const SpoolFile&) = delete;
    ~SpoolFile();

    // False with the reason in *error when no file can be made there.
    bool open(const std::string& path, std::string* error);

    // Writing errors are kept and reported by commit or copyTo.
    void append(const void* data, size_t size);
    // Zeros up to the next multiple of alignment.
    void pad(size_t alignment);
    // Leaves n bytes to be filled later by writeAt (zeros until then).
    void skip(size_t n);
    // Overwrites bytes already in the file.
    void writeAt(uint64_t offset, const void* data, size_t size);
    uint64_t size() const { return size_; }

    // Appends this file's bytes from offset on to out.
    bool copyTo(SpoolFile& out, uint64_t offset, std::string* error);
    // The size bytes at offset, already appended, into out; false when they
    // cannot be read. Appending goes on where it was.
    bool readAt(uint64_t offset, size_t size, std::string& out);
    // Hands this file's bytes from offset on to sink, a chunk at a time.
    bool readFrom(uint64_t offset, const std::function<void(const char*, size_t)>& sink, std::string* error);
    // Flushes to disk and renames over the target.
    bool commit(std::string* error);
    // Flushes to disk and gives the file to set, to be committed with
    // others; this spool is then empty.
    bool handOver(FileSetWriter& set, std::string* error);
    // Closes and removes the temporary file.
    void discard();

private:
    bool fail(std::string* error);

    std::FILE* file_ = nullptr;
    std::string temp_;
    int tempSlot_ = -1;  // where a signal finds temp_ to remove it
    std::string target_;
    uint64_t size_ = 0;
    int errno_ = 0;
};

}  // namespace fernwick
