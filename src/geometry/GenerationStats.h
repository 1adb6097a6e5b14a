#pragma once

#include <cstdint>

namespace fernwick {

// What one frame generated, counted as it is drawn.
struct GenerationStats {
    int64_t branches = 0;       // segments drawn
    int64_t finalBranches = 0;  // drawn branches of one strand
    int64_t leaves = 0;         // leaf squares, or diamonds of a wireframe chain
    int32_t maxGravelius = -1;  // deepest orders among drawn branches; -1 when none
    int32_t maxWeibull = -1;
};

}  // namespace fernwick
