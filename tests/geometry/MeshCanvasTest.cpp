#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "geometry/GluTessellation.h"
#include "geometry/MatrixStack.h"
#include "geometry/MeshCanvas.h"

namespace fernwick {
namespace {

TEST(MeshCanvasTest, RunsFollowDrawOrderAndSplitOnlyWhereStateChanges) {
    MeshCanvas canvas;
    const Mat4 m = Mat4::identity();
    canvas.beginFrame();
    canvas.setColor(0.5f, 0.4f, 0.3f, 1.0f);
    canvas.bindTexture(TextureSlot::Bark);
    canvas.cylinder(m, 1, 0.5, 2, 10, 5);
    canvas.cylinder(m, 0.5, 0.2, 2, 10, 5);  // same state: same run
    canvas.setColor(0.1f, 0.6f, 0.1f, 200 / 255.0f);
    canvas.bindTexture(TextureSlot::Leaf);
    canvas.disk(m, 0, 0.3, 4, 1);
    canvas.setColor(0.5f, 0.4f, 0.3f, 1.0f);
    canvas.bindTexture(TextureSlot::Bark);
    canvas.cylinder(m, 0.2, 0.1, 1, 5, 1);  // back to bark: a new run, not merged with the first

    const TreeMesh& mesh = canvas.mesh();
    ASSERT_EQ(mesh.runs.size(), 3u);
    struct Expected {
        TextureSlot texture;
        float alpha;
        uint32_t triangles;
    };
    const Expected expected[] = {{TextureSlot::Bark, 1.0f, 200}, {TextureSlot::Leaf, 200 / 255.0f, 4},
                                 {TextureSlot::Bark, 1.0f, 10}};
    uint32_t next = 0;
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mesh.runs[i].texture, expected[i].texture);
        EXPECT_EQ(mesh.runs[i].color[3], expected[i].alpha);
        EXPECT_EQ(mesh.runs[i].indexCount, 3 * expected[i].triangles);
        EXPECT_EQ(mesh.runs[i].firstIndex, next);
        next += mesh.runs[i].indexCount;
    }
    EXPECT_EQ(mesh.indices.size(), next);
    // Rings are shared: 11 x 6 vertices per high-quality cylinder, 6 x 2 per
    // low-quality one, a centre and four corners per leaf.
    EXPECT_EQ(mesh.vertices.size(), 66u + 66u + 5u + 12u);
    for (uint32_t index : mesh.indices) EXPECT_LT(index, mesh.vertices.size());
    EXPECT_EQ(mesh.triangleCount(), 214);
}

TEST(MeshCanvasTest, PlacesVerticesAndNormalsByTheMatrix) {
    // A cylinder turned 90 degrees about x and shifted: its axis runs along -y.
    MatrixStack stack;
    stack.translate(1, 2, 3);
    stack.rotate(90, 1, 0, 0);
    MeshCanvas canvas;
    canvas.beginFrame();
    canvas.cylinder(stack.top(), 1, 1, 2, 4, 1);
    const TreeMesh& mesh = canvas.mesh();
    ASSERT_EQ(mesh.vertices.size(), 10u);
    // Slice 1 of the top ring lies at local (1, 0, 2) with normal (1, 0, 0).
    const MeshVertex& v = mesh.vertices[5 + 1];
    // Local (1, 0, 2) turns to (1, -2, 0), then shifts by (1, 2, 3).
    EXPECT_NEAR(v.position[0], 2.0f, 1e-6);
    EXPECT_NEAR(v.position[1], 0.0f, 1e-6);
    EXPECT_NEAR(v.position[2], 3.0f, 1e-6);
    EXPECT_NEAR(v.normal[0], 1.0f, 1e-6);
    EXPECT_NEAR(v.normal[1], 0.0f, 1e-6);
    EXPECT_NEAR(v.normal[2], 0.0f, 1e-6);
    // Slice 0 of the base ring: local (0, 1, 0), normal (0, 1, 0) -> (0, 0, 1).
    const MeshVertex& w = mesh.vertices[0];
    EXPECT_NEAR(w.position[0], 1.0f, 1e-6);
    EXPECT_NEAR(w.position[1], 2.0f, 1e-6);
    EXPECT_NEAR(w.position[2], 4.0f, 1e-6);
    EXPECT_NEAR(w.normal[2], 1.0f, 1e-6);
    EXPECT_NEAR(w.texCoord[0], 1.0f, 1e-6);
    EXPECT_NEAR(w.texCoord[1], 0.0f, 1e-6);
}

