#pragma once

#include <cmath>
#include <cstdint>

namespace fernwick {

// The strand splitting of the default strand table written out on its own,
// apart from the generator: segments and final branches of a tree whose root
// has n strands.
struct StrandTally {
    int64_t segments = 0;
    int64_t finals = 0;
};

inline void tallyStrands(int n, int g, int w, StrandTally& tally) {
    if (n <= 0 || (g != 0 && (g >= 15 || w >= 50))) return;
    ++tally.segments;
    if (n == 1) {
        ++tally.finals;
        return;
    }
    const double fraction = 0.75 + 0.01 * g;  // the default strand table
    const int major = int(std::floor((n - 2) * fraction + 0.5)) + 1;
    tallyStrands(n - major, g + 1, w + 1, tally);
    tallyStrands(major, g, w + 1, tally);
}

}  // namespace fernwick
