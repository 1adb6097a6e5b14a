#pragma once

#include <cstdint>

#include "model/ParamCurve.h"
#include "model/TreeParams.h"

namespace fernwick {

// A valid design drawn at random from a seed, the same on every machine:
// every scalar over the range a designer would use, any of the leaf types,
// and curves of 2 to 6 points. For holding the renderers to one picture on
// designs nobody made by hand.
class RandomDesign {
public:
    static constexpr int32_t kLeafTypes = 5;

    // How old and how leafy a design may be drawn. A seed gives the same
    // design within the same ranges only.
    struct Ranges {
        int32_t maxAge;
        int32_t maxLeafDensity;
    };
    // The first set: young and middle-aged trees.
    static constexpr Ranges kFirstSet{3000, 20};
    // Old trees with dense leaves as well, where thin twigs crowd the picture.
    static constexpr Ranges kWideSet{10000, 50};

    // Sets the scalars and curves and builds the tables; the image paths
    // are the defaults'.
    static void make(uint64_t seed, TreeParams& params, CurvePairs& curves, const Ranges& ranges = kFirstSet);
};

}  // namespace fernwick
