/*
 * Keeps the paths of temporary files in a fixed table whose slots go from free through filling to
 * held. Writers claim a slot by an atomic exchange. The signal handler unlinks the held paths,
 * restores the default action and raises the signal again.
 */
#include "safewrite/TemporaryFiles.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <initializer_list>
#include <cstring>

namespace fernwick {

namespace {

// A fixed table, so the handler needs no allocation and no lock.
constexpr int kSlots = 64;
enum SlotState : int { kFree, kFilling, kHeld };

struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};

Slot g_slots[kSlots];

void onSignal(int signal) {
    TemporaryFiles::removeAll();
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    // The signal is blocked while its handler runs, so this one stays pending and takes the
    // default action once the handler returns.
    raise(signal);
}

}  // namespace

int TemporaryFiles::remember(const char* path) {
    // The terminator needs a byte too, so the longest path accepted has PATH_MAX - 1 characters.
    if (std::strlen(path) >= PATH_MAX) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!g_slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
        std::strcpy(g_slots[i].path, path);
        // Pairs with the acquire load in removeAll: whoever sees kHeld also sees the copied path.
        g_slots[i].state.store(kHeld, std::memory_order_release);
        return i;
    }
    return -1;
}

void TemporaryFiles::forget(int slot) {
    // The -1 of a failed remember is ignored here, so callers need not check it.
    if (slot >= 0 && slot < kSlots) g_slots[slot].state.store(kFree, std::memory_order_release);
}

void TemporaryFiles::removeAll() {
    for (Slot& slot : g_slots) {
        if (slot.state.load(std::memory_order_acquire) == kHeld) unlink(slot.path);
    }
}

void removeTemporariesOnSignals() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old;
        if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = onSignal;
        sigfillset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace fernwick
