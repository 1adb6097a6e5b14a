#pragma once

#include <string>

#include "model/TreeVariation.h"

namespace fernwick {

struct StatsOptions {
    std::string design;  // empty: the defaults
    bool json = false;
    TreeVariation variation;
};

// fernwick-cli stats: 0 when the counts were printed, 1 when the design
// cannot be read.
int runStats(const StatsOptions& options);

}  // namespace fernwick
