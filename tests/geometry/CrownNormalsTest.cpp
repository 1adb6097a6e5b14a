#include "geometry/CrownNormals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace fernwick {
namespace {

using Vec = std::array<float, 3>;

Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec unit(Vec v) {
    const float l = std::sqrt(dot(v, v));
    return {v[0] / l, v[1] / l, v[2] / l};
}
Vec at(const std::vector<float>& values, size_t i) { return {values[3 * i], values[3 * i + 1], values[3 * i + 2]}; }

// A square leaf round centre facing normal, wound counter-clockwise seen
// from that side, as the export writes one.
void addLeaf(ExportPart& part, const Vec& centre, const Vec& normal) {
    const Vec n = unit(normal);
    const Vec u = unit(cross(std::fabs(n[1]) < 0.9f ? Vec{0, 1, 0} : Vec{1, 0, 0}, n));
    const Vec v = cross(n, u);
    const uint32_t first = uint32_t(part.vertexCount());
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
        for (int k = 0; k < 3; ++k) {
            part.positions.push_back(centre[k] + 0.05f * (c[0] * u[k] + c[1] * v[k]));
            part.normals.push_back(n[k]);
        }
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) part.indices.push_back(first + i);
}

// A tall crown (half-sides 1, 3, 1) well above the origin, its leaves
// turned every way, about half of them facing into the crown.
struct TallCrown {
    Vec centre{0.5f, 6.0f, -1.0f};
    Vec half{1.0f, 3.0f, 1.0f};
    ExportPart leaves;
    TallCrown() {
        std::mt19937 random(7);
        std::normal_distribution<float> gauss;
        // The six extremes fix the box; the rest lie inside it.
        const Vec ends[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (int i = 0; i < 300; ++i) {
            const Vec d = i < 6 ? ends[i] : unit({gauss(random), gauss(random), gauss(random)});
            const float r = i < 6 ? 1.0f : 0.6f + 0.35f * std::uniform_real_distribution<float>()(random);
            addLeaf(leaves, {centre[0] + r * half[0] * d[0], centre[1] + r * half[1] * d[1], centre[2] + r * half[2] * d[2]},
                    {gauss(random), gauss(random), gauss(random)});
        }
    }
    // The ellipsoid's outward normal through p.
    Vec outward(const Vec& p) const {
        Vec o;
        for (int k = 0; k < 3; ++k) o[k] = (p[k] - centre[k]) / (half[k] * half[k]);
        return unit(o);
    }
};

// Every leaf faces out of the crown, whichever way it faced, and is drawn
// from both sides by triangles of its own; bending twice changes nothing.
TEST(CrownNormals, LeavesFaceOutOfTheCrownAndGetABackOfTheirOwn) {
    TallCrown crown;
    ExportPart bent = crown.leaves;
    CrownNormals(crown.leaves).bend(bent);
    EXPECT_TRUE(bent.backToBack);
    EXPECT_EQ(bent.positions, crown.leaves.positions);
    for (size_t v = 0; v < bent.vertexCount(); ++v) {
        const Vec n = at(bent.normals, v);
        EXPECT_NEAR(dot(n, n), 1.0f, 1e-5f) << v;
        // A quarter of the leaf's own normal, square to the outward one at worst.
        EXPECT_GT(dot(n, crown.outward(at(bent.positions, v))), 0.94f) << v;
    }
    const size_t corners = crown.leaves.indices.size();
    ASSERT_EQ(bent.indices.size(), 2 * corners);
    for (size_t t = 0; t + 3 <= corners; t += 3) {
        EXPECT_EQ(bent.indices[t], crown.leaves.indices[t]) << t;
        const uint32_t front[3] = {bent.indices[t], bent.indices[t + 1], bent.indices[t + 2]};
        const uint32_t back[3] = {bent.indices[corners + t], bent.indices[corners + t + 2], bent.indices[corners + t + 1]};
        EXPECT_TRUE(std::equal(front, front + 3, back)) << "triangle " << t / 3;
    }
    ExportPart again = bent;
    CrownNormals(bent).bend(again);
    EXPECT_EQ(again, bent);
}

// The centre is the leaves', not the tree's foot, and the crown's shape
// counts: a leaf at the side of a tall crown faces sideways.
TEST(CrownNormals, TheCrownsCentreAndShapeSetTheOutwardDirection) {
    TallCrown crown;
    const CrownNormals normals(crown.leaves);
    const struct {
        Vec point;
        Vec expected;
    } cases[] = {
        {{1.5f, 6.0f, -1.0f}, {1, 0, 0}},    // the side, level with the centre
        {{0.5f, 9.0f, -1.0f}, {0, 1, 0}},    // the top
        {{0.5f, 3.0f, -1.0f}, {0, -1, 0}},   // below: down, though above the foot
        {{1.2f, 7.5f, -1.0f}, unit({0.7f, 1.5f / 9.0f, 0})},
    };
    for (const auto& c : cases) {
        float out[3];
        normals.outward(c.point.data(), out);
        EXPECT_GT(dot({out[0], out[1], out[2]}, c.expected), 0.999f) << c.point[0] << " " << c.point[1];
    }
}

// One leaf is a crown with no depth, no outside to face: it keeps its
// normal and still gets its back. No leaves are nothing to bend.
TEST(CrownNormals, AFlatCrownKeepsItsNormalsAndAnEmptyOneIsLeftAlone) {
    ExportPart one;
    addLeaf(one, {0, 2, 0}, {0, 0, -1});
    ExportPart bent = one;
    CrownNormals(one).bend(bent);
    EXPECT_EQ(bent.normals, one.normals);
    EXPECT_EQ(bent.indices.size(), 2 * one.indices.size());
    ExportPart none;
    CrownNormals(none).bend(none);
    EXPECT_TRUE(none.indices.empty());
    EXPECT_FALSE(none.backToBack);
}

}  // namespace
}  // namespace fernwick
