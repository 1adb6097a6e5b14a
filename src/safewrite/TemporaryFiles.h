#pragma once

namespace fernwick {

// The hidden temporaries the writers make beside their targets, kept where
// a signal handler can remove them: an interrupted export or forest leaves
// no half-written file behind. Safe to use from several threads.
class TemporaryFiles {
public:
    // Remembers path until forget; -1 when every slot is taken (the file
    // is then only not removed on a signal).
    static int remember(const char* path);
    static void forget(int slot);
    // Unlinks every remembered file; async-signal-safe.
    static void removeAll();
};

// Remembers a temporary for as long as it lives (nothing for a null path).
class RememberedTemporary {
public:
    explicit RememberedTemporary(const char* path) : slot_(path ? TemporaryFiles::remember(path) : -1) {}
    ~RememberedTemporary() { TemporaryFiles::forget(slot_); }
    RememberedTemporary(const RememberedTemporary&) = delete;
    RememberedTemporary& operator=(const RememberedTemporary&) = delete;

private:
    int slot_;
};

// SIGINT, SIGTERM and SIGHUP remove the temporaries, then end the program
// by the same signal (so a shell sees 130, 143, 129). A signal the program
// was started with ignored stays ignored.
void removeTemporariesOnSignals();

}  // namespace fernwick