TEST(MeshCanvasTest, LineLoopsCloseAndInheritTheLastQuadricVertex) {
    struct Case {
        int vertices;
        uint32_t segments;
    };
    // GL draws nothing for fewer than two vertices, and two vertices twice.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 2}, {4, 4}, {10, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertices);
        MeshCanvas canvas;
        canvas.beginFrame();
        canvas.disk(Mat4::identity(), 0, 1, 4, 1);  // leaves normal (0, 0, 1), s, t = (0.5, 1)
        MatrixStack stack;
        stack.rotate(90, 0, 1, 0);  // +z becomes +x
        canvas.beginLineLoop(stack.top());
        for (int i = 0; i < c.vertices; ++i) canvas.lineVertex(i, i * i, 0);
        canvas.endLineLoop();
        const TreeMesh& mesh = canvas.mesh();
        EXPECT_EQ(mesh.lineCount(), c.segments);
        EXPECT_EQ(mesh.vertices.size(), 5u + (c.segments ? c.vertices : 0));
        if (c.segments == 0) continue;
        const MeshRun& run = mesh.runs.back();
        ASSERT_EQ(run.primitive, MeshPrimitive::Lines);
        // The last segment closes the loop back to its first vertex.
        EXPECT_EQ(mesh.indices[run.firstIndex + run.indexCount - 1], mesh.indices[run.firstIndex]);
        const MeshVertex& v = mesh.vertices[5];
        EXPECT_NEAR(v.normal[0], 1.0f, 1e-6);
        EXPECT_NEAR(v.normal[2], 0.0f, 1e-6);
        EXPECT_FLOAT_EQ(v.texCoord[0], 0.5f);
        EXPECT_FLOAT_EQ(v.texCoord[1], 1.0f);
    }
}

TEST(MeshCanvasTest, EachPrimitiveInAFrameIsWhatItIsDrawnAlone) {
    // Shapes are kept from one primitive to the next; a change of any of
    // their inputs, or a return to an earlier shape, must not reuse a stale one.
    struct Shape {
        bool disk;
        double inner, outer, height;  // a cylinder's base and top radius, a disk's inner and outer
        int slices, stacks;
    };
    const Shape shapes[] = {
        {true, 0, 0.3, 0, 4, 1},  {true, 0, 0.3, 0, 4, 1},   {true, 0, 0.5, 0, 4, 1},
        {true, 0.1, 0.5, 0, 4, 1}, {true, 0.1, 0.5, 0, 6, 3}, {true, 0, 0.5, 0, 6, 3},
        {false, 1, 0.5, 2, 10, 5}, {false, 1, 0.5, 2, 5, 1},  {false, 0.5, 1, -1, 10, 5},
        {false, -1, 0.5, 2, 7, 2}, {true, 0, 0.3, 0, 4, 1},   {false, 1, 0.5, 2, 10, 5},
    };
    auto draw = [](MeshCanvas& canvas, const Shape& s, const Mat4& m) {
        if (s.disk) {
            canvas.disk(m, s.inner, s.outer, s.slices, s.stacks);
        } else {
            canvas.cylinder(m, s.inner, s.outer, s.height, s.slices, s.stacks);
        }
    };
    auto matrix = [](size_t i) {
        MatrixStack stack;
        stack.translate(0.5f * i, -1.0f, 2.0f);
        stack.rotate(17.0f * i + 3, 0.3f, 1.0f, -0.2f);
        Mat4 scale = Mat4::identity();  // unequal scales: normals differ from the directions
        scale.m[0] = 1.0f + 0.1f * i;
        scale.m[5] = 0.8f;
        scale.m[10] = 1.2f;
        stack.multiply(scale);
        return stack.top();
    };

    MeshCanvas all;
    all.beginFrame();
    std::vector<size_t> firstVertex, firstIndex;
    for (size_t i = 0; i < std::size(shapes); ++i) {
        firstVertex.push_back(all.mesh().vertices.size());
        firstIndex.push_back(all.mesh().indices.size());
        draw(all, shapes[i], matrix(i));
    }
    firstVertex.push_back(all.mesh().vertices.size());
    firstIndex.push_back(all.mesh().indices.size());

    for (size_t i = 0; i < std::size(shapes); ++i) {
        SCOPED_TRACE(i);
        MeshCanvas alone;
        alone.beginFrame();
        draw(alone, shapes[i], matrix(i));
        const TreeMesh& a = all.mesh();
        const TreeMesh& b = alone.mesh();
        ASSERT_EQ(firstVertex[i + 1] - firstVertex[i], b.vertices.size());
        ASSERT_EQ(firstIndex[i + 1] - firstIndex[i], b.indices.size());
        // Shapes GLU refuses leave nothing, and nothing to compare.
        if (!b.vertices.empty()) {
            EXPECT_EQ(std::memcmp(a.vertices.data() + firstVertex[i], b.vertices.data(),
                                  b.vertices.size() * sizeof(MeshVertex)),
                      0);
        }
        for (size_t k = 0; k < b.indices.size(); ++k) {
            ASSERT_EQ(a.indices[firstIndex[i] + k], b.indices[k] + firstVertex[i]) << "index " << k;
        }
    }
}

