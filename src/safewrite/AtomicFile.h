#pragma once

#include <cstddef>
#include <string>

namespace fernwick {

enum class AtomicWriteResult {
    Written,
    CannotOpen,   // the target is a folder or not writable, or a new file cannot be made there
    WriteFailed,  // writing, flushing or renaming failed; the old file, if any, is unchanged
    WriteFailedPartly,  // writing in place failed part way: the target holds part of the new data
};

// Saving through a symbolic link replaces the file it points to, not the
// link: target is what path leads to. False (errno set) when it leads
// nowhere a file could be: a link to itself, or a loop.
bool resolveTarget(const std::string& path, std::string& target);

// Why the file at target may not be replaced (an errno code), or 0: a
// folder, or a file kept read-only. A file nobody may write is read-only
// for root too, whom the system would let through.
int replaceRefusal(const std::string& target);

// Writes data to path through a temporary file in the same folder that is
// flushed to disk and then renamed over path, so that the old file survives
// any failure and no temporary is left behind. A symbolic link, even one
// whose target does not exist yet, is written through to its target. A
// target that exists but is no regular file (a device, a pipe), or whose
// folder takes no new file, is written in place instead, as opening it for
// writing would; a regular file is then cut only once the space for all the
// new data is reserved. On failure *reason (when given) holds the system's
// description.
//
// failAfterBytes lets a test interrupt the write: the write fails once that
// many bytes have gone out.
AtomicWriteResult writeFileAtomically(const std::string& path, const std::string& data,
                                      std::string* reason = nullptr,
                                      std::size_t failAfterBytes = static_cast<std::size_t>(-1));

}  // namespace fernwick
