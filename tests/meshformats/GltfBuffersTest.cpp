#include "meshformats/GltfBuffers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace fernwick {
namespace {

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

}  // namespace
}  // namespace fernwick
