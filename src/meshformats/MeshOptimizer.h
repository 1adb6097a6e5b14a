#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fernwick::meshopt {

// The meshoptimizer calls the writer makes, behind one seam: natively the
// system library, in the page the npm module's build (see web/src). Each
// takes 32-bit indices and 3-float positions, as the export mesh holds them.

// Welds the triangles towards targetIndexCount indices, stopping where the
// error would pass targetError of the mesh's extent; the count written.
size_t simplifySloppy(uint32_t* destination, const uint32_t* indices, size_t indexCount, const float* positions,
                      size_t vertexCount, size_t targetIndexCount, float targetError);

// Reorders indices in place for the vertex cache and renumbers them in the
// order of first use; remap (vertexCount long) gets each old vertex's new
// number, ~0u for the unused. The number of vertices used.
size_t reorderForGpu(std::vector<uint32_t>& indices, size_t vertexCount, std::vector<uint32_t>& remap);

// EXT_meshopt_compression's index (version 1) and attribute codecs.
std::vector<unsigned char> encodeIndexBuffer(const uint32_t* indices, size_t count);
std::vector<unsigned char> encodeVertexBuffer(const void* vertices, size_t count, size_t stride);

// Their inverses, indices 32-bit; false when the bytes are not such a stream.
bool decodeIndexBuffer(uint32_t* destination, size_t count, const unsigned char* encoded, size_t size);
bool decodeVertexBuffer(void* destination, size_t count, size_t stride, const unsigned char* encoded, size_t size);

// The OCTAHEDRAL filter: count unit vectors, 4 floats apart (xyz used), as
// 4 signed bytes each of the given bits.
void encodeFilterOct(int8_t* destination, size_t count, int bits, const float* vectors);

}  // namespace fernwick::meshopt
