/*
 * Renumbers a part's triangles through reorderForGpu, then moves every vertex stream by the same
 * remap, so that the new indices still find their own data.
 */
#include "meshformats/MeshOrder.h"

#include <algorithm>

#include "meshformats/MeshOptimizer.h"

namespace fernwick {

namespace {

template <typename T>
void remapStream(std::vector<T>& values, size_t perVertex, const std::vector<uint32_t>& remap, size_t kept) {
    // An empty stream is an attribute the part lacks, and must stay empty.
    if (values.empty()) return;
    std::vector<T> out(kept * perVertex);
    for (size_t v = 0; v < remap.size(); ++v) {
        if (remap[v] == ~0u) continue;
        // With perVertex 3 and remap[5] = 2, elements 15 to 17 move to 6 to 8.
        std::copy_n(values.begin() + v * perVertex, perVertex, out.begin() + size_t(remap[v]) * perVertex);
    }
    values.swap(out);
}

}  // namespace

void optimizePartOrder(ExportPart& part) {
    const size_t vertexCount = part.vertexCount();
    if (part.indices.empty() || vertexCount == 0) return;
    std::vector<uint32_t> remap;
    const size_t kept = meshopt::reorderForGpu(part.indices, vertexCount, remap);
    remapStream(part.positions, 3, remap, kept);
    remapStream(part.normals, 3, remap, kept);
    remapStream(part.texCoords, 2, remap, kept);
    remapStream(part.colors, 4, remap, kept);
    remapStream(part.wind, 3, remap, kept);
}

}  // namespace fernwick
