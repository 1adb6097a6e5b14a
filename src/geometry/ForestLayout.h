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

    // What rules an area out before any dart is thrown: a footprint that
    // is wider than the area, or footprints that together cover more than
    // it, cannot be placed by any draw. Fed the radii one at a time, in any
    // order; add is false from the first that rules the area out.
    class Bound {
    public:
        Bound(double width, double depth) : width_(width), depth_(depth) {}
        bool add(double radius);
        bool tooWide() const { return tooWide_; }
        bool tooMany() const { return tooMany_; }

    private:
        double width_, depth_;
        double covered_ = 0.0;
        bool tooWide_ = false, tooMany_ = false;
    };

    // The side of a square area whose footprints would cover about a third
    // of it: room enough for dart throwing to succeed.
    static double fittingSide(const std::vector<double>& radii);
};

}  // namespace fernwick
