#pragma once

#include <string>
#include <vector>

#include "model/TreeVariation.h"

namespace fernwick {

struct StatsOptions {
    std::string design;  // empty: the defaults
    std::vector<std::string> settings;  // NAME=VALUE, applied in order
    bool json = false;
    TreeVariation variation;
};

// fernwick-cli stats: 0 when the counts were printed, 1 when the design
// cannot be read.
int runStats(const StatsOptions& options);

}  // namespace fernwick
