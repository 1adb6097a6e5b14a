/*
 * Keeps the names of temporary files in a table of atomics that a signal handler can walk without
 * locking. create sweeps the folder, makes the file and stores its name in a slot, which the
 * caller later gives back through forget. Once removeTemporariesOnSignals has installed the
 * handler, a signal unlinks the held files and ends the program through endBy. While a
 * SignalsDeferred lives, the signal waits in g_pending, and the last one destroyed acts on it.
 */
#include "safewrite/TemporaryFiles.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>

#include "safewrite/FileNames.h"

namespace fernwick {

namespace {

// The handler may neither allocate nor lock, so the table grows by chunks
// that are never freed; each slot keeps the largest buffer it was given.
constexpr int kChunkSlots = 1024;
constexpr int kChunks = 256;  // room for every frame of the longest sequence
// removeAll reads only kHeld slots; kFilling marks one that a thread has claimed but whose path is
// not complete yet.
enum SlotState : int { kFree, kFilling, kHeld };

struct Slot {
    std::atomic<int> state{kFree};
    std::atomic<char*> path{nullptr};
    std::size_t capacity = 0;
};

struct Chunk {
    Slot slots[kChunkSlots];
};

std::atomic<Chunk*> g_chunks[kChunks];
// Set once the handler has begun: a buffer it may be reading is not freed.
std::atomic<bool> g_removing{false};
std::atomic<int> g_deferring{0};
std::atomic<int> g_pending{0};
const std::time_t g_runStart = std::time(nullptr);

Chunk* chunk(int index, bool create) {
    Chunk* c = g_chunks[index].load(std::memory_order_acquire);
    if (c || !create) return c;
    Chunk* fresh = new Chunk;
    // Two threads may build the same chunk. The loser deletes its own and returns the winner's,
    // which the failed exchange has put in c.
    if (g_chunks[index].compare_exchange_strong(c, fresh)) return fresh;
    delete fresh;
    return c;
}

void endBy(int signal) {
    TemporaryFiles::removeAll();
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    // Inside the handler the signal is blocked, so the default action strikes when the handler
    // returns.
    raise(signal);
}

void onSignal(int signal) {
    if (g_deferring.load() > 0) {
        g_pending.store(signal);
        // The set may have finished in between.
        if (g_deferring.load() > 0) return;
        g_pending.store(0);
    }
    endBy(signal);
}

// "fernwick-PID-" and six characters of mkstemp at the end of name; the pid.
long taggedPid(const char* name) {
    const char* tag = std::strstr(name, "fernwick-");
    if (name[0] != '.' || !tag) return -1;
    char* end = nullptr;
    const long pid = std::strtol(tag + 9, &end, 10);
    // The name ".a.fernwick-4711-Ab12Cd" gives 4711; a missing number or a tail that is not six
    // characters gives -1.
    if (end == tag + 9 || *end != '-' || std::strlen(end + 1) != 6) return -1;
    return pid;
}

}  // namespace

int TemporaryFiles::remember(const char* path) {
    const std::size_t length = std::strlen(path);
    for (int c = 0; c < kChunks; ++c) {
        Chunk* slots = chunk(c, true);
        for (int i = 0; i < kChunkSlots; ++i) {
            Slot& slot = slots->slots[i];
            int expected = kFree;
            if (!slot.state.compare_exchange_strong(expected, kFilling)) continue;
            char* buffer = slot.path.load();
            // The path needs length + 1 bytes with its terminator, so a capacity equal to length
            // is still too small.
            if (slot.capacity <= length) {
                char* bigger = static_cast<char*>(std::malloc(length + 1));
                if (!bigger) {
                    slot.state.store(kFree);
                    return -1;
                }
                slot.path.store(bigger);
                if (!g_removing.load()) std::free(buffer);
                buffer = bigger;
                slot.capacity = length + 1;
            }
            std::memcpy(buffer, path, length + 1);
            // The release pairs with the acquire load in removeAll, so a handler that sees kHeld
            // also sees the whole path.
            slot.state.store(kHeld, std::memory_order_release);
            return c * kChunkSlots + i;
        }
    }
    return -1;
}

void TemporaryFiles::forget(int slot) {
    if (slot < 0 || slot >= kChunks * kChunkSlots) return;
    // Slot 1030 is index 6 of chunk 1. The buffer stays with the slot for the next path.
    if (Chunk* c = chunk(slot / kChunkSlots, false)) c->slots[slot % kChunkSlots].state.store(kFree);
}

void TemporaryFiles::removeAll() {
    g_removing.store(true);
    for (auto& entry : g_chunks) {
        Chunk* c = entry.load(std::memory_order_acquire);
        // remember creates chunks in index order, so the first empty entry ends the table.
        if (!c) break;
        for (Slot& slot : c->slots) {
            if (slot.state.load(std::memory_order_acquire) == kHeld) unlink(slot.path.load());
        }
    }
}

std::string TemporaryFiles::nameTag() { return "fernwick-" + std::to_string(getpid()) + "-"; }

int TemporaryFiles::create(const std::string& path, const std::string& suffix, std::string& temp, int& slot) {
    removeStale(folderPart(path));
    temp = tempPatternBeside(path, suffix);
    // A signal on another thread between the two would miss the file.
    const SignalsDeferred deferred;
    const int fd = mkstemp(&temp[0]);
    slot = fd >= 0 ? remember(temp.c_str()) : -1;
    return fd;
}

void TemporaryFiles::removeStale(const std::string& folder) {
    static std::mutex mutex;
    static std::set<std::string> swept;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // The folder is marked before the sweep, so a second thread goes on without waiting for
        // it.
        if (!swept.insert(folder).second) return;
    }
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
        const long pid = taggedPid(entry->d_name);
        if (pid <= 0 || pid == getpid() || pid > INT_MAX) continue;
        // Signal 0 only tests whether the process exists. Any error but ESRCH, such as EPERM for
        // another user's process, keeps the file.
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        // The parts are joined without a separator, so folder must be empty or end in a slash.
        const std::string path = folder + entry->d_name;
        struct stat info;
        if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_mtime < g_runStart)
            unlink(path.c_str());
    }
    closedir(dir);
}

SignalsDeferred::SignalsDeferred() { g_deferring.fetch_add(1); }

SignalsDeferred::~SignalsDeferred() {
    // fetch_sub returns the count before the decrement, so 1 means this was the last one and
    // nested deferrals leave the signal waiting.
    if (g_deferring.fetch_sub(1) != 1) return;
    if (const int signal = g_pending.exchange(0)) endBy(signal);
}

void removeTemporariesOnSignals() {
    static const int kEnding[] = {
        SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS,
#ifdef SIGPOLL
        SIGPOLL,
#endif
#ifdef SIGPWR
        SIGPWR,
#endif
#ifdef SIGSTKFLT
        SIGSTKFLT,
#endif
    };
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onSignal;
    // A signal that waits for a set lets the calls it interrupted go on.
    action.sa_flags = SA_RESTART;
    // Blocks the other signals while the handler runs, so a second one cannot interrupt the
    // removal.
    sigfillset(&action.sa_mask);
    auto handle = [&action](int signal) {
        struct sigaction old;
        // The first call only reads the present action, so that an inherited SIG_IGN is left in
        // place.
        if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
        sigaction(signal, &action, nullptr);
    };
    for (int signal : kEnding) handle(signal);
#ifdef SIGRTMIN
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) handle(signal);
#endif
    struct sigaction ignore;
    std::memset(&ignore, 0, sizeof ignore);
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
    sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace fernwick
