#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "model/TreeModel.h"

namespace fernwick {

// What a forest keeps of one of its designs while it is made: the design
// and its images, each shared with every other design that has the same,
// so that thousands of designs cost little more than the distinct ones.
struct ForestDesign {
    std::shared_ptr<const TreeParams> params;
    std::shared_ptr<const PixelBuffer> bark;
    std::shared_ptr<const PixelBuffer> leaf;
};

// A forest design holding copies of the model's design and images.
ForestDesign forestDesignOf(const TreeModel& model);

// Hands out one shared copy of each distinct design.
class ForestDesignPool {
public:
    // The shared copy of params.
    std::shared_ptr<const TreeParams> share(const TreeParams& params);

private:
    std::unordered_multimap<uint64_t, std::shared_ptr<const TreeParams>> held_;
};

}  // namespace fernwick