TEST(MeshCanvasTest, AnotherFrameReusesTheStorage) {
    MeshCanvas canvas;
    auto frame = [&canvas] {
        canvas.beginFrame();
        for (int i = 0; i < 50; ++i) {
            canvas.bindTexture(i % 2 ? TextureSlot::Leaf : TextureSlot::Bark);
            canvas.cylinder(Mat4::identity(), 1, 0.5, 2, 10, 5);
        }
    };
    frame();
    const TreeMesh& mesh = canvas.mesh();
    const MeshVertex* vertices = mesh.vertices.data();
    const uint32_t* indices = mesh.indices.data();
    const MeshRun* runs = mesh.runs.data();
    const size_t size = mesh.vertices.size();
    frame();
    EXPECT_EQ(mesh.vertices.size(), size);
    EXPECT_EQ(mesh.vertices.data(), vertices);
    EXPECT_EQ(mesh.indices.data(), indices);
    EXPECT_EQ(mesh.runs.data(), runs);
    EXPECT_EQ(mesh.runs.size(), 50u);
}

}  // namespace
}  // namespace fernwick

namespace fernwick {
namespace {

TEST(MeshCanvasTest, TheStackRuleLeavesThinSegmentsFewerRings) {
    StackRule adaptive = StackRule::adaptive(0.01, 10000);  // a trunk of radius 1
    struct Case {
        StackRule rule;
        double base, top;
        int stacks;  // drawn of the five asked for
        double height = 0.2;
    };
    StackRule one;
    one.kind = StackRule::Kind::One;
    const Case cases[] = {
        {StackRule(), 0.1, 0.08, 5},  // GLU's by default
        {one, 0.9, 0.2, 1},
        {adaptive, 0.1, 0.08, 1},     // thin and nearly straight
        {adaptive, 0.08, 0.1, 1},     // either way round
        {adaptive, 0.1, 0.05, 2},     // narrows too much for one
        {adaptive, 0.1, 0.0, 2},      // a cone
        {adaptive, 0.3, 0.28, 5},     // thick enough for the lighting along it
        {adaptive, 0.3, 0.0, 5},
        {adaptive, 0.1, 0.08, 3, 0.6},  // longer: a ring per quarter unit for the light along it
        {adaptive, 0.1, 0.05, 2, 0.4},  // the narrowing's two are enough
        {adaptive, 0.1, 0.08, 5, 1.5},  // long: a thin twig's edges bend at GLU's rings
        {adaptive, 0.1, 0.08, 5, 40.0}  // never more than asked for
    };
    auto draw = [](MeshCanvas& canvas, const StackRule& rule, const Case& c) {
        canvas.setStackRule(rule);
        canvas.beginFrame();
        canvas.cylinder(Mat4::identity(), c.base, c.top, c.height, 10, 5);
        return canvas.mesh().vertices;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.base << " to " << c.top << " over " << c.height);
        MeshCanvas canvas, exact;
        const auto lean = draw(canvas, c.rule, c);
        const auto glu = draw(exact, StackRule(), c);
        ASSERT_EQ(lean.size(), size_t(11 * (c.stacks + 1)));
        // A cone's apex leaves out the ten triangles that meet there edge on.
        EXPECT_EQ(canvas.mesh().triangleCount(), 20 * c.stacks - (c.top == 0.0 ? 10 : 0));
        // Every ring kept is one of GLU's to the bit, the ends included: a
        // ring between GLU's moves a thin twig's edge by the rasteriser's
        // rounding alone.
        for (const MeshVertex& v : lean) {
            auto same = [&v](const MeshVertex& g) { return std::memcmp(&v, &g, sizeof v) == 0; };
            if (std::none_of(glu.begin(), glu.end(), same)) {
                ADD_FAILURE() << "a ring at height " << v.position[2] << " that GLU does not draw";
                break;
            }
        }
    }
    // The low-quality cylinder has one stack already.
    MeshCanvas canvas;
    canvas.setStackRule(adaptive);
    canvas.beginFrame();
    canvas.cylinder(Mat4::identity(), 0.5, 0.5, 2.0, 5, 1);
    EXPECT_EQ(canvas.mesh().triangleCount(), 10);
}

// A cone's apex ring is one point: the triangles with two corners there
// cover no pixel, and only those are left out of GLU's. GLU's own rule keeps
// them all.
TEST(MeshCanvasTest, AConeLeavesOutOnlyTheTrianglesThatCoverNothing) {
    StackRule keepsRings;  // the renderer's rule, here with every ring GLU asks for
    keepsRings.kind = StackRule::Kind::Adaptive;
    keepsRings.leanBelow = 0.0;
    struct Case {
        StackRule rule;
        double base, top;
        int stacks;
        size_t leftOut;
    };
    const Case cases[] = {{keepsRings, 0.1, 0.0, 5, 10}, {keepsRings, 0.0, 0.1, 5, 10}, {keepsRings, 0.1, 0.0, 1, 10},
                          {keepsRings, 0.1, 0.05, 5, 0}, {StackRule(), 0.1, 0.0, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.base << " to " << c.top << " in " << c.stacks);
        MeshCanvas canvas;
        canvas.setStackRule(c.rule);
        canvas.beginFrame();
        MatrixStack turned;
        turned.loadIdentity();
        turned.rotate(30, 1, 1, 0);
        turned.translate(0.2f, -0.1f, 0.3f);
        canvas.cylinder(turned.top(), c.base, c.top, 1.0, 10, c.stacks);
        const TreeMesh& mesh = canvas.mesh();
        std::vector<uint32_t> glu;
        GluTessellation::cylinderTriangles(10, c.stacks, 0, glu);
        ASSERT_EQ(mesh.vertices.size(), size_t(11 * (c.stacks + 1)));
        auto samePlace = [&](uint32_t a, uint32_t b) {
            return std::memcmp(mesh.vertices[a].position, mesh.vertices[b].position, 3 * sizeof(float)) == 0;
        };
        std::vector<uint32_t> kept;
        const bool lean = c.rule.kind != StackRule::Kind::Exact;
        for (size_t k = 0; k < glu.size(); k += 3) {
            const uint32_t a = glu[k], b = glu[k + 1], d = glu[k + 2];
            if (lean && (samePlace(a, b) || samePlace(b, d) || samePlace(a, d))) continue;
            kept.insert(kept.end(), {a, b, d});
        }
        EXPECT_EQ(glu.size() - kept.size(), 3 * c.leftOut);
        EXPECT_EQ(std::vector<uint32_t>(mesh.indices.begin(), mesh.indices.end()), kept);
    }
}

TEST(MeshCanvasTest, TheRenderersRuleDrawsALeafAsTwoTrianglesOverItsCorners) {
    MeshCanvas exact, lean;
    lean.setStackRule(StackRule::adaptive(0.01, 10000));
    for (MeshCanvas* c : {&exact, &lean}) {
        c->beginFrame();
        c->disk(Mat4::identity(), 0.0, 0.5, 4, 1);
        c->disk(Mat4::identity(), 0.0, 0.5, 5, 1);  // not a leaf: GLU's fan
    }
    const TreeMesh& a = exact.mesh();
    const TreeMesh& b = lean.mesh();
    EXPECT_EQ(a.triangleCount(), 4 + 5);
    ASSERT_EQ(b.triangleCount(), 2 + 5);
    ASSERT_EQ(b.vertices.size(), 4u + 6u);
    // The corners are GLU's rim, texture coordinates and normal included.
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 12; ++k) EXPECT_EQ((&b.vertices[i].position[0])[k], (&a.vertices[i + 1].position[0])[k]);
    }
    // Both triangles turn the way GLU's fan does, and cover the square once.
    double area = 0;
    for (int t = 0; t < 2; ++t) {
        const float* p = b.vertices[b.indices[3 * t]].position;
        const float* q = b.vertices[b.indices[3 * t + 1]].position;
        const float* r = b.vertices[b.indices[3 * t + 2]].position;
        const double z = (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
        EXPECT_GT(z, 0);
        area += z / 2;
    }
    EXPECT_NEAR(area, 0.5, 1e-6);  // the square of half-diagonal 0.5
}

