#pragma once

#include <string>
#include <vector>

#include "assets/ForestExport.h"

namespace fernwick {

// The library's options, and what only the command line reads.
struct ForestOptions : ForestExportOptions {
    std::vector<std::string> designs;  // none: the defaults
    bool list = false;
    std::vector<std::string> settings;  // NAME=VALUE, applied to every design in order
    bool allowMissingImages = false;
    bool quiet = false;  // no progress, even on a terminal
};

// fernwick-cli forest: 0 when the forest was written (or listed), else 1
// (the reason printed).
int runForest(const ForestOptions& options);

}  // namespace fernwick
