#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

namespace fernwick {

// The binary side of a glTF document: the one buffer, its views and the
// accessors over them. With compression the vertex streams and index lists
// of one kind (stride, filter) wait in memory and are encoded together with
// meshoptimizer into one view of the real buffer, which the accessors share
// at their offsets; the views point into a fallback buffer that holds no
// bytes (EXT_meshopt_compression). Fewer, longer streams cost fewer bytes
// and fewer views. What waits is bounded (kPendingLimit), so the bytes go
// to sink as they come and a large scene need not be held.
// Given a reader of what the sink has taken, a vertex stream or index list
// byte for byte equal to one added before, read the same way, reuses its
// accessor instead of being written again.
class GltfBuffers {
public:
    using Sink = std::function<void(const void* data, size_t size)>;
    // The size bytes at offset of what the sink has taken, into out; false
    // when they cannot be read.
    using Reader = std::function<bool(uint64_t offset, size_t size, std::string& out)>;
    // Bytes of streams that may wait to be compressed together.
    static constexpr size_t kPendingLimit = size_t(16) << 20;

    GltfBuffers(bool compress, Sink sink, Reader reader = nullptr)
        : compress_(compress), sink_(std::move(sink)), reader_(std::move(reader)) {}

    // A vertex stream of count elements of stride bytes (a multiple of 4).
    // componentType and type are glTF's; min and max are written when given.
    // A filter (EXT_meshopt_compression's) names how the bytes were
    // prepared for compression; only for compressed buffers.
    int addAttribute(const void* data, size_t count, size_t stride, int componentType, bool normalized,
                     const char* type, const std::vector<double>* min = nullptr,
                     const std::vector<double>* max = nullptr, const char* filter = nullptr);
    // Triangle indices, 16-bit when every index fits.
    int addIndices(const std::vector<uint32_t>& indices, size_t vertexCount);
    // Floats that are no vertex stream (instance placements): a view of
    // their own with no target, never compressed.
    int addPlainFloats(const std::vector<float>& values, int components, const char* type);
    // Raw bytes (an image) as a view of their own, never compressed.
    int addBytes(const std::string& bytes);

    // Zeros up to whole words, as a buffer ends.
    void pad();
    // Encodes what waits, pads the buffer and puts buffers, bufferViews and
    // accessors into the document; bufferUri empty for a GLB's own chunk.
    void writeInto(nlohmann::json& doc, const std::string& bufferUri);
    // The bytes taken so far, and those waiting as they are before encoding.
    uint64_t size() const { return size_ + pendingBytes_; }

private:
    // Streams of one kind waiting to be encoded as one view.
    struct Group {
        int target = 0;
        size_t stride = 0;  // as decoded
        const char* mode = nullptr;
        const char* filter = nullptr;
        size_t count = 0;
        std::vector<unsigned char> bytes;  // an index list as 32-bit indices
        std::vector<int> accessors;
    };
    // Where an accessor's bytes are, to compare a later equal candidate.
    struct Written {
        int accessor;
        uint64_t offset;  // in the buffer, uncompressed
    };
    int placeView(const void* data, size_t size, size_t stride, int target);
    int plainAccessor(const void* data, size_t size, size_t stride, int target, nlohmann::json accessor);
    int packedAccessor(const void* data, size_t count, size_t stride, int target, const char* mode,
                       const char* filter, nlohmann::json accessor);
    // The stream of count elements at the accessor's place, as it was added.
    bool packedBytes(int accessor, size_t size, std::string& out);
    void flushGroups();
    void append(const void* data, size_t size);

    bool compress_;
    Sink sink_;
    Reader reader_;
    // By bytes' hash, length and description: the accessors written.
    std::unordered_map<std::string, std::vector<Written>> written_;
    std::vector<Group> groups_;
    std::unordered_map<int, size_t> waiting_;  // accessor: its group, until encoded
    size_t pendingBytes_ = 0;
    int decodedView_ = -1;  // the last view decoded to compare against
    std::string decoded_;
    uint64_t size_ = 0;
    size_t fallbackSize_ = 0;
    nlohmann::json views_ = nlohmann::json::array();
    nlohmann::json accessors_ = nlohmann::json::array();
};

}  // namespace fernwick
