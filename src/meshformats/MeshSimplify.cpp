/*
 * Thins a part in three steps: simplify, drop repeated triangles, reorder. Reordering comes last
 * because it also removes the vertices that the first two steps left unused.
 */
#include "meshformats/MeshSimplify.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <array>
#include <set>

#include "meshformats/MeshOrder.h"

namespace fernwick {

void simplifyPart(ExportPart& part, double keep) {
    if (keep >= 1.0 || part.empty()) return;
    // Rounded down to whole triangles before becoming an index count: 10 triangles at 0.25 give 2,
    // so 6 indices.
    const size_t target = static_cast<size_t>(part.triangleCount() * keep) * 3;
    std::vector<unsigned int> out(part.indices.size());
    // The segments share no vertices, so only the sloppy simplifier, which
    // welds across them, gets anywhere near the target.
    const size_t n = meshopt_simplifySloppy(out.data(), part.indices.data(), part.indices.size(),
                                            part.positions.data(), part.vertexCount(), 3 * sizeof(float), target,
                                            1e-2f, nullptr);
    out.resize(n);
    part.indices.assign(out.begin(), out.end());
    dropRepeatedTriangles(part);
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
