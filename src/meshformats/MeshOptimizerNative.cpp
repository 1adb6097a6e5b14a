// The system's meshoptimizer behind the writer's seam.
#include "meshformats/MeshOptimizer.h"

#include <meshoptimizer.h>

namespace fernwick::meshopt {

size_t simplifySloppy(uint32_t* destination, const uint32_t* indices, size_t indexCount, const float* positions,
                      size_t vertexCount, size_t targetIndexCount, float targetError) {
    return meshopt_simplifySloppy(destination, indices, indexCount, positions, vertexCount, 3 * sizeof(float),
                                  targetIndexCount, targetError, nullptr);
}

size_t reorderForGpu(std::vector<uint32_t>& indices, size_t vertexCount, std::vector<uint32_t>& remap) {
    std::vector<uint32_t> cached(indices.size());
    meshopt_optimizeVertexCache(cached.data(), indices.data(), indices.size(), vertexCount);
    remap.assign(vertexCount, ~0u);
    const size_t kept = meshopt_optimizeVertexFetchRemap(remap.data(), cached.data(), cached.size(), vertexCount);
    for (size_t i = 0; i < cached.size(); ++i) indices[i] = remap[cached[i]];
    return kept;
}

std::vector<unsigned char> encodeIndexBuffer(const uint32_t* indices, size_t count) {
    std::vector<unsigned char> encoded(meshopt_encodeIndexBufferBound(count, count));
    encoded.resize(meshopt_encodeIndexBuffer(encoded.data(), encoded.size(), indices, count));
    return encoded;
}

std::vector<unsigned char> encodeVertexBuffer(const void* vertices, size_t count, size_t stride) {
    std::vector<unsigned char> encoded(meshopt_encodeVertexBufferBound(count, stride));
    encoded.resize(meshopt_encodeVertexBuffer(encoded.data(), encoded.size(), vertices, count, stride));
    return encoded;
}

}  // namespace fernwick::meshopt
