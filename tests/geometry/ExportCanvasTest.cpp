// The export canvas's own settings, one primitive at a time: bark density,
// wind data and the level-of-detail reductions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TreeFixture.h"
#include "geometry/ExportCanvas.h"
#include "geometry/LodChain.h"
#include "geometry/MatrixStack.h"

namespace fernwick {
namespace {

struct Range {
    float lo = 1e30f, hi = -1e30f;
};

Range rangeOf(const std::vector<float>& values, size_t stride, size_t offset) {
    Range r;
    for (size_t i = offset; i < values.size(); i += stride) {
        r.lo = std::min(r.lo, values[i]);
        r.hi = std::max(r.hi, values[i]);
    }
    return r;
}

ExportTessellation tessellationOf(bool exact) {
    ExportTessellation t;
    t.exact = exact;
    return t;
}

TEST(ExportCanvas, BarkDensityRepeatsTheImageByGirthAndLength) {
    struct Case {
        double density, radius, length;
        float around, along;  // the s and t ranges
    };
    const Case cases[] = {
        {0, 1.0, 2.0, 1, 1},                                    // once round, once along: the window's mapping
        {4, 1.0, 2.0, std::round(float(4 * 6.2831853)), 8},     // 25 repeats round the trunk
        {4, 0.05, 2.0, 1, 8},                                   // a twig keeps one whole repeat
        {4, 0.5, 0.25, std::round(float(4 * 3.14159265)), 1},  // girth and length apart
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.density * 1000 + c.radius);
        ExportTessellation t;
        t.barkDensity = c.density;
        ExportMesh mesh;
        ExportCanvas canvas(t, mesh);
        canvas.bindTexture(TextureSlot::Bark);
        canvas.cylinder(Mat4::identity(), c.radius, c.radius, c.length, 10, 5);
        canvas.finish();
        const Range s = rangeOf(mesh.bark.texCoords, 2, 0), u = rangeOf(mesh.bark.texCoords, 2, 1);
        EXPECT_FLOAT_EQ(s.lo, 0);
        EXPECT_FLOAT_EQ(s.hi, c.around);
        EXPECT_FLOAT_EQ(u.lo, 0);
        EXPECT_FLOAT_EQ(u.hi, c.along);
    }
}

TEST(ExportCanvas, WindDataHoldsTheBranchOrdersAndDistanceAlongIt) {
    ExportTessellation t;
    t.wind = true;
    t.scale = 2;  // distances are in the file's units
    ExportMesh mesh;
    ExportCanvas canvas(t, mesh);
    canvas.bindTexture(TextureSlot::Bark);
    canvas.beginBranch(2, 3, 1.5);
    canvas.cylinder(Mat4::identity(), 0.1, 0.05, 2.0, 10, 5);
    canvas.bindTexture(TextureSlot::Leaf);
    canvas.disk(Mat4::identity(), 0, 0.1, 4, 1);
    canvas.flush();
    ASSERT_EQ(mesh.bark.wind.size(), mesh.bark.vertexCount() * 3);
    ASSERT_EQ(mesh.leaf.wind.size(), mesh.leaf.vertexCount() * 3);
    EXPECT_EQ(rangeOf(mesh.bark.wind, 3, 0).lo, 2);
    EXPECT_EQ(rangeOf(mesh.bark.wind, 3, 1).hi, 3);
    const Range along = rangeOf(mesh.bark.wind, 3, 2);
    EXPECT_FLOAT_EQ(along.lo, 3);  // 1.5 scaled
    EXPECT_FLOAT_EQ(along.hi, 7);  // plus the segment's 2 scaled
    // The leaves sway with the tip of their branch.
    EXPECT_FLOAT_EQ(rangeOf(mesh.leaf.wind, 3, 2).lo, 7);
    EXPECT_FLOAT_EQ(rangeOf(mesh.leaf.wind, 3, 2).hi, 7);
    ExportMesh without;
    ExportCanvas plain(ExportTessellation(), without);
    plain.cylinder(Mat4::identity(), 0.1, 0.05, 2.0, 10, 5);
    plain.flush();
    EXPECT_TRUE(without.bark.wind.empty() && without.leaf.wind.empty());
}

// A cylinder of no height but two radii is a flat ring: GLU gives it normals
// along the axis alone, and the export must too, at both tessellations.
TEST(ExportCanvas, AFlatCylinderHasNormalsAlongItsAxis) {
    for (bool exact : {false, true}) {
        SCOPED_TRACE(exact ? "exact" : "lean");
        ExportMesh mesh;
        ExportCanvas canvas(tessellationOf(exact), mesh);
        canvas.bindTexture(TextureSlot::Bark);
        canvas.cylinder(Mat4::identity(), 1.0, 0.5, 0.0, 10, 5);
        canvas.flush();
        ASSERT_GT(mesh.bark.vertexCount(), 0u);
        for (size_t v = 0; v < mesh.bark.vertexCount(); ++v) {
            EXPECT_EQ(mesh.bark.normals[3 * v], 0.0f);
            EXPECT_EQ(mesh.bark.normals[3 * v + 1], 0.0f);
            EXPECT_EQ(std::fabs(mesh.bark.normals[3 * v + 2]), 1.0f);
        }
    }
}

// A lean leaf's normals are those of its placed triangles, wound to face
// them, whatever the matrix (a mirror too): a file may leave them for the
// client to compute. Bark and exact leaves keep theirs.
TEST(ExportCanvas, LeanLeavesHaveTheirTrianglesOwnNormals) {
    MatrixStack stack;
    stack.rotate(30, 1, 2, 3);
    stack.translate(1, -2, 0.5f);
    Mat4 mirror = stack.top();
    for (int k = 0; k < 3; ++k) mirror.m[k] = -mirror.m[k];
    for (bool exact : {false, true}) {
        SCOPED_TRACE(exact ? "exact" : "lean");
        ExportMesh mesh;
        ExportCanvas canvas(tessellationOf(exact), mesh);
        canvas.bindTexture(TextureSlot::Leaf);
        canvas.disk(stack.top(), 0, 0.1, 4, 1);
        canvas.disk(mirror, 0, 0.1, 4, 1);
        canvas.bindTexture(TextureSlot::Bark);
        canvas.cylinder(stack.top(), 0.1, 0.05, 1, 10, 5);
        canvas.finish();
        EXPECT_EQ(mesh.leaf.flatNormals, !exact);
        EXPECT_EQ(mesh.bark.lean && mesh.leaf.lean, !exact);  // only the lean mesh may be cut into pieces
        EXPECT_FALSE(mesh.bark.flatNormals);
        const ExportPart& p = mesh.leaf;
        for (size_t i = 0; i + 3 <= p.indices.size() && !exact; i += 3) {
            const float* a = &p.positions[3 * p.indices[i]];
            const float* b = &p.positions[3 * p.indices[i + 1]];
            const float* c = &p.positions[3 * p.indices[i + 2]];
            const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            for (int corner = 0; corner < 3; ++corner) {
                const float* normal = &p.normals[3 * p.indices[i + corner]];
                EXPECT_NEAR((n[0] * normal[0] + n[1] * normal[1] + n[2] * normal[2]) / length, 1.0, 1e-5) << i / 3;
            }
        }
    }
}

double area(const ExportPart& p) {
    double sum = 0;
    for (size_t t = 0; t + 3 <= p.indices.size(); t += 3) {
        const float* a = &p.positions[3 * p.indices[t]];
        const float* b = &p.positions[3 * p.indices[t + 1]];
        const float* c = &p.positions[3 * p.indices[t + 2]];
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        sum += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    }
    return sum;
}

TEST(ExportCanvas, LowerLevelsThinSlicesDropTwigsAndKeepTheLeafArea) {
    ExportTessellation t;
    t.maxSlices = 4;
    t.thinRadius = 0.2;
    t.thinSlices = 3;
    t.dropRadius = 0.05;
    t.leafKeep = 4;
    EXPECT_EQ(ExportCanvas::slicesFor(t, 1.0, 10), 4);
    EXPECT_EQ(ExportCanvas::slicesFor(t, 0.1, 10), 3);
    EXPECT_EQ(ExportCanvas::slicesFor(t, 0.01, 10), 0);
    EXPECT_EQ(ExportCanvas::slicesFor(ExportTessellation(), 0.01, 10), 10);

    ExportMesh mesh;
    ExportCanvas canvas(t, mesh);
    canvas.bindTexture(TextureSlot::Bark);
    canvas.cylinder(Mat4::identity(), 0.01, 0.01, 1, 10, 5);  // a twig: left out
    canvas.flush();
    EXPECT_TRUE(mesh.bark.empty());
    canvas.cylinder(Mat4::identity(), 1, 1, 1, 10, 5);
    canvas.flush();
    EXPECT_EQ(mesh.bark.triangleCount(), 8u);
    // Four sides, widened to the full cylinder's mean width.
    const float widest = rangeOf(mesh.bark.positions, 3, 0).hi;
    EXPECT_NEAR(widest, 10 * std::sin(3.14159265 / 10) / (4 * std::sin(3.14159265 / 4)), 1e-5);

    canvas.bindTexture(TextureSlot::Leaf);
    for (int i = 0; i < 8; ++i) canvas.disk(Mat4::identity(), 0, 0.1, 4, 1);
    EXPECT_EQ(mesh.leaf.triangleCount(), 4u);  // two of eight leaves, two triangles each
    // A leaf's cluster overlaps itself: the kept leaves cover less than the
    // sum of all, 4^0.8 leaves each; leafArea shrinks them further.
    const double grown = std::pow(4.0, 0.8);
    EXPECT_NEAR(area(mesh.leaf), 2 * grown * 2 * 0.1 * 0.1, 1e-6);
    t.leafArea = 0.5;
    ExportMesh shrunk;
    ExportCanvas half(t, shrunk);
    for (int i = 0; i < 8; ++i) half.disk(Mat4::identity(), 0, 0.1, 4, 1);
    EXPECT_NEAR(area(shrunk.leaf), 0.5 * area(mesh.leaf), 1e-6);
    t.leafArea = 1;

    // As one triangle each, the same texture mapping round the leaf's diamond.
    t.leafTriangles = true;
    ExportMesh triangles;
    ExportCanvas one(t, triangles);
    one.disk(Mat4::identity(), 0, 0.1, 4, 1);
    ASSERT_EQ(triangles.leaf.triangleCount(), 1u);
    for (size_t v = 0; v < 3; ++v) {
        EXPECT_NEAR(triangles.leaf.texCoords[2 * v],
                    0.5 + triangles.leaf.positions[3 * v] / (2 * 0.1 * std::sqrt(grown)), 1e-6);
    }
}

TEST(LodChain, LevelsTakeOverAtFallingCoveragesAndKeepTheBaseSettings) {
    ExportTessellation base;
    base.scale = 3;
    base.wind = true;
    base.exact = true;
    const std::vector<LodSettings> chain = lodChain(base, 0.01, kMaxLodLevels);
    ASSERT_EQ(chain.size(), size_t(kMaxLodLevels + 1));
    EXPECT_TRUE(chain[0].tessellation.exact);
    for (size_t k = 1; k < chain.size(); ++k) {
        EXPECT_LT(chain[k].screenCoverage, chain[k - 1].screenCoverage);
        EXPECT_FALSE(chain[k].tessellation.exact);
        EXPECT_EQ(chain[k].tessellation.scale, 3);
        EXPECT_TRUE(chain[k].tessellation.wind);
        EXPECT_GE(chain[k].tessellation.dropRadius, chain[k - 1].tessellation.dropRadius);
    }
    EXPECT_EQ(lodChain(base, 0.01, 0).size(), 1u);
    EXPECT_EQ(lodChain(base, 0.01, 99).size(), size_t(kMaxLodLevels + 1));
}

TEST(LodChain, LowerLevelsShrinkTheirLeavesToTheShareOfTheDiamondTheImageFills) {
    PixelBuffer pixels{};
    EXPECT_EQ(diamondFill(pixels), 0.0);
    // The upper half visible: half of the diamond, whatever lies outside it.
    for (size_t i = 3; i < pixels.size() / 2; i += 4) pixels[i] = 255;
    EXPECT_NEAR(diamondFill(pixels), 0.5, 0.01);

    const struct {
        bool triangles;
        double fill, area;
    } cases[] = {{false, 0.6, 0.6}, {true, 0.6, 0.3}, {true, 0.0, 1.0}};
    for (const auto& c : cases) {
        std::vector<LodSettings> chain = lodChain(ExportTessellation(), 0.01, 2);
        shapeLowerLeaves(chain, c.triangles, c.fill);
        EXPECT_EQ(chain[0].tessellation.leafArea, 1.0);  // LOD0 is drawn close up, as the window
        EXPECT_FALSE(chain[0].tessellation.leafTriangles);
        for (size_t k = 1; k < chain.size(); ++k) {
            EXPECT_DOUBLE_EQ(chain[k].tessellation.leafArea, c.area);
            EXPECT_EQ(chain[k].tessellation.leafTriangles, c.triangles);
        }
    }
}

class ExportCanvasSizing : public TreeFixture {};

// The sizing pass adds up what the frame appends, to the vertex, on every
// level's tessellation (fewer slices, dropped twigs, kept and triangular
// leaves), exact, lean and with wind data: the arrays reserved from it are
// never grown.
TEST_F(ExportCanvasSizing, ASizedFrameFillsItsReservedArraysWithoutGrowing) {
    params().treeAge = 60;
    ExportTessellation base;
    std::vector<ExportTessellation> cases;
    for (const LodSettings& level : lodChain(base, params().strandThickness, kMaxLodLevels)) {
        cases.push_back(level.tessellation);
    }
    cases.back().leafTriangles = true;
    cases.push_back(base);
    cases.back().exact = true;
    cases.push_back(base);
    cases.back().wind = true;
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        const FrameSetup setup = prepareFrame(*model, false);
        MatrixStack stack;
        ExportMesh mesh;
        ExportCanvas::Sizes sizes;
        ExportCanvas sizing(cases[c], mesh, sizes);
        generateFrame(*model, setup, stack, sizing);
        sizing.flush();
        ASSERT_EQ(mesh.vertexCount(), 0u);
        ExportCanvas canvas(cases[c], mesh);
        canvas.reserve(sizes);
        stack.loadIdentity();
        generateFrame(*model, setup, stack, canvas);
        canvas.flush();
        const ExportPart* parts[2] = {&mesh.bark, &mesh.leaf};
        for (int k = 0; k < 2; ++k) {
            EXPECT_GT(parts[k]->vertexCount(), 0u) << k;
            EXPECT_EQ(parts[k]->vertexCount(), sizes.vertices[k]) << k;
            EXPECT_EQ(parts[k]->positions.capacity(), 3 * sizes.vertices[k]) << k;
            EXPECT_EQ(parts[k]->colors.capacity(), 4 * sizes.vertices[k]) << k;
            EXPECT_EQ(parts[k]->wind.capacity(), cases[c].wind ? 3 * sizes.vertices[k] : 0u) << k;
            EXPECT_LE(parts[k]->indices.size(), sizes.indices[k]) << k;
            EXPECT_EQ(parts[k]->indices.capacity(), sizes.indices[k]) << k;
            if (cases[c].exact) {
                EXPECT_EQ(parts[k]->indices.size(), sizes.indices[k]) << k;
            }
        }
    }
}

}  // namespace
}  // namespace fernwick
