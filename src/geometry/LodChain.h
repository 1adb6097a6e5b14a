#pragma once

#include <cstddef>
#include <vector>

#include "geometry/ExportTessellation.h"
#include "model/TreeModel.h"

namespace fernwick {

// One level of a tree's chain: how the generator draws it, how much of its
// bark the simplifier keeps, and the share of the view's height below which
// the next level takes over (for the last level: below which nothing is
// drawn).
struct LodSettings {
    ExportTessellation tessellation;
    double barkKept = 1.0;  // target share of the drawn bark triangles; 1 leaves the bark as drawn
    double screenCoverage = 0.0;
};

// LOD0 and `lods` lower levels (up to kMaxLodLevels) for a tree of strands
// of this thickness. Each level is drawn by the generator with fewer
// slices, without the thinnest twigs (their leaves stay, fewer and larger
// to cover the same area); the deepest ones are simplified further.
std::vector<LodSettings> lodChain(const ExportTessellation& base, double strandThickness, int lods);

constexpr int kMaxLodLevels = 4;

// The bark triangles the simplifier is asked for on a level that drew
// `drawn`: barkKept of them, and no more than `room` (what the level above
// holds less this level's leaves), so no level outgrows the one above.
size_t lodBarkTarget(size_t drawn, double barkKept, size_t room);

// Whether a level keeps the simplifier's `simplified` bark triangles (asked
// for `target`) rather than its drawn ones. The segments share no vertices,
// so where they are thin against the tree the simplifier's grid welds them
// away whole rather than trimming them: a result short of half the target
// is kept only when the drawn bark has no room.
bool keepsSimplifiedBark(size_t drawn, size_t target, size_t simplified, size_t room);

// The share of the diamond between a leaf square's edge midpoints (the part
// of it a leaf shows) that the leaf image fills: alpha not 0.
double diamondFill(const PixelBuffer& leafPixels);

// Shapes the leaves of the levels below LOD0. They are seen from far, where
// a client's small mipmaps draw a leaf's whole shape: each shrinks to the
// share of it the image fills (a triangle round the diamond is twice the
// diamond). With triangles, a leaf is one triangle round its diamond.
void shapeLowerLeaves(std::vector<LodSettings>& chain, bool triangles, double fill);

}  // namespace fernwick
