#pragma once

#include <cstdint>

#include "model/ParamCurve.h"
#include "model/TreeParams.h"

namespace fernwick {

// A valid design drawn at random from a seed, the same on every machine:
// every scalar over the range a designer would use, any of the leaf types,
// ages up to 3,000, and curves of 2 to 6 points. For holding the renderers
// to one picture on designs nobody made by hand.
class RandomDesign {
public:
    static constexpr int32_t kMaxAge = 3000;
    static constexpr int32_t kLeafTypes = 5;

    // Sets the scalars and curves and builds the tables; the image paths
    // are the defaults'.
    static void make(uint64_t seed, TreeParams& params, CurvePairs& curves);
};

}  // namespace fernwick
