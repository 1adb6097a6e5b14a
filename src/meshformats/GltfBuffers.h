#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

namespace fernwick {

// The binary side of a glTF document: the one buffer, its views and the
// accessors over them. With compression every vertex stream and index list
// is encoded with meshoptimizer into the real buffer, and the views point
// into a fallback buffer that holds no bytes (EXT_meshopt_compression).
// The bytes go to sink as they come, so a large scene need not be held.
// Given a reader of what the sink has taken, a vertex stream or index list
// byte for byte equal to one written before, read the same way, reuses its
// accessor instead of being written again.
class GltfBuffers {
public:
    using Sink = std::function<void(const void* data, size_t size)>;
    // The size bytes at offset of what the sink has taken, into out; false
    // when they cannot be read.
    using Reader = std::function<bool(uint64_t offset, size_t size, std::string& out)>;
    GltfBuffers(bool compress, Sink sink, Reader reader = nullptr)
        : compress_(compress), sink_(std::move(sink)), reader_(std::move(reader)) {}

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
    // A view's bytes as written (the array, or its meshopt encoding) and
    // its description before it has a place in the buffer.
    struct PendingView {
        const unsigned char* raw = nullptr;  // the caller's, when not encoded
        std::vector<unsigned char> encoded;
        bool isEncoded = false;
        size_t size = 0;
        nlohmann::json view;
        const unsigned char* bytes() const { return isEncoded ? encoded.data() : raw; }
    };
    PendingView pendingView(const void* data, size_t size, size_t stride, size_t count, int target,
                            const char* mode) const;
    int placeView(PendingView& pending);
    int addView(const void* data, size_t size, size_t stride, size_t count, int target, const char* mode);
    // The accessor over pending's bytes: one written before when equal, else
    // a new one with its view.
    int sharedAccessor(PendingView& pending, nlohmann::json accessor);
    void append(const void* data, size_t size);

    bool compress_;
    Sink sink_;
    Reader reader_;
    // By bytes' hash, length and description: the accessors written and
    // where their bytes begin.
    struct Written {
        int accessor;
        uint64_t offset;
    };
    std::unordered_map<std::string, std::vector<Written>> written_;
    uint64_t size_ = 0;
    size_t fallbackSize_ = 0;
    nlohmann::json views_ = nlohmann::json::array();
    nlohmann::json accessors_ = nlohmann::json::array();
};

}  // namespace fernwick
