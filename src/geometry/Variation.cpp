/*
 * Derives a branch's random changes from the seed and its path, and moves strands between two
 * subbranches within a valid split.
 */
#include "geometry/Variation.h"

#include <cmath>

namespace fernwick {

Variation::Variation(const TreeVariation& settings) : seed_(settings.seed) {
    // NaN and anything at or below 0 is no variation.
    const double a = settings.amount;
    amount_ = a > 0 ? (a < 1 ? a : 1.0) : 0.0;
}

Variation::Fork Variation::fork(uint64_t path) const {
    Fork f;
    if (!active()) return f;
    // Each field takes the next draw of this stream, so reordering the lines below changes every
    // varied tree.
    CounterRandom random(CounterRandom::combine(seed_, path));
    f.varied = true;
    f.angleFactor = 1.0 + kAngleSpread * amount_ * random.symmetric();
    f.phyllotaxisTurn = kPhyllotaxisSpread * amount_ * random.symmetric();
    f.lengthFactor = 1.0 + kLengthSpread * amount_ * random.symmetric();
    // Rounds to the nearest whole strand: a draw of 0.5 at full amount gives floor(1.5 + 0.5) = 2.
    f.strandShift = static_cast<int32_t>(std::floor(kStrandSpread * amount_ * random.symmetric() + 0.5));
    return f;
}

int32_t Variation::shiftMajor(int32_t n, int32_t major, int32_t shift) {
    if (n < 3) return major;
    // Half of n rounded up: with n = 7 the major holds 4 to 6.
    const int32_t lowest = n / 2 + n % 2;
    const int32_t highest = n - 1;
    if (major < lowest || major > highest) return major;
    const int64_t moved = int64_t(major) + shift;
    return static_cast<int32_t>(moved < lowest ? lowest : (moved > highest ? highest : moved));
}

}  // namespace fernwick
