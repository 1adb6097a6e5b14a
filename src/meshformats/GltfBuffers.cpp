#include "meshformats/GltfBuffers.h"

#include <string_view>

#include "meshformats/GlbContainer.h"
#include "meshformats/MeshOptimizer.h"

namespace fernwick {

using namespace gltfcode;

void GltfBuffers::pad() {
    static const char zeros[4] = {0, 0, 0, 0};
    const size_t n = size_t((4 - size_ % 4) % 4);
    if (n) sink_(zeros, n);
    size_ += n;
}

void GltfBuffers::append(const void* data, size_t size) {
    pad();
    sink_(data, size);
    size_ += size;
}

GltfBuffers::PendingView GltfBuffers::pendingView(const void* data, size_t size, size_t stride, size_t count,
                                                 int target, const char* mode) const {
    PendingView p;
    nlohmann::json& view = p.view;
    if (compress_ && mode) {
        std::vector<unsigned char>& encoded = p.encoded;
        if (target == kElementArrayBuffer) {
            const uint32_t* indices = static_cast<const uint32_t*>(data);
            encoded = meshopt::encodeIndexBuffer(indices, count);
        } else {
            encoded = meshopt::encodeVertexBuffer(data, count, stride);
        }
        p.isEncoded = true;
        p.size = encoded.size();
        view["buffer"] = 1;
        view["byteLength"] = count * stride;
        // glTF forbids byteStride on an index view (the accessor gives the
        // index width); the compression extension still needs it.
        if (target == kArrayBuffer) view["byteStride"] = stride;
        view["extensions"]["EXT_meshopt_compression"] = {{"buffer", 0},       {"byteLength", encoded.size()},
                                                          {"byteStride", stride}, {"count", count},
                                                          {"mode", mode}};
    } else {
        p.raw = static_cast<const unsigned char*>(data);
        p.size = size;
        view["buffer"] = 0;
        view["byteLength"] = size;
        if (target == kArrayBuffer) view["byteStride"] = stride;
    }
    if (target) view["target"] = target;
    return p;
}

int GltfBuffers::placeView(PendingView& p) {
    nlohmann::json& view = p.view;
    const uint64_t offset = (size_ + 3) & ~uint64_t(3);
    append(p.bytes(), p.size);
    if (view.contains("extensions")) {
        const size_t length = view["byteLength"];
        fallbackSize_ = (fallbackSize_ + 3) & ~size_t(3);
        view["byteOffset"] = fallbackSize_;
        view["extensions"]["EXT_meshopt_compression"]["byteOffset"] = offset;
        fallbackSize_ += length;
    } else {
        view["byteOffset"] = offset;
    }
    views_.push_back(std::move(view));
    return static_cast<int>(views_.size() - 1);
}

int GltfBuffers::addView(const void* data, size_t size, size_t stride, size_t count, int target,
                         const char* mode) {
    PendingView pending = pendingView(data, size, stride, count, target, mode);
    return placeView(pending);
}

int GltfBuffers::sharedAccessor(PendingView& pending, nlohmann::json accessor) {
    const std::string_view bytes(reinterpret_cast<const char*>(pending.bytes()), pending.size);
    std::string key;
    if (reader_) {
        // The hash only finds candidates; the bytes read back decide.
        key = std::to_string(std::hash<std::string_view>()(bytes)) + ":" + std::to_string(pending.size) + ":" +
              pending.view.dump() + accessor.dump();
        const auto found = written_.find(key);
        if (found != written_.end()) {
            std::string before;
            for (const Written& w : found->second) {
                if (reader_(w.offset, pending.size, before) && before == bytes) return w.accessor;
            }
        }
    }
    const uint64_t offset = (size_ + 3) & ~uint64_t(3);
    accessor["bufferView"] = placeView(pending);
    accessors_.push_back(std::move(accessor));
    const int index = static_cast<int>(accessors_.size() - 1);
    if (reader_) written_[key].push_back({index, offset});
    return index;
}

int GltfBuffers::addAttribute(const void* data, size_t count, size_t stride, int componentType, bool normalized,
                              const char* type, const std::vector<double>* min, const std::vector<double>* max) {
    PendingView pending = pendingView(data, count * stride, stride, count, kArrayBuffer, "ATTRIBUTES");
    nlohmann::json accessor;
    accessor["componentType"] = componentType;
    if (normalized) accessor["normalized"] = true;
    accessor["count"] = count;
    accessor["type"] = type;
    if (min) accessor["min"] = *min;
    if (max) accessor["max"] = *max;
    return sharedAccessor(pending, std::move(accessor));
}

int GltfBuffers::addPlainFloats(const std::vector<float>& values, int components, const char* type) {
    nlohmann::json accessor;
    accessor["bufferView"] = addView(values.data(), values.size() * sizeof(float), 0, 0, 0, nullptr);
    accessor["componentType"] = kFloat;
    accessor["count"] = values.size() / size_t(components);
    accessor["type"] = type;
    accessors_.push_back(accessor);
    return static_cast<int>(accessors_.size() - 1);
}

int GltfBuffers::addIndices(const std::vector<uint32_t>& indices, size_t vertexCount) {
    // 65535 is the restart value glTF forbids in an index list.
    const bool narrow = vertexCount <= 65535;
    std::vector<uint16_t> shorts;
    PendingView pending;
    if (compress_) {
        // The decoder writes the width the view's stride asks for.
        pending = pendingView(indices.data(), indices.size() * 4, narrow ? 2 : 4, indices.size(), kElementArrayBuffer,
                              "TRIANGLES");
    } else if (narrow) {
        shorts.assign(indices.begin(), indices.end());
        pending = pendingView(shorts.data(), shorts.size() * 2, 2, shorts.size(), kElementArrayBuffer, nullptr);
    } else {
        pending = pendingView(indices.data(), indices.size() * 4, 4, indices.size(), kElementArrayBuffer, nullptr);
    }
    nlohmann::json accessor;
    accessor["componentType"] = narrow ? kUnsignedShort : kUnsignedInt;
    accessor["count"] = indices.size();
    accessor["type"] = "SCALAR";
    return sharedAccessor(pending, std::move(accessor));
}

int GltfBuffers::addBytes(const std::string& bytes) { return addView(bytes.data(), bytes.size(), 0, 0, 0, nullptr); }

void GltfBuffers::writeInto(nlohmann::json& doc, const std::string& bufferUri) {
    pad();
    // glTF allows no empty buffer: a scene of nothing has none.
    if (size_ == 0) return;
    nlohmann::json buffer = {{"byteLength", size_}};
    if (!bufferUri.empty()) buffer["uri"] = bufferUri;
    doc["buffers"].push_back(buffer);
    if (compress_) {
        doc["buffers"].push_back({{"byteLength", (fallbackSize_ + 3) & ~size_t(3)},
                                  {"extensions", {{"EXT_meshopt_compression", {{"fallback", true}}}}}});
    }
    if (!views_.empty()) doc["bufferViews"] = views_;
    if (!accessors_.empty()) doc["accessors"] = accessors_;
}

}  // namespace fernwick
