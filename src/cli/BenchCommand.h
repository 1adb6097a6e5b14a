#pragma once

#include <string>
#include <vector>

#include "bench/BenchSchedule.h"
#include "model/TreeVariation.h"

namespace fernwick {

struct BenchOptions {
    std::string design;  // empty: the defaults
    std::vector<std::string> settings;  // NAME=VALUE, applied in order
    int width = 600;
    int height = 600;
    long frames = 10;
    long age = 0;  // 0: the design's own
    bool wind = false;
    bool drag = false;  // the batched renderer draws the drag's screen-sized mesh
    bool json = false;
    bool clientArrays = false;
    bool plainMalloc = false;
    TreeVariation variation;
    bool quiet = false;  // no progress, even on a terminal
    long memoryBudgetMiB = BenchSchedule::kMemoryBudget >> 20;  // the meshes at once; past it, one mode at a time
};

// fernwick-cli bench: 0 when the times were printed, 2 for options that
// contradict each other, else 1.
int runBench(const BenchOptions& options);

}  // namespace fernwick
