// The writer's meshoptimizer seam in the page: the npm module's encoder and
// simplifier, which the page awaits and sets on the module as
// Module.meshopt = {encoder, decoder, simplifier} before it asks for an export.
// Called synchronously; the arrays are copied across, as the npm module
// keeps its own memory.
#include <emscripten.h>

#include <cstdlib>

#include "meshformats/MeshOptimizer.h"

namespace {

EM_JS(size_t, jsSimplifySloppy, (uint32_t* destination, const uint32_t* indices, size_t indexCount,
                                 const float* positions, size_t vertexCount, size_t target, float error), {
    const result = Module.meshopt.simplifier.simplifySloppy(
        HEAPU32.slice(indices >> 2, (indices >> 2) + indexCount),
        HEAPF32.slice(positions >> 2, (positions >> 2) + 3 * vertexCount), 3, null, target, error)[0];
    HEAPU32.set(result, destination >> 2);
    return result.length;
});

EM_JS(size_t, jsReorder, (uint32_t* indices, size_t indexCount, uint32_t* remap), {
    const order = HEAPU32.slice(indices >> 2, (indices >> 2) + indexCount);
    const result = Module.meshopt.encoder.reorderMesh(order, true, false);
    HEAPU32.set(order, indices >> 2);
    HEAPU32.set(result[0], remap >> 2);
    return result[1];
});

// Version 0 of the attribute codec, the one the system library writes.
EM_JS(unsigned char*, jsEncode, (int isIndex, const void* data, size_t count, size_t stride, size_t* size), {
    const encoder = Module.meshopt.encoder;
    const source = HEAPU8.slice(data, data + count * stride);
    const out = isIndex ? encoder.encodeIndexBuffer(source, count, 4)
                        : encoder.encodeVertexBufferLevel(source, count, stride, 2, 0);
    const at = _malloc(Math.max(1, out.length));
    HEAPU8.set(out, at);
    HEAPU32[size >> 2] = out.length;
    return at;
});

// A stream read back into the core's memory; false when the decoder refuses it.
EM_JS(int, jsDecode, (int isIndex, void* destination, size_t count, size_t stride, const unsigned char* data,
                      size_t size), {
    const target = new Uint8Array(count * stride);
    try {
        const source = HEAPU8.slice(data, data + size);
        if (isIndex) Module.meshopt.decoder.decodeIndexBuffer(target, count, 4, source);
        else Module.meshopt.decoder.decodeVertexBuffer(target, count, stride, source);
    } catch (e) {
        return 0;
    }
    HEAPU8.set(target, destination);
    return 1;
});

EM_JS(void, jsFilterOct, (int8_t* destination, size_t count, int bits, const float* vectors), {
    const source = HEAPF32.slice(vectors >> 2, (vectors >> 2) + 4 * count);
    HEAPU8.set(Module.meshopt.encoder.encodeFilterOct(source, count, 4, bits), destination);
});

std::vector<unsigned char> encoded(bool isIndex, const void* data, size_t count, size_t stride) {
    size_t size = 0;
    unsigned char* bytes = jsEncode(isIndex, data, count, stride, &size);
    std::vector<unsigned char> out(bytes, bytes + size);
    std::free(bytes);
    return out;
}

}  // namespace

namespace fernwick::meshopt {

size_t simplifySloppy(uint32_t* destination, const uint32_t* indices, size_t indexCount, const float* positions,
                      size_t vertexCount, size_t targetIndexCount, float targetError) {
    return jsSimplifySloppy(destination, indices, indexCount, positions, vertexCount, targetIndexCount, targetError);
}

size_t reorderForGpu(std::vector<uint32_t>& indices, size_t vertexCount, std::vector<uint32_t>& remap) {
    // The module numbers only up to the highest index used; the rest is unused.
    remap.assign(vertexCount, ~0u);
    return jsReorder(indices.data(), indices.size(), remap.data());
}

std::vector<unsigned char> encodeIndexBuffer(const uint32_t* indices, size_t count) {
    return encoded(true, indices, count, 4);
}

std::vector<unsigned char> encodeVertexBuffer(const void* vertices, size_t count, size_t stride) {
    return encoded(false, vertices, count, stride);
}

bool decodeIndexBuffer(uint32_t* destination, size_t count, const unsigned char* encoded, size_t size) {
    return jsDecode(true, destination, count, 4, encoded, size);
}

bool decodeVertexBuffer(void* destination, size_t count, size_t stride, const unsigned char* encoded, size_t size) {
    return jsDecode(false, destination, count, stride, encoded, size);
}

void encodeFilterOct(int8_t* destination, size_t count, int bits, const float* vectors) {
    jsFilterOct(destination, count, bits, vectors);
}

}  // namespace fernwick::meshopt
