#include "meshformats/MeshSimplify.h"

#include <algorithm>
#include <array>
#include <set>

#include "geometry/LodChain.h"
#include "meshformats/MeshOptimizer.h"
#include "meshformats/MeshOrder.h"

namespace fernwick {

namespace {

// The part's triangles welded towards target by the sloppy simplifier
// (the segments share no vertices, so only it, welding across them, gets
// anywhere near the target), stopping short where the error would pass
// `error` of the tree's size; back-to-back pairs left as one.
std::vector<uint32_t> welded(const ExportPart& part, size_t target, float error) {
    std::vector<uint32_t> out(part.indices.size());
    const size_t n = meshopt::simplifySloppy(out.data(), part.indices.data(), part.indices.size(),
                                             part.positions.data(), part.vertexCount(), target * 3, error);
    ExportPart triangles;
    triangles.indices.assign(out.begin(), out.begin() + n);
    dropRepeatedTriangles(triangles);
    return std::move(triangles.indices);
}

}  // namespace

void simplifyPart(ExportPart& part, size_t target, size_t room) {
    const size_t drawn = part.triangleCount();
    if (drawn <= target) return;
    std::vector<uint32_t> indices = welded(part, target, 1e-2f);
    // Past the room the level would outgrow the one above: however coarse, it must fit.
    if (indices.size() / 3 > room) indices = welded(part, target, 1.0f);
    if (!keepsSimplifiedBark(drawn, target, indices.size() / 3, room)) return;
    part.indices.swap(indices);
    optimizePartOrder(part);
}

void dropRepeatedTriangles(ExportPart& part) {
    std::set<std::array<uint32_t, 3>> seen;
    size_t kept = 0;
    for (size_t t = 0; t + 3 <= part.indices.size(); t += 3) {
        std::array<uint32_t, 3> key = {part.indices[t], part.indices[t + 1], part.indices[t + 2]};
        // Sorting makes (4, 7, 9) and (9, 7, 4) the same key. Only the key is sorted, so the first
        // triangle found keeps its own winding.
        std::sort(key.begin(), key.end());
        if (!seen.insert(key).second) continue;
        std::copy(part.indices.begin() + t, part.indices.begin() + t + 3, part.indices.begin() + kept);
        kept += 3;
    }
    part.indices.resize(kept);
}

}  // namespace fernwick
