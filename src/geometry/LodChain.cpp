/*
 * Derives a chain of coarser levels from one base tessellation, with the base itself at index 0,
 * and holds the arithmetic for each level's bark budget and leaf size. Limits are tabled as strand
 * counts and scaled by the strand thickness, so one table serves thick and thin strands alike.
 * shapeLowerLeaves edits a chain already built, using a fill share such as diamondFill returns.
 */
#include "geometry/LodChain.h"

#include <algorithm>
#include <cmath>

namespace fernwick {

namespace {

// A segment of n strands has the radius thickness * sqrt(n); the levels
// give their limits as strand counts, which radii follow from.
struct LevelShape {
    int maxSlices;
    double thinStrands;  // fewer strands than this: three slices
    double dropStrands;  // this many strands or fewer: bark left out
    int leafKeep;
    double barkKept;
    double screenCoverage;
};

constexpr LevelShape kLevels[kMaxLodLevels] = {
    {4, 32, 0, 1, 0.95, 0.05},
    {3, 1e9, 3, 4, 1.0, 0.025},
    {3, 1e9, 10, 12, 0.5, 0.012},
    {3, 1e9, 25, 30, 0.3, 0.006},
};

constexpr double kLod0Coverage = 0.15;
constexpr double kCullCoverage = 0.003;

}  // namespace

std::vector<LodSettings> lodChain(const ExportTessellation& base, double strandThickness, int lods) {
    lods = std::max(0, std::min(lods, kMaxLodLevels));
    std::vector<LodSettings> chain(1);
    chain[0].tessellation = base;
    chain[0].screenCoverage = lods > 0 ? kLod0Coverage : kCullCoverage;
    const double t = std::fabs(strandThickness);
    for (int k = 0; k < lods; ++k) {
        const LevelShape& shape = kLevels[k];
        LodSettings level;
        level.tessellation = base;
        level.tessellation.exact = false;
        level.tessellation.maxSlices = shape.maxSlices;
        level.tessellation.thinSlices = 3;
        // The cap turns 1e9 into 1e6, a radius of 1000 * t; the first row's 32 strands give about
        // 5.66 * t.
        level.tessellation.thinRadius = t * std::sqrt(std::min(shape.thinStrands, 1e6));
        // Half a strand above the count, so rounding never decides.
        level.tessellation.dropRadius = t * std::sqrt(shape.dropStrands + 0.5);
        level.tessellation.leafKeep = shape.leafKeep;
        level.barkKept = shape.barkKept;
        // The last level takes the cull limit instead of its own: two lods give 0.15, 0.05, 0.003.
        level.screenCoverage = k + 1 == lods ? kCullCoverage : shape.screenCoverage;
        chain.push_back(level);
    }
    return chain;
}

size_t lodBarkTarget(size_t drawn, double barkKept, size_t room) {
    const size_t kept = barkKept >= 1.0 ? drawn : static_cast<size_t>(static_cast<double>(drawn) * barkKept);
    return std::min(kept, room);
}

bool keepsSimplifiedBark(size_t drawn, size_t target, size_t simplified, size_t room) {
    // With room to spare and a target of 300, 150 simplified triangles are kept but 149 are not.
    return drawn > room || 2 * simplified >= target;
}

double diamondFill(const PixelBuffer& leafPixels) {
    size_t inside = 0, visible = 0;
    for (int y = 0; y < kTextureSize; ++y) {
        for (int x = 0; x < kTextureSize; ++x) {
            const double u = (x + 0.5) / kTextureSize - 0.5, v = (y + 0.5) / kTextureSize - 0.5;
            if (std::fabs(u) + std::fabs(v) > 0.5) continue;
            ++inside;
            visible += leafPixels[(size_t(y) * kTextureSize + x) * 4 + 3] != 0;
        }
    }
    return inside ? double(visible) / inside : 0.0;
}

void shapeLowerLeaves(std::vector<LodSettings>& chain, bool triangles, double fill) {
    // A fill of 0.6 gives 0.6 for squares and 0.3 for triangles.
    const double area = fill / (triangles ? 2 : 1);
    for (size_t k = 1; k < chain.size(); ++k) {
        chain[k].tessellation.leafTriangles = triangles;
        // An image with no visible pixel in the diamond leaves leafArea as it was.
        if (area > 0) chain[k].tessellation.leafArea = area;
    }
}

}  // namespace fernwick
