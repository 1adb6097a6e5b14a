// Cutting a part into pieces that 16-bit indices reach, without writing a
// vertex twice.
#include <gtest/gtest.h>

#include <vector>

#include "geometry/PartChunks.h"

namespace fernwick {
namespace {

// n quads of their own four vertices, numbered on, each vertex at x = its index.
ExportPart quads(int n) {
    ExportPart p;
    for (int q = 0; q < n; ++q) {
        const uint32_t v = uint32_t(4 * q);
        for (uint32_t k = 0; k < 4; ++k) {
            p.positions.insert(p.positions.end(), {float(v + k), float(k & 1), float(k >> 1)});
            p.texCoords.insert(p.texCoords.end(), {float(k & 1), float(k >> 1)});
        }
        p.indices.insert(p.indices.end(), {v, v + 1, v + 2, v + 2, v + 1, v + 3});
    }
    p.flatNormals = p.lean = true;
    return p;
}

// The triangles as corner positions, in order.
std::vector<float> corners(const std::vector<ExportPart>& pieces) {
    std::vector<float> out;
    for (const ExportPart& p : pieces) {
        for (uint32_t v : p.indices) out.insert(out.end(), &p.positions[3 * v], &p.positions[3 * v] + 3);
    }
    return out;
}

std::vector<ExportPart> pieces(const ExportPart& part, size_t most) {
    std::vector<ExportPart> out;
    forEachPiece(part, most, [&out](ExportPart p) { out.push_back(std::move(p)); });
    return out;
}

TEST(PartChunks, IndependentPolygonsAreCutBetweenThem) {
    const ExportPart part = quads(10);
    const std::vector<ExportPart> cut = pieces(part, 9);
    ASSERT_EQ(cut.size(), 5u);
    size_t vertices = 0;
    for (const ExportPart& p : cut) {
        EXPECT_LE(p.vertexCount(), 9u);
        EXPECT_EQ(p.texCoords.size(), 2 * p.vertexCount());
        EXPECT_TRUE(p.flatNormals && p.lean);
        vertices += p.vertexCount();
    }
    EXPECT_EQ(vertices, part.vertexCount());
    EXPECT_EQ(corners(cut), corners({part}));
}

TEST(PartChunks, APartThatCannotBeCutCleanlyComesBackWhole) {
    ExportPart spanning = quads(10);
    // The last triangle reaches back to the first vertex, as a ring shared
    // across a long subtree does.
    spanning.indices.insert(spanning.indices.end(), {0, 38, 39});
    const struct {
        const char* name;
        ExportPart part;
        size_t most;
    } cases[] = {{"spanning", spanning, 9}, {"within reach", quads(2), 8}, {"no limit", quads(3), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ExportPart> cut = pieces(c.part, c.most);
        ASSERT_EQ(cut.size(), 1u);
        EXPECT_TRUE(cut[0] == c.part);
    }
}

}  // namespace
}  // namespace fernwick
