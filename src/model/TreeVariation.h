#pragma once

#include <cstdint>

namespace fernwick {

// How far a tree may stray from its design, and which of its variants it
// is. Not part of the design: a .tree file always gives the design's own
// tree, and the window never sets this.
struct TreeVariation {
    static constexpr uint64_t kMaxSeed = 4294967295u;
    double amount = 0.0;  // 0 (the design's own tree) to 1
    uint64_t seed = 0;
};

}  // namespace fernwick
