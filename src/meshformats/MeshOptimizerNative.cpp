// The system's meshoptimizer behind the writer's seam.
#include "meshformats/MeshOptimizer.h"

#include <meshoptimizer.h>

namespace fernwick::meshopt {

// destination needs room for indexCount indices, not just the target: an early stop can leave more
// than asked for.
size_t simplifySloppy(uint32_t* destination, const uint32_t* indices, size_t indexCount, const float* positions,
                      size_t vertexCount, size_t targetIndexCount, float targetError) {
    return meshopt_simplifySloppy(destination, indices, indexCount, positions, vertexCount, 3 * sizeof(float),
                                  targetIndexCount, targetError, nullptr);
}

// Cache order is settled first, since the numbering by first use depends on it. If the cached
// order begins 5, 2, 7, then remap[5] = 0, remap[2] = 1, remap[7] = 2, and indices begins 0, 1, 2.
size_t reorderForGpu(std::vector<uint32_t>& indices, size_t vertexCount, std::vector<uint32_t>& remap) {
    std::vector<uint32_t> cached(indices.size());
    meshopt_optimizeVertexCache(cached.data(), indices.data(), indices.size(), vertexCount);
    remap.assign(vertexCount, ~0u);
    const size_t kept = meshopt_optimizeVertexFetchRemap(remap.data(), cached.data(), cached.size(), vertexCount);
    // Every index in cached was given a number, so ~0u never reaches indices.
    for (size_t i = 0; i < cached.size(); ++i) indices[i] = remap[cached[i]];
    return kept;
}

std::vector<unsigned char> encodeIndexBuffer(const uint32_t* indices, size_t count) {
    // Version 1 codes a triangle's repeated edges more tightly; every
    // decoder since 2020 reads it, and npm's encoder writes it.
    meshopt_encodeIndexVersion(1);
    // The second argument is a vertex count; count serves for indices numbered by first use, as
    // reorderForGpu leaves them, since those stay below it.
    std::vector<unsigned char> encoded(meshopt_encodeIndexBufferBound(count, count));
    // The bound is a worst case, so the buffer is cut to the bytes written; the encoder returns 0
    // when they do not fit, which leaves the result empty.
    encoded.resize(meshopt_encodeIndexBuffer(encoded.data(), encoded.size(), indices, count));
    return encoded;
}

std::vector<unsigned char> encodeVertexBuffer(const void* vertices, size_t count, size_t stride) {
    std::vector<unsigned char> encoded(meshopt_encodeVertexBufferBound(count, stride));
    encoded.resize(meshopt_encodeVertexBuffer(encoded.data(), encoded.size(), vertices, count, stride));
    return encoded;
}

bool decodeIndexBuffer(uint32_t* destination, size_t count, const unsigned char* encoded, size_t size) {
    // 4 is the bytes per index; the library returns 0 for success and a nonzero code for a bad
    // stream.
    return meshopt_decodeIndexBuffer(destination, count, 4, encoded, size) == 0;
}

bool decodeVertexBuffer(void* destination, size_t count, size_t stride, const unsigned char* encoded, size_t size) {
    return meshopt_decodeVertexBuffer(destination, count, stride, encoded, size) == 0;
}

void encodeFilterOct(int8_t* destination, size_t count, int bits, const float* vectors) {
    meshopt_encodeFilterOct(destination, count, 4, bits, vectors);
}

}  // namespace fernwick::meshopt
