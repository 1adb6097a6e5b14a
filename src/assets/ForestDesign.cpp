#include "assets/ForestDesign.h"

#include <functional>
#include <string_view>

#include <cstring>

namespace fernwick {

ForestDesign forestDesignOf(const TreeModel& model) {
    ForestDesign design;
    design.params = std::make_shared<const TreeParams>(model.appliedParams);
    design.bark = std::make_shared<const PixelBuffer>(model.barkPixels);
    design.leaf = std::make_shared<const PixelBuffer>(model.leafPixels);
    return design;
}

std::shared_ptr<const TreeParams> ForestDesignPool::share(const TreeParams& params) {
    // The design is one plain block: equal bytes are an equal design (two
    // equal designs that differ in a padding byte are merely kept twice).
    const uint64_t hash = std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(&params), sizeof params));
    const auto same = held_.equal_range(hash);
    for (auto it = same.first; it != same.second; ++it) {
        if (std::memcmp(it->second.get(), &params, sizeof params) == 0) return it->second;
    }
    return held_.emplace(hash, std::make_shared<const TreeParams>(params))->second;
}

}  // namespace fernwick
