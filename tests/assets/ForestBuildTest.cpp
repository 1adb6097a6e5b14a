#include "assets/ForestBuild.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>

#include "TexturedTree.h"

namespace fernwick {
namespace {

// Trees that each need the whole memory budget, or twice it, are built one
// after another: each tree's share must come back when it is written, and
// a tree larger than the budget is built alone, or the next waits for
// ever. A build that has not finished in a while counts as that wait; the
// test then stops the program rather than hang its suite.
TEST(ForestBuildTest, EachTreeGivesItsMemoryBackSoTheNextCanBeBuilt) {
    for (const uint64_t share : {uint64_t(1000), uint64_t(2000)}) {
        SCOPED_TRACE(share);
        auto tree = defaultTree();
        tree->appliedParams.treeAge = 5;
        const std::vector<ForestDesign> designs = {forestDesignOf(*tree)};
        const ForestPlan plan(6, 1, 7, true, 0);
        ForestBuildSettings settings;
        settings.amount = 0.5;
        settings.jobs = 3;
        settings.budgetBytes = 1000;
        settings.designBytes = {share};
        std::vector<BuiltTree> built;
        std::string error;
        std::future<bool> done = std::async(std::launch::async, [&] {
            return buildForest(plan, designs, settings, nullptr, {}, built, error);
        });
        if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            std::fprintf(stderr, "the forest build still waits for memory after 10 s: a share never came back, "
                                 "or a tree larger than the budget waits for room\n");
            std::_Exit(1);
        }
        ASSERT_TRUE(done.get()) << error;
        ASSERT_EQ(built.size(), plan.meshes.size());
        for (const BuiltTree& b : built) EXPECT_GT(b.counts.barkTriangles, 0);
    }
}

}  // namespace
}  // namespace fernwick
