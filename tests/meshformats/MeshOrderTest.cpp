#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "meshformats/MeshOrder.h"

namespace fernwick {
namespace {

// Vertex v carries v in every attribute, so each can be traced back.
ExportPart tracedPart(size_t vertices, const std::vector<uint32_t>& indices) {
    ExportPart part;
    for (size_t v = 0; v < vertices; ++v) {
        const float f = static_cast<float>(v);
        part.positions.insert(part.positions.end(), {f, 2 * f, 3 * f});
        part.normals.insert(part.normals.end(), {10 * f, 0, 0});
        part.texCoords.insert(part.texCoords.end(), {100 * f, 0});
        part.colors.insert(part.colors.end(), {f, f, f, 1000 * f});
        part.wind.insert(part.wind.end(), {0, 0, -f});
    }
    part.indices = indices;
    return part;
}

// A triangle by its original vertices, started at the least so that the
// same corners in the same turn give the same key.
std::array<uint32_t, 3> turnKey(uint32_t a, uint32_t b, uint32_t c) {
    std::array<uint32_t, 3> t = {a, b, c};
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    return t;
}

TEST(MeshOrderTest, KeepsEveryTriangleInItsTurnWithItsVerticesAttributesAndDropsTheUnused) {
    // Vertex 2 and 6 are used by nothing; one triangle is wound the other way.
    const std::vector<uint32_t> indices = {5, 1, 0, 0, 3, 4, 4, 3, 7, 1, 5, 7};
    ExportPart part = tracedPart(8, indices);
    optimizePartOrder(part);

    ASSERT_EQ(part.vertexCount(), 6u);
    ASSERT_EQ(part.normals.size(), 18u);
    ASSERT_EQ(part.texCoords.size(), 12u);
    ASSERT_EQ(part.colors.size(), 24u);
    ASSERT_EQ(part.wind.size(), 18u);
    std::vector<uint32_t> original(part.vertexCount());
    for (size_t v = 0; v < part.vertexCount(); ++v) {
        const float f = part.positions[3 * v];
        original[v] = static_cast<uint32_t>(f);
        EXPECT_EQ(part.positions[3 * v + 2], 3 * f);
        EXPECT_EQ(part.normals[3 * v], 10 * f);
        EXPECT_EQ(part.texCoords[2 * v], 100 * f);
        EXPECT_EQ(part.colors[4 * v + 3], 1000 * f);
        EXPECT_EQ(part.wind[3 * v + 2], -f);
    }
    std::set<std::array<uint32_t, 3>> before, after;
    for (size_t t = 0; t < indices.size(); t += 3) before.insert(turnKey(indices[t], indices[t + 1], indices[t + 2]));
    ASSERT_EQ(part.indices.size(), indices.size());
    for (size_t t = 0; t < part.indices.size(); t += 3) {
        after.insert(turnKey(original[part.indices[t]], original[part.indices[t + 1]], original[part.indices[t + 2]]));
    }
    EXPECT_EQ(after, before);
}

TEST(MeshOrderTest, LeavesAPartWithoutTrianglesAsItIs) {
    ExportPart part = tracedPart(3, {});
    optimizePartOrder(part);
    EXPECT_EQ(part.vertexCount(), 3u);
    EXPECT_EQ(part.positions, tracedPart(3, {}).positions);
}

}  // namespace
}  // namespace fernwick
