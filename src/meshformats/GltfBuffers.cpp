/*
 * Turns vertex streams, index lists and raw bytes into glTF views and accessors while their bytes
 * go out through a sink. An uncompressed array is written at once by plainAccessor. A compressed
 * one joins a group in packedAccessor and gets its bufferView when flushGroups encodes that group.
 * Both paths first look in written_ for an equal earlier stream, if a reader was given. size_
 * counts what the sink has received and supplies the offsets, so padding has to come before an
 * offset is recorded. writeInto comes last, since it flushes the groups still waiting.
 */
#include "meshformats/GltfBuffers.h"

#include <cstring>
#include <string_view>

#include "meshformats/GlbContainer.h"
#include "meshformats/MeshOptimizer.h"

namespace fernwick {

using namespace gltfcode;

namespace {

// One stream in meshoptimizer's codec: indices (32-bit in) as triangles,
// else count vertices of stride bytes.
std::vector<unsigned char> encodeStream(const unsigned char* data, size_t count, size_t stride, bool indices) {
    return indices ? meshopt::encodeIndexBuffer(reinterpret_cast<const uint32_t*>(data), count)
                   : meshopt::encodeVertexBuffer(data, count, stride);
}

// The inverse of encodeStream, indices decoded 32-bit; false when the
// bytes are not such a stream.
bool decodeStream(const std::string& encoded, size_t count, size_t stride, bool indices, std::string& out) {
    const unsigned char* in = reinterpret_cast<const unsigned char*>(encoded.data());
    // Indices decode to 4 bytes each whatever the stride: 300 of them need 1200 bytes here, though
    // a view of stride 2 declares 600. The room must exist before decoding, which writes in place.
    out.assign(count * (indices ? 4 : stride), '\0');
    return indices ? meshopt::decodeIndexBuffer(reinterpret_cast<uint32_t*>(&out[0]), count, in, encoded.size())
                   : meshopt::decodeVertexBuffer(&out[0], count, stride, in, encoded.size());
}

// Length and kind narrow the candidates, but two different streams can still share a key, so
// callers compare the bytes before reusing an accessor.
std::string keyOf(const void* data, size_t size, const std::string& kind) {
    const std::string_view bytes(static_cast<const char*>(data), size);
    return std::to_string(std::hash<std::string_view>()(bytes)) + ":" + std::to_string(size) + ":" + kind;
}

}  // namespace

void GltfBuffers::pad() {
    static const char zeros[4] = {0, 0, 0, 0};
    // The outer modulo turns a full 4 into 0: size_ 10 gets two zeros, size_ 12 none.
    const size_t n = size_t((4 - size_ % 4) % 4);
    if (n) sink_(zeros, n);
    size_ += n;
}

void GltfBuffers::append(const void* data, size_t size) {
    pad();
    sink_(data, size);
    size_ += size;
}

int GltfBuffers::placeView(const void* data, size_t size, size_t stride, int target) {
    nlohmann::json view = {{"buffer", 0}, {"byteLength", size}};
    // Padding first makes size_ the place where the data lands; the pad inside append then adds
    // nothing. Read before padding, the offset could fall up to 3 bytes short.
    pad();
    view["byteOffset"] = size_;
    if (target == kArrayBuffer) view["byteStride"] = stride;
    if (target) view["target"] = target;
    append(data, size);
    views_.push_back(std::move(view));
    return static_cast<int>(views_.size() - 1);
}

int GltfBuffers::plainAccessor(const void* data, size_t size, size_t stride, int target, nlohmann::json accessor) {
    std::string key;
    if (reader_) {
        // The hash only finds candidates; the bytes read back decide.
        key = keyOf(data, size, std::to_string(target) + ":" + std::to_string(stride) + accessor.dump());
        const auto found = written_.find(key);
        if (found != written_.end()) {
            std::string before;
            for (const Written& w : found->second) {
                // A failed read counts as no match: the search goes on, and in the end the array
                // is written again.
                if (reader_(w.offset, size, before) && std::memcmp(before.data(), data, size) == 0) return w.accessor;
            }
        }
    }
    pad();
    const uint64_t offset = size_;
    accessor["bufferView"] = placeView(data, size, stride, target);
    accessors_.push_back(std::move(accessor));
    const int index = static_cast<int>(accessors_.size() - 1);
    if (reader_) written_[key].push_back({index, offset});
    return index;
}

// Finds the stream in its waiting group or, once that is encoded, by decoding the view. No filter
// is undone, so the result compares with the bytes as they were handed in. The caller passes a
// size that is part of the key, hence equal to the candidate's own.
bool GltfBuffers::packedBytes(int accessor, size_t size, std::string& out) {
    const nlohmann::json& a = accessors_[size_t(accessor)];
    const size_t at = a.value("byteOffset", size_t(0));
    const auto waiting = waiting_.find(accessor);
    if (waiting != waiting_.end()) {
        const Group& g = groups_[waiting->second];
        // byteOffset counts in the view's stride, but indices are held here as 4 bytes each. With
        // stride 2, offset 12 is element 6, which starts at byte 24.
        const size_t from = at / g.stride * (g.target == kElementArrayBuffer ? 4 : g.stride);
        out.assign(reinterpret_cast<const char*>(g.bytes.data()) + from, size);
        return true;
    }
    const int view = a["bufferView"];
    if (view != decodedView_) {
        const nlohmann::json& v = views_[size_t(view)];
        const nlohmann::json& e = v["extensions"]["EXT_meshopt_compression"];
        std::string encoded;
        // decoded_ is about to be overwritten. Clearing the view number first means a failed
        // decode can't leave it claimed as that view's content.
        decodedView_ = -1;
        if (!reader_(e["byteOffset"], e["byteLength"], encoded) ||
            !decodeStream(encoded, e["count"], e["byteStride"], v.value("target", 0) == kElementArrayBuffer,
                          decoded_)) {
            return false;
        }
        decodedView_ = view;
    }
    const size_t stride = views_[size_t(view)]["extensions"]["EXT_meshopt_compression"]["byteStride"];
    const size_t from = at / stride * (views_[size_t(view)].value("target", 0) == kElementArrayBuffer ? 4 : stride);
    if (from + size > decoded_.size()) return false;
    out.assign(decoded_, from, size);
    return true;
}

int GltfBuffers::packedAccessor(const void* data, size_t count, size_t stride, int target, const char* mode,
                                const char* filter, nlohmann::json accessor) {
    const size_t size = count * (target == kElementArrayBuffer ? 4 : stride);
    std::string key;
    if (reader_) {
        key = keyOf(data, size,
                    std::to_string(target) + ":" + std::to_string(stride) + (filter ? filter : "") + accessor.dump());
        const auto found = written_.find(key);
        if (found != written_.end()) {
            std::string before;
            for (const Written& w : found->second) {
                if (packedBytes(w.accessor, size, before) && std::memcmp(before.data(), data, size) == 0) {
                    return w.accessor;
                }
            }
        }
    }
    size_t g = 0;
    while (g < groups_.size() && !(groups_[g].target == target && groups_[g].stride == stride &&
                                   groups_[g].filter == filter)) {
        ++g;
    }
    // mode is not part of the match because it follows from the target: ATTRIBUTES for vertex
    // streams, TRIANGLES for indices.
    if (g == groups_.size()) groups_.push_back({target, stride, mode, filter, 0, {}, {}});
    Group& group = groups_[g];
    // Set after the key is built, so position does not hide an equal stream. It counts decoded
    // bytes: after 100 indices of stride 2 the next list starts at 200, while group.bytes already
    // holds 400.
    accessor["byteOffset"] = group.count * stride;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    group.bytes.insert(group.bytes.end(), bytes, bytes + size);
    group.count += count;
    accessors_.push_back(std::move(accessor));
    const int index = static_cast<int>(accessors_.size() - 1);
    group.accessors.push_back(index);
    waiting_[index] = g;
    // The offset stays 0 and is not read for packed streams; packedBytes locates them through the
    // accessor.
    if (reader_) written_[key].push_back({index, 0});
    pendingBytes_ += size;
    // Checked after adding, so one stream larger than the limit still goes in whole. Flushing
    // empties groups_, so neither group nor g may be used afterwards.
    if (pendingBytes_ > kPendingLimit) flushGroups();
    return index;
}

void GltfBuffers::flushGroups() {
    for (Group& g : groups_) {
        const bool indices = g.target == kElementArrayBuffer;
        const std::vector<unsigned char> encoded = encodeStream(g.bytes.data(), g.count, g.stride, indices);
        pad();
        nlohmann::json codec = {{"buffer", 0},         {"byteOffset", size_}, {"byteLength", encoded.size()},
                                {"byteStride", g.stride}, {"count", g.count},   {"mode", g.mode}};
        if (g.filter) codec["filter"] = g.filter;
        append(encoded.data(), encoded.size());
        // Rounds up to a multiple of 4, 10 to 12 for example, so each view starts on a whole word
        // of the fallback buffer.
        fallbackSize_ = (fallbackSize_ + 3) & ~size_t(3);
        nlohmann::json view = {{"buffer", 1}, {"byteOffset", fallbackSize_}, {"byteLength", g.count * g.stride}};
        // glTF forbids byteStride on an index view (the accessor gives the
        // index width); the compression extension still needs it.
        if (!indices) view["byteStride"] = g.stride;
        view["target"] = g.target;
        view["extensions"]["EXT_meshopt_compression"] = std::move(codec);
        fallbackSize_ += g.count * g.stride;
        views_.push_back(std::move(view));
        // The accessors have had no bufferView until now; their byteOffset was already relative to
        // this shared view.
        for (int a : g.accessors) accessors_[size_t(a)]["bufferView"] = views_.size() - 1;
    }
    groups_.clear();
    // From here packedBytes looks these accessors up through their views instead of the groups.
    waiting_.clear();
    pendingBytes_ = 0;
}

int GltfBuffers::addAttribute(const void* data, size_t count, size_t stride, int componentType, bool normalized,
                              const char* type, const std::vector<double>* min, const std::vector<double>* max,
                              const char* filter) {
    nlohmann::json accessor;
    accessor["componentType"] = componentType;
    if (normalized) accessor["normalized"] = true;
    accessor["count"] = count;
    accessor["type"] = type;
    if (min) accessor["min"] = *min;
    if (max) accessor["max"] = *max;
    if (compress_) return packedAccessor(data, count, stride, kArrayBuffer, "ATTRIBUTES", filter, std::move(accessor));
    return plainAccessor(data, count * stride, stride, kArrayBuffer, std::move(accessor));
}

// Bypasses written_, so equal arrays are stored each time. The accessor's count is in elements: 12
// floats of 3 components give 4.
int GltfBuffers::addPlainFloats(const std::vector<float>& values, int components, const char* type) {
    nlohmann::json accessor;
    accessor["bufferView"] = placeView(values.data(), values.size() * sizeof(float), 0, 0);
    accessor["componentType"] = kFloat;
    accessor["count"] = values.size() / size_t(components);
    accessor["type"] = type;
    accessors_.push_back(accessor);
    return static_cast<int>(accessors_.size() - 1);
}

int GltfBuffers::addIndices(const std::vector<uint32_t>& indices, size_t vertexCount) {
    // 65535 is the restart value glTF forbids in an index list.
    const bool narrow = vertexCount <= 65535;
    nlohmann::json accessor;
    accessor["componentType"] = narrow ? kUnsignedShort : kUnsignedInt;
    accessor["count"] = indices.size();
    accessor["type"] = "SCALAR";
    // The decoder writes the width the view's stride asks for.
    if (compress_) {
        return packedAccessor(indices.data(), indices.size(), narrow ? 2 : 4, kElementArrayBuffer, "TRIANGLES",
                              nullptr, std::move(accessor));
    }
    if (!narrow) return plainAccessor(indices.data(), indices.size() * 4, 4, kElementArrayBuffer, std::move(accessor));
    const std::vector<uint16_t> shorts(indices.begin(), indices.end());
    return plainAccessor(shorts.data(), shorts.size() * 2, 2, kElementArrayBuffer, std::move(accessor));
}

int GltfBuffers::addBytes(const std::string& bytes) { return placeView(bytes.data(), bytes.size(), 0, 0); }

void GltfBuffers::writeInto(nlohmann::json& doc, const std::string& bufferUri) {
    // Must precede the size test and the copies below: it can still grow size_ and add views, and
    // it gives waiting accessors their bufferView.
    flushGroups();
    pad();
    // glTF allows no empty buffer: a scene of nothing has none.
    if (size_ == 0) return;
    nlohmann::json buffer = {{"byteLength", size_}};
    if (!bufferUri.empty()) buffer["uri"] = bufferUri;
    doc["buffers"].push_back(buffer);
    if (compress_) {
        // Has to be the second entry, because flushGroups writes views with buffer 1 and codecs
        // with buffer 0.
        doc["buffers"].push_back({{"byteLength", (fallbackSize_ + 3) & ~size_t(3)},
                                  {"extensions", {{"EXT_meshopt_compression", {{"fallback", true}}}}}});
    }
    if (!views_.empty()) doc["bufferViews"] = views_;
    if (!accessors_.empty()) doc["accessors"] = accessors_;
}

}  // namespace fernwick
