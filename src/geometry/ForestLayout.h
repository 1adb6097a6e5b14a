#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fernwick {

// Where the trees of a forest stand: each tree's footprint is a disc of its
// crown's radius about its trunk, and no two footprints overlap. The area
// is width by depth, centred on the origin, x across and z in depth.
class ForestLayout {
public:
    struct Spot {
        double x = 0.0;
        double z = 0.0;
    };

    // Random tries per tree before the area counts as full.
    static constexpr int kTries = 400;

    // Poisson-disc sampling by dart throwing with a radius per tree: the
    // widest crowns go first, each to the first random point of the area at
    // which its whole footprint lies inside and clear of every other.
    // spots[i] is tree i's. False (spots then holding only the trees placed)
    // when some tree found no room; placed is how many did.
    static bool place(const std::vector<double>& radii, double width, double depth, uint64_t seed,
                      std::vector<Spot>& spots, size_t* placed = nullptr);

    // The side of a square area whose footprints would cover about a third
    // of it: room enough for dart throwing to succeed.
    static double fittingSide(const std::vector<double>& radii);
};

}  // namespace fernwick