TEST(MeshCanvasTest, VerticesCarryTheColourAndTheirTextureWindow) {
    MeshCanvas canvas;
    TextureWindow bark;
    bark.scale[0] = 0.25f;
    bark.scale[1] = 0.5f;
    bark.offset[0] = 0.5f;
    bark.offset[1] = 0.125f;
    canvas.setTextureWindow(TextureSlot::Bark, bark);
    canvas.beginFrame();
    canvas.setColor(0.1f, 0.2f, 0.3f, 0.4f);
    canvas.bindTexture(TextureSlot::Bark);
    canvas.cylinder(Mat4::identity(), 0.5, 0.4, 1.0, 4, 1);
    canvas.setColor(1.5f, 0.0f, 1.0f, 200.0f / 255.0f);  // above 1 stays above 1, as glColor keeps it
    canvas.bindTexture(TextureSlot::Leaf);
    canvas.disk(Mat4::identity(), 0.0, 0.3, 4, 1);
    const TreeMesh& mesh = canvas.mesh();
    ASSERT_EQ(mesh.vertices.size(), 10u + 5u);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        SCOPED_TRACE(i);
        const MeshVertex& v = mesh.vertices[i];
        const float* want = i < 10 ? mesh.runs[0].color : mesh.runs[1].color;
        EXPECT_EQ(std::memcmp(v.color, want, sizeof v.color), 0);
        if (i < 10) {
            // Slice i % 5 at s = 1 - (i % 5) / 4, ring i / 5 at t = i / 5, in the window.
            EXPECT_FLOAT_EQ(v.texCoord[0], 0.5f + 0.25f * (1.0f - (i % 5) / 4.0f));
            EXPECT_FLOAT_EQ(v.texCoord[1], 0.125f + 0.5f * float(i / 5));
        } else {
            EXPECT_GE(v.texCoord[0], 0.0f);  // the leaf's window is GLU's own
            EXPECT_LE(v.texCoord[0], 1.0f);
        }
    }
    EXPECT_FLOAT_EQ(mesh.vertices[10].texCoord[0], 0.5f);  // the disk's centre
    EXPECT_FLOAT_EQ(mesh.vertices[10].texCoord[1], 0.5f);
}

}  // namespace
}  // namespace fernwick
