#pragma once

#include <string>

#include "model/TreeVariation.h"

namespace fernwick {

struct BenchOptions {
    std::string design;  // empty: the defaults
    int width = 600;
    int height = 600;
    long frames = 10;
    long age = 0;  // 0: the design's own
    bool wind = false;
    bool json = false;
    bool clientArrays = false;
    bool plainMalloc = false;
    TreeVariation variation;
};

// fernwick-cli bench: 0 when the times were printed, else 1.
int runBench(const BenchOptions& options);

}  // namespace fernwick
