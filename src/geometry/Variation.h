#pragma once

#include <cstdint>

#include "geometry/CounterRandom.h"
#include "model/TreeVariation.h"

namespace fernwick {

// The small changes a tree's forks make to its design. Each branch draws
// them from a stream of its own, keyed by the seed and the branch's path
// from the trunk, so that a change in one branch leaves the draws of all
// the others as they were. With an amount of 0 nothing changes at all.
class Variation {
public:
    // The widest change at an amount of 1; each is drawn evenly between
    // minus and plus the spread times the amount.
    static constexpr double kAngleSpread = 0.3;         // of the branching angle
    static constexpr double kPhyllotaxisSpread = 40.0;  // degrees added to the phyllotaxis turn
    static constexpr double kLengthSpread = 0.25;       // of the subbranches' drawn length
    static constexpr double kStrandSpread = 3.0;        // strands moved from one subbranch to the other

    Variation() = default;
    explicit Variation(const TreeVariation& settings);

    bool active() const { return amount_ > 0; }

    // Paths name branches: the trunk's, and each subbranch's from its parent's.
    static constexpr uint64_t kRootPath = 1;
    static uint64_t minorPath(uint64_t path) { return CounterRandom::combine(path, 1); }
    static uint64_t majorPath(uint64_t path) { return CounterRandom::combine(path, 2); }

    // One branch's changes; the identity when the variation is off, so
    // that the design's own numbers go through untouched.
    struct Fork {
        bool varied = false;
        double angleFactor = 1.0;
        double phyllotaxisTurn = 0.0;
        double lengthFactor = 1.0;
        int32_t strandShift = 0;

        double angle(double a) const { return varied ? a * angleFactor : a; }
        double phyllotaxis(double a) const { return varied ? a + phyllotaxisTurn : a; }
        double length(double l) const { return varied ? l * lengthFactor : l; }
    };
    Fork fork(uint64_t path) const;

    // The major subbranch's strands moved by shift, held where a split stays
    // valid: the major keeps at least half of the n strands and the minor at
    // least one. A split that is already outside that is left alone.
    static int32_t shiftMajor(int32_t n, int32_t major, int32_t shift);

private:
    double amount_ = 0.0;
    uint64_t seed_ = 0;
};

}  // namespace fernwick
