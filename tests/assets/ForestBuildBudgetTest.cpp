#include "assets/ForestBuildBudget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <vector>

#include "assets/OrderedPool.h"

namespace fernwick {
namespace {

// Many threads, trees of mixed sizes (one larger than the whole budget):
// what is held at once never passes the budget unless one tree alone does,
// every tree is built, and none waits for ever.
TEST(ForestBuildBudgetTest, TreesBuiltAtOnceStayWithinTheBudgetWhateverTheJobs) {
    const uint64_t kBudget = 100;
    const std::vector<uint64_t> sizes = {40, 70, 10, 150, 30, 30, 30, 90, 5, 5, 60, 45, 100, 1, 99};
    for (unsigned jobs : {1u, 4u, 16u}) {
        ForestBuildBudget budget(kBudget);
        OrderedPool pool(jobs, 2 * jobs);
        std::atomic<uint64_t> held{0}, peak{0};
        std::atomic<bool> overBudgetWithOthers{false};
        std::atomic<size_t> built{0};
        // The tree of 70 stays in work until the one of 10 after it, which
        // fits beside it, has claimed its share: with more than one job the
        // two are built together. Ten seconds only end a run that would
        // otherwise wait for ever.
        std::promise<void> smallClaimed;
        const std::shared_future<void> small = smallClaimed.get_future().share();
        bool together = jobs == 1;
        // A claim that waits for ever stops the program in seconds rather
        // than hang the suite.
        std::future<void> ran = std::async(std::launch::async, [&] {
            pool.run(
                sizes.size(),
                [&](size_t i, unsigned) {
                    budget.claim(i, sizes[i]);
                    const uint64_t now = held += sizes[i];
                    if (now > kBudget && now != sizes[i]) overBudgetWithOthers = true;
                    uint64_t seen = peak;
                    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
                    }
                    if (i == 2) smallClaimed.set_value();
                    if (i == 1 && jobs > 1) {
                        together = small.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
                    }
                    ++built;
                },
                [&](size_t i) {
                    held -= sizes[i];
                    budget.release(sizes[i]);
                    return true;
                });
        });
        if (ran.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            std::fprintf(stderr, "%u jobs: the trees still wait for memory after 20 s\n", jobs);
            std::_Exit(1);
        }
        EXPECT_EQ(built, sizes.size()) << jobs << " jobs";
        EXPECT_FALSE(overBudgetWithOthers) << jobs << " jobs";
        EXPECT_LE(budget.peak(), 150u) << jobs << " jobs";
        EXPECT_TRUE(together) << jobs << " jobs: trees that fit together should be built together";
        if (jobs > 1) {
            EXPECT_GE(peak.load(), 80u) << jobs << " jobs";
        }
    }
}

}  // namespace
}  // namespace fernwick
