#include "assets/ForestDesign.h"

#include <cstring>

namespace fernwick {

ForestDesign forestDesignOf(const TreeModel& model) {
    ForestDesign design;
    design.params = std::make_shared<const TreeParams>(model.appliedParams);
    design.bark = std::make_shared<const PixelBuffer>(model.barkPixels);
    design.leaf = std::make_shared<const PixelBuffer>(model.leafPixels);
    return design;
}

std::shared_ptr<const TreeParams> ForestDesignPool::share(const TreeParams& params, bool* isNew) {
    // The design is one plain block: equal bytes are an equal design (two
    // equal designs that differ in a padding byte are merely kept twice).
    const auto* bytes = reinterpret_cast<const unsigned char*>(&params);
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (size_t i = 0; i < sizeof params; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    const auto same = held_.equal_range(hash);
    for (auto it = same.first; it != same.second; ++it) {
        if (std::memcmp(it->second.get(), &params, sizeof params) == 0) {
            if (isNew) *isNew = false;
            return it->second;
        }
    }
    if (isNew) *isNew = true;
    return held_.emplace(hash, std::make_shared<const TreeParams>(params))->second;
}

}  // namespace fernwick
