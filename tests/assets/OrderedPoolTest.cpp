/*
 * Runs the pool with several mixes of jobs, window and count, and checks what its two callbacks
 * see. The work callback gets an index and a worker number and may run on several threads at once,
 * so what it shares is atomic. The take callback gets the indices in order and answers whether to
 * go on, and that answer decides what run returns.
 */
#include "assets/OrderedPool.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <vector>

namespace fernwick {
namespace {

struct Case {
    unsigned jobs;
    size_t window;
    size_t count;
};

TEST(OrderedPoolTest, TakesEveryIndexInOrderAndNeverRunsFurtherAheadThanTheWindow) {
    // More jobs than window places ({8, 2, 50}) and no work at all ({3, 3, 0}) are both covered;
    // the empty run must still report completion.
    for (const Case c : {Case{1, 1, 5}, Case{4, 8, 100}, Case{8, 2, 50}, Case{3, 3, 0}}) {
        OrderedPool pool(c.jobs, c.window);
        std::atomic<size_t> taken{0};
        std::atomic<size_t> furthestAhead{0};
        std::vector<size_t> order;
        const bool complete = pool.run(
            c.count,
            [&](size_t i, unsigned worker) {
                EXPECT_LT(worker, pool.jobs());
                // An index is worked on before it is taken, so taken is at most i and the
                // subtraction can't wrap. With a window of 8 and 3 taken, index 10 is 7 ahead, the
                // most allowed.
                const size_t ahead = i - taken.load();
                size_t seen = furthestAhead.load();
                // A failed exchange reloads seen, so the loop ends once this value is stored or
                // another thread has stored one as large.
                while (ahead > seen && !furthestAhead.compare_exchange_weak(seen, ahead)) {
                }
            },
            [&](size_t i) {
                order.push_back(i);
                ++taken;
                return true;
            });
        EXPECT_TRUE(complete);
        ASSERT_EQ(order.size(), c.count) << c.jobs << " jobs";
        for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
        EXPECT_LT(furthestAhead.load(), pool.window()) << c.jobs << " jobs, window " << c.window;
    }
}

TEST(OrderedPoolTest, ATakeThatSaysStopStartsNoMoreWork) {
    OrderedPool pool(4, 4);
    std::atomic<size_t> started{0};
    const bool complete = pool.run(
        1000, [&](size_t, unsigned) { ++started; }, [&](size_t i) { return i < 9; });
    EXPECT_FALSE(complete);
    // Index 9 is the first refused, so ten indices were taken; beyond them only a window's worth
    // may have been started.
    EXPECT_LE(started.load(), 10u + pool.window());
}

// The size of this process's address space, in bytes.
rlim_t addressSpaceInUse() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The field is in kB: "VmSize: 5000 kB" gives 5120000, as stoull skips the blanks and
        // stops at the unit.
        if (line.rfind("VmSize:", 0) == 0) return rlim_t(std::stoull(line.substr(7))) * 1024;
    }
    return 0;
}

TEST(OrderedPoolTest, GoesOnWithTheThreadsThereIsRoomForWhenNotAllCanStart) {
    // Room for a few thread stacks (8 MiB each) but far from 256: in a child,
    // so the limit stays there.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlim_t limit = addressSpaceInUse() + (48u << 20);
        const rlimit space{limit, limit};
        if (setrlimit(RLIMIT_AS, &space) != 0) _exit(3);
        OrderedPool pool(256, 512);
        size_t next = 0;
        const bool complete =
            pool.run(300, [](size_t, unsigned) {}, [&](size_t i) { return i == next++; });
        // _exit leaves without running the exit handlers and stdio buffers copied from the parent.
        // Code 3 means the limit could not be set, 1 that the run was wrong.
        _exit(complete && next == 300 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the run ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace fernwick
