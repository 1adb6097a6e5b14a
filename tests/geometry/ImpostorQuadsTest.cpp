// The impostor's quads and how much their pictures overlap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "geometry/ImpostorQuads.h"

namespace fernwick {
namespace {

TreeBounds squareTree() {
    TreeBounds b;
    b.radius = 1;
    b.bottom = 0;
    b.top = 2;
    return b;
}

// An atlas whose plane cells hold the tree's square opaque with this
// chance per texel (the card's cell left clear).
std::vector<uint8_t> atlasOf(const ImpostorLayout& layout, double density, unsigned seed) {
    const int width = layout.columns * layout.cellSize, height = layout.rows() * layout.cellSize;
    std::vector<uint8_t> rgba(size_t(width) * height * 4, 0);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> chance(0, 1);
    for (int k = 0; k < layout.planes; ++k) {
        const int x0 = (k % layout.columns) * layout.cellSize, y0 = (k / layout.columns) * layout.cellSize;
        for (int y = y0; y < y0 + layout.cellSize; ++y) {
            for (int x = x0; x < x0 + layout.cellSize; ++x) {
                if (chance(random) < density) rgba[(size_t(y) * width + x) * 4 + 3] = 255;
            }
        }
    }
    return rgba;
}

TEST(ImpostorQuadsTest, UprightPlanesTurnAboutTheAxisAndTheCardLiesAcrossTheCrown) {
    const ImpostorLayout layout;
    const TreeBounds bounds = squareTree();
    const ExportPart part = impostorQuads(bounds, layout);
    ASSERT_EQ(part.vertexCount(), size_t(4 * layout.cells()));
    ASSERT_EQ(part.triangleCount(), size_t(2 * layout.cells()));
    for (int q = 0; q < layout.cells(); ++q) {
        SCOPED_TRACE(q);
        double lowest = 1e9, highest = -1e9;
        for (int v = 4 * q; v < 4 * q + 4; ++v) {
            const float* p = &part.positions[3 * v];
            lowest = std::min(lowest, double(p[1]));
            highest = std::max(highest, double(p[1]));
            // Every corner at the crown's reach from the axis: on the circle
            // for a plane, on the square round it for the card.
            const double reach = q < layout.planes ? std::hypot(p[0], p[2]) : std::max(std::fabs(p[0]), std::fabs(p[2]));
            EXPECT_NEAR(reach, 1.0, 1e-6);
        }
        // Each quad faces along its normal: its triangles wind that way.
        const uint32_t* t = &part.indices[6 * q];
        const float *a = &part.positions[3 * t[0]], *b = &part.positions[3 * t[1]], *c = &part.positions[3 * t[2]];
        const double e[2][3] = {{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, {c[0] - a[0], c[1] - a[1], c[2] - a[2]}};
        const double cross[3] = {e[0][1] * e[1][2] - e[0][2] * e[1][1], e[0][2] * e[1][0] - e[0][0] * e[1][2],
                                 e[0][0] * e[1][1] - e[0][1] * e[1][0]};
        const float* n = &part.normals[3 * t[0]];
        EXPECT_GT(cross[0] * n[0] + cross[1] * n[1] + cross[2] * n[2], 0);
        if (q < layout.planes) {
            EXPECT_DOUBLE_EQ(lowest, 0.0);
            EXPECT_DOUBLE_EQ(highest, 2.0);
        } else {
            // Flat, and across the crown: seen from above it hides nothing
            // of the tree above it that a card at the foot or top would.
            EXPECT_DOUBLE_EQ(highest, lowest);
            EXPECT_GT(lowest, bounds.bottom + 0.25 * (bounds.top - bounds.bottom));
            EXPECT_LT(lowest, bounds.top - 0.25 * (bounds.top - bounds.bottom));
        }
    }
}

TEST(ImpostorQuadsTest, SparsePicturesOverlapMoreThanDenseOnes) {
    ImpostorLayout layout;
    layout.cellSize = 64;
    const TreeBounds bounds = squareTree();
    // Solid pictures hide each other; a picture of holes is filled in by
    // those behind it: a third of its texels, and two more planes seen
    // obliquely, cover about 1 - (2/3)^2 of what is left.
    const struct {
        double density, low, high;
    } cases[] = {{1.0, 1.0, 1.0}, {0.3, 1.4, 2.2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.density);
        const double overlap = impostorOverlap(atlasOf(layout, c.density, 7).data(), bounds, layout);
        EXPECT_GE(overlap, c.low);
        EXPECT_LE(overlap, c.high);
    }
    EXPECT_EQ(impostorOverlap(atlasOf(layout, 0.0, 7).data(), bounds, layout), 1.0);
}

}  // namespace
}  // namespace fernwick
