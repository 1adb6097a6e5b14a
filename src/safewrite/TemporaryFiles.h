#pragma once

#include <string>

namespace fernwick {

// The hidden temporaries the writers make beside their targets, kept where
// a signal handler can remove them: an interrupted export or forest leaves
// no half-written file behind. Safe to use from several threads.
class TemporaryFiles {
public:
    // Remembers path until forget; -1 when the table is full (the file is
    // then only not removed on a signal).
    static int remember(const char* path);
    static void forget(int slot);
    // Unlinks every remembered file; async-signal-safe.
    static void removeAll();

    // The tag every temporary's name carries, so that a later run can tell
    // its own kind from other files: "fernwick-PID-" with this process's id.
    static std::string nameTag();
    // The longest tag any process's id gives.
    static constexpr std::size_t kLongestTag = 9 + 10 + 1;
    // Makes a new, private file from tempPatternBeside(path, suffix), its
    // name in temp, after clearing the folder's stale temporaries; its
    // descriptor, or -1 with errno set. It is remembered in slot before a
    // signal can end the program, to be forgotten by the caller.
    static int create(const std::string& path, const std::string& suffix, std::string& temp, int& slot);
    // Removes from folder ("" for the working folder) the temporaries of
    // runs that were killed (their process gone, the file older than this
    // run); each folder is looked at once per run.
    static void removeStale(const std::string& folder);
};

// Forgets a remembered temporary's slot (-1: none) when it goes.
class RememberedTemporary {
public:
    explicit RememberedTemporary(int slot) : slot_(slot) {}
    ~RememberedTemporary() { TemporaryFiles::forget(slot_); }
    RememberedTemporary(const RememberedTemporary&) = delete;
    RememberedTemporary& operator=(const RememberedTemporary&) = delete;

private:
    int slot_;
};

// While one lives, a signal that would end the program waits: a set of
// files being replaced is finished, or rolled back, before the program
// ends by it.
class SignalsDeferred {
public:
    SignalsDeferred();
    ~SignalsDeferred();
    SignalsDeferred(const SignalsDeferred&) = delete;
    SignalsDeferred& operator=(const SignalsDeferred&) = delete;
};

// Every signal that ends a program by default, short of a crash (INT,
// TERM, HUP, QUIT, USR1, USR2, ALRM, VTALRM, PROF, ...), removes the
// temporaries, then ends the program by the same signal (so a shell sees
// 128 + its number). SIGXFSZ and SIGPIPE are ignored: the write that
// passes the file size limit, or meets a closed pipe, then fails with its
// reason, and the usual clean-up and message follow. A signal the program
// was started with ignored stays ignored.
void removeTemporariesOnSignals();

}  // namespace fernwick
