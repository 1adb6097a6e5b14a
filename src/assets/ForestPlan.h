#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fernwick {

// Who the trees of a forest are before any is built: each tree's design
// (the designs in turn), its own seed, turn about its trunk and size, all
// from the forest's seed; and which trees are equal, so that they share a
// mesh.
struct ForestPlan {
    struct Tree {
        size_t design = 0;
        uint64_t seed = 0;   // what render --seed takes to draw this tree alone
        double yaw = 0.0;    // degrees about +y
        double scale = 1.0;  // of the whole tree, about its foot
        size_t mesh = 0;     // index into meshes
    };
    struct Mesh {
        size_t design = 0;
        uint64_t seed = 0;
    };

    // variants: distinct trees per design when varied (0: every tree its
    // own); the first trees of a design are its variants and each later one
    // repeats one of them drawn at random. scaleSpread: each tree's size is
    // drawn evenly within 1 - spread .. 1 + spread.
    ForestPlan(size_t count, size_t designs, uint64_t forestSeed, bool varied, size_t variants = 0,
               double scaleSpread = 0.0);

    std::vector<Tree> trees;
    std::vector<Mesh> meshes;  // one per distinct tree, in the order trees first use them
};

}  // namespace fernwick
