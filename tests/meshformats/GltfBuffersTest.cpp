#include "meshformats/GltfBuffers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace fernwick {
namespace {

// A sink that keeps what it takes, and its reader.
struct Taken {
    std::string bytes;
    GltfBuffers::Sink sink() {
        return [this](const void* data, size_t size) { bytes.append(static_cast<const char*>(data), size); };
    }
    GltfBuffers::Reader reader() {
        return [this](uint64_t offset, size_t size, std::string& out) {
            if (offset + size > bytes.size()) return false;
            out.assign(bytes, offset, size);
            return true;
        };
    }
};

// Equal bytes share an accessor only when they are read the same way: the
// same bytes as another component type, normalised or not, or with bounds
// of their own are arrays of their own.
TEST(GltfBuffers, EqualBytesReadAnotherWayAreNotShared) {
    std::string written;
    GltfBuffers buffers(
        false, [&](const void* data, size_t size) { written.append(static_cast<const char*>(data), size); },
        [&](uint64_t offset, size_t size, std::string& out) {
            if (offset + size > written.size()) return false;
            out.assign(written, offset, size);
            return true;
        });
    const std::vector<float> values = {0.25f, 0.5f, 0.75f, 1.0f};
    const std::vector<double> lo = {0.25, 0.5}, hi = {0.75, 1.0};
    constexpr int kFloat = 5126, kUnsignedInt = 5125, kUnsignedShort = 5123;
    const int first = buffers.addAttribute(values.data(), 2, 8, kFloat, false, "VEC2");
    EXPECT_EQ(buffers.addAttribute(values.data(), 2, 8, kFloat, false, "VEC2"), first);
    const int others[] = {
        buffers.addAttribute(values.data(), 2, 8, kUnsignedInt, false, "VEC2"),
        buffers.addAttribute(values.data(), 4, 4, kUnsignedShort, true, "VEC2"),
        buffers.addAttribute(values.data(), 4, 4, kUnsignedShort, false, "VEC2"),
        buffers.addAttribute(values.data(), 2, 8, kFloat, false, "VEC2", &lo, &hi),
    };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NE(others[i], first) << i;
        for (size_t j = 0; j < i; ++j) EXPECT_NE(others[i], others[j]) << i << " " << j;
    }
}

// Compressed streams of one kind share one view at their own offsets, and
// an equal stream is found whether its view is still waiting or already
// encoded (then decoded to compare), while one byte apart is not.
TEST(GltfBuffers, CompressedStreamsShareViewsAndEqualOnesAreFoundAfterEncoding) {
    Taken taken;
    GltfBuffers buffers(true, taken.sink(), taken.reader());
    constexpr int kUnsignedShort = 5123;
    std::vector<uint16_t> a(64), b(64);
    for (size_t i = 0; i < a.size(); ++i) {
        a[i] = uint16_t(i * 7);
        b[i] = uint16_t(i * 11 + 3);
    }
    const int first = buffers.addAttribute(a.data(), 32, 4, kUnsignedShort, true, "VEC2");
    const int second = buffers.addAttribute(b.data(), 32, 4, kUnsignedShort, true, "VEC2");
    EXPECT_EQ(buffers.addAttribute(a.data(), 32, 4, kUnsignedShort, true, "VEC2"), first);
    const std::vector<uint32_t> triangles = {0, 1, 2, 2, 1, 3};
    const int indices = buffers.addIndices(triangles, 4);
    // Past the limit of what may wait: encoded and handed to the sink.
    const std::vector<unsigned char> filler(GltfBuffers::kPendingLimit, 1);
    buffers.addAttribute(filler.data(), filler.size() / 4, 4, kUnsignedShort, true, "VEC2");
    EXPECT_EQ(buffers.addAttribute(a.data(), 32, 4, kUnsignedShort, true, "VEC2"), first);
    EXPECT_EQ(buffers.addIndices(triangles, 4), indices);
    std::vector<uint16_t> changed = a;
    changed[63] ^= 1;
    const int apart = buffers.addAttribute(changed.data(), 32, 4, kUnsignedShort, true, "VEC2");
    EXPECT_NE(apart, first);
    EXPECT_NE(buffers.addIndices({0, 1, 2, 2, 3, 1}, 4), indices);

    nlohmann::json doc;
    buffers.writeInto(doc, "");
    const nlohmann::json& accessors = doc["accessors"];
    EXPECT_EQ(accessors[first]["bufferView"], accessors[second]["bufferView"]);
    EXPECT_EQ(accessors[second]["byteOffset"], 32 * 4);
    EXPECT_NE(accessors[apart]["bufferView"], accessors[first]["bufferView"]);
    EXPECT_EQ(doc["bufferViews"].size(), 4u);  // attributes and indices, before and after the limit
}

}  // namespace
}  // namespace fernwick
