#include "assets/ForestPlan.h"

#include <map>
#include <utility>

#include "geometry/CounterRandom.h"

namespace fernwick {

ForestPlan::ForestPlan(size_t count, size_t designs, uint64_t forestSeed, bool varied, size_t variants,
                       double scaleSpread) {
    std::map<std::pair<size_t, uint64_t>, size_t> known;
    if (designs == 0) designs = 1;
    for (size_t i = 0; i < count; ++i) {
        CounterRandom random(CounterRandom::combine(forestSeed, i));
        Tree tree;
        tree.design = i % designs;
        tree.seed = random.next() & 0xffffffffull;
        tree.yaw = random.between(0.0, 360.0);
        // Drawn after the turn, so that a forest without variants is the
        // one it always was.
        const size_t ofDesign = i / designs;
        if (varied && variants > 0 && ofDesign >= variants) {
            const size_t variant = size_t(random.next() % variants);
            tree.seed = trees[variant * designs + tree.design].seed;
        }
        if (scaleSpread > 0) tree.scale = random.between(1.0 - scaleSpread, 1.0 + scaleSpread);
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
