/*
 * Puts triangles in an order that reuses recently transformed vertices, then renumbers the
 * vertices in the order those triangles first use them. One remap table drives the indices and
 * every vertex stream, so a stream added to the part must go through it too.
 */
#include "meshformats/MeshOrder.h"

#include <meshoptimizer.h>

namespace fernwick {

namespace {

template <typename T>
void remapStream(std::vector<T>& values, size_t perVertex, const std::vector<unsigned int>& remap,
                 size_t vertexCount, size_t kept) {
    // A stream the part does not carry stays empty; remapping it would read vertices that are not
    // there.
    if (values.empty()) return;
    std::vector<T> out(kept * perVertex);
    meshopt_remapVertexBuffer(out.data(), values.data(), vertexCount, perVertex * sizeof(T), remap.data());
    values.swap(out);
}

}  // namespace

void optimizePartOrder(ExportPart& part) {
    const size_t vertexCount = part.vertexCount();
    if (part.indices.empty() || vertexCount == 0) return;
    std::vector<unsigned int> indices(part.indices.size());
    meshopt_optimizeVertexCache(indices.data(), part.indices.data(), part.indices.size(), vertexCount);
    std::vector<unsigned int> remap(vertexCount);
    // With five vertices and indices 4, 2, 0, the new indices are 0, 1, 2 and kept is 3.
    const size_t kept = meshopt_optimizeVertexFetchRemap(remap.data(), indices.data(), indices.size(), vertexCount);
    meshopt_remapIndexBuffer(part.indices.data(), indices.data(), indices.size(), remap.data());
    remapStream(part.positions, 3, remap, vertexCount, kept);
    remapStream(part.normals, 3, remap, vertexCount, kept);
    remapStream(part.texCoords, 2, remap, vertexCount, kept);
    remapStream(part.colors, 4, remap, vertexCount, kept);
    remapStream(part.wind, 3, remap, vertexCount, kept);
}

}  // namespace fernwick
