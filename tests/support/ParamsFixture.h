#pragma once

#include <cstring>
#include <memory>

#include "model/DefaultParameters.h"
#include "model/TreeParams.h"

namespace fernwick {

// TreeParams is large; tests keep it off the stack, zeroed as the program's is.
inline std::unique_ptr<TreeParams> zeroParams() {
    auto params = std::make_unique<TreeParams>();
    std::memset(params.get(), 0, sizeof(TreeParams));
    return params;
}

// A block holding the default design.
inline std::unique_ptr<TreeParams> defaultParams() {
    auto params = zeroParams();
    CurvePairs curves;
    setDefaultDesign(*params, curves);
    return params;
}

// A byte-for-byte copy, for comparing with memcmp later.
inline std::unique_ptr<TreeParams> copyOf(const TreeParams& params) {
    auto copy = std::make_unique<TreeParams>();
    std::memcpy(copy.get(), &params, sizeof(TreeParams));
    return copy;
}

}  // namespace fernwick
