#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fernwick {

class SpoolFile;

// The binary side of a glTF document: the one buffer, its views and the
// accessors over them. With compression every vertex stream and index list
// is encoded with meshoptimizer into the real buffer, and the views point
// into a fallback buffer that holds no bytes (EXT_meshopt_compression).
class GltfBuffers {
public:
    explicit GltfBuffers(bool compress) : compress_(compress) {}
    // The bytes go to spool as they come instead of being held; data() then stays empty.
    void spoolTo(SpoolFile& spool) { spool_ = &spool; }

    // A vertex stream of count elements of stride bytes (a multiple of 4).
    // componentType and type are glTF's; min and max are written when given.
    int addAttribute(const void* data, size_t count, size_t stride, int componentType, bool normalized,
                     const char* type, const std::vector<double>* min = nullptr,
                     const std::vector<double>* max = nullptr);
    // Triangle indices, 16-bit when every index fits.
    int addIndices(const std::vector<uint32_t>& indices, size_t vertexCount);
    // Raw bytes (an image) as a view of their own, never compressed.
    int addBytes(const std::string& bytes);

    // Pads the buffer to whole words and puts buffers, bufferViews and
    // accessors into the document; bufferUri empty for a GLB's own chunk.
    void writeInto(nlohmann::json& doc, const std::string& bufferUri);
    const std::string& data() const { return data_; }
    uint64_t size() const { return size_; }

private:
    int addView(const void* data, size_t size, size_t stride, size_t count, int target, const char* mode);
    void append(const void* data, size_t size);

    bool compress_;
    SpoolFile* spool_ = nullptr;
    std::string data_;
    uint64_t size_ = 0;
    size_t fallbackSize_ = 0;
    nlohmann::json views_ = nlohmann::json::array();
    nlohmann::json accessors_ = nlohmann::json::array();
};

}  // namespace fernwick
