#include "assets/ForestPlan.h"

#include <map>
#include <utility>

#include "geometry/CounterRandom.h"

namespace fernwick {

ForestPlan::ForestPlan(size_t count, size_t designs, uint64_t forestSeed, bool varied) {
    std::map<std::pair<size_t, uint64_t>, size_t> known;
    for (size_t i = 0; i < count; ++i) {
        CounterRandom random(CounterRandom::combine(forestSeed, i));
        Tree tree;
        tree.design = designs ? i % designs : 0;
        tree.seed = random.next() & 0xffffffffull;
        tree.yaw = random.between(0.0, 360.0);
        // Without variation every tree of a design is the design's own.
        const std::pair<size_t, uint64_t> key(tree.design, varied ? tree.seed : 0);
        const auto found = known.find(key);
        if (found != known.end()) {
            tree.mesh = found->second;
        } else {
            tree.mesh = meshes.size();
            known.emplace(key, tree.mesh);
            meshes.push_back({tree.design, tree.seed});
        }
        trees.push_back(tree);
    }
}

}  // namespace fernwick
