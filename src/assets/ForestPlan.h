#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fernwick {

// Who the trees of a forest are before any is built: each tree's design
// (the designs in turn), its own seed and turn about its trunk, all from
// the forest's seed; and which trees are equal, so that they share a mesh.
struct ForestPlan {
    struct Tree {
        size_t design = 0;
        uint64_t seed = 0;   // what render --seed takes to draw this tree alone
        double yaw = 0.0;    // degrees about +y
        size_t mesh = 0;     // index into meshes
    };
    struct Mesh {
        size_t design = 0;
        uint64_t seed = 0;
    };

    ForestPlan(size_t count, size_t designs, uint64_t forestSeed, bool varied);

    std::vector<Tree> trees;
    std::vector<Mesh> meshes;  // one per distinct tree, in the order trees first use them
};

}  // namespace fernwick
