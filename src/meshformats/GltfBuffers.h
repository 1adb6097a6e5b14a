#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fernwick {

// The binary side of a glTF document: the one buffer, its views and the
// accessors over them. With compression every vertex stream and index list
// is encoded with meshoptimizer into the real buffer, and the views point
// into a fallback buffer that holds no bytes (EXT_meshopt_compression).
// The bytes go to sink as they come, so a large scene need not be held.
class GltfBuffers {
public:
    using Sink = std::function<void(const void* data, size_t size)>;
    GltfBuffers(bool compress, Sink sink) : compress_(compress), sink_(std::move(sink)) {}

    // A vertex stream of count elements of stride bytes (a multiple of 4).
    // componentType and type are glTF's; min and max are written when given.
    int addAttribute(const void* data, size_t count, size_t stride, int componentType, bool normalized,
                     const char* type, const std::vector<double>* min = nullptr,
                     const std::vector<double>* max = nullptr);
    // Triangle indices, 16-bit when every index fits.
    int addIndices(const std::vector<uint32_t>& indices, size_t vertexCount);
    // Floats that are no vertex stream (instance placements): a view of
    // their own with no target, never compressed.
    int addPlainFloats(const std::vector<float>& values, int components, const char* type);
    // Raw bytes (an image) as a view of their own, never compressed.
    int addBytes(const std::string& bytes);

    // Zeros up to whole words, as a buffer ends.
    void pad();
    // Pads the buffer and puts buffers, bufferViews and accessors into the
    // document; bufferUri empty for a GLB's own chunk.
    void writeInto(nlohmann::json& doc, const std::string& bufferUri);
    uint64_t size() const { return size_; }

private:
    int addView(const void* data, size_t size, size_t stride, size_t count, int target, const char* mode);
    void append(const void* data, size_t size);

    bool compress_;
    Sink sink_;
    uint64_t size_ = 0;
    size_t fallbackSize_ = 0;
    nlohmann::json views_ = nlohmann::json::array();
    nlohmann::json accessors_ = nlohmann::json::array();
};

}  // namespace fernwick
