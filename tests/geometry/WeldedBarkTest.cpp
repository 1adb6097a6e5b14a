// The lean export's rings: which joints of a branch share one, where the
// shared ring lies, and how the bark image runs along the branch.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/ExportCanvas.h"
#include "geometry/MatrixStack.h"

namespace fernwick {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Segment {
    double length, baseRadius, topRadius;
    float bend = 0, turn = 0;  // degrees: about x at the joint below, then about the axis
    int slices = 10;
    float grey = 0.5f;
    bool newBranch = false;    // starts again from distance 0
};

// Draws the segments one above the other as the generator does: each on
// from the top of the one before, turned at the joint.
ExportMesh drawChain(const std::vector<Segment>& chain, ExportTessellation t = ExportTessellation()) {
    ExportMesh mesh;
    ExportCanvas canvas(t, mesh);
    canvas.bindTexture(TextureSlot::Bark);
    MatrixStack stack;
    double distance = 0;
    for (size_t k = 0; k < chain.size(); ++k) {
        const Segment& s = chain[k];
        if (k > 0) stack.translate(0, 0, float(chain[k - 1].length));
        stack.rotate(s.bend, 1, 0, 0);
        stack.rotate(s.turn, 0, 0, 1);
        if (s.newBranch) distance = 0;
        canvas.setColor(s.grey, s.grey, s.grey, 1);
        canvas.beginBranch(0, int32_t(k), distance);
        canvas.cylinder(stack.top(), s.baseRadius, s.topRadius, s.length, s.slices, 5);
        distance += s.length;
    }
    canvas.finish();
    return mesh;
}

const float* position(const ExportPart& p, uint32_t v) { return &p.positions[3 * v]; }

void triangleNormal(const ExportPart& p, size_t t, double* n) {
    const float* a = position(p, p.indices[t]);
    const float* b = position(p, p.indices[t + 1]);
    const float* c = position(p, p.indices[t + 2]);
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    n[0] = u[1] * v[2] - u[2] * v[1];
    n[1] = u[2] * v[0] - u[0] * v[2];
    n[2] = u[0] * v[1] - u[1] * v[0];
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int k = 0; k < 3; ++k) n[k] /= length;
}

TEST(WeldedBark, WhichJointsShareTheirRing) {
    struct Case {
        const char* name;
        std::vector<Segment> chain;
        size_t vertices, triangles;
    };
    const Segment trunk = {2.0, 0.1, 0.1};
    Segment turned = trunk, kinked = trunk, sharp = trunk, stubby = {0.05, 0.1, 0.1, 40}, thinner = trunk,
            fewer = trunk, other = trunk, fresh = trunk, tip = {1.0, 0.1, 0.0};
    turned.turn = 137.5f;
    kinked.bend = 40;
    sharp.bend = 100;
    thinner.baseRadius = 0.09;
    fewer.slices = 5;
    other.grey = 0.25f;
    fresh.newBranch = true;
    const Case cases[] = {
        {"a straight branch turned about its axis", {trunk, turned, turned}, 44, 60},
        {"a kink of 40 degrees", {trunk, kinked}, 33, 40},
        {"a kink past a right angle", {trunk, sharp}, 44, 40},
        {"a kink too sharp for the segment's length", {trunk, stubby}, 44, 40},
        {"another girth", {trunk, thinner}, 44, 40},
        {"other slices", {trunk, fewer}, 22 + 12, 30},
        {"another colour", {trunk, other}, 44, 40},
        {"a new branch from the same point", {trunk, fresh}, 44, 40},
        {"a pointed tip", {trunk, tip}, 23, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExportMesh mesh = drawChain(c.chain);
        EXPECT_EQ(mesh.bark.vertexCount(), c.vertices);
        EXPECT_EQ(mesh.bark.triangleCount(), c.triangles);
        std::vector<int> used(mesh.bark.vertexCount(), 0);
        for (uint32_t v : mesh.bark.indices) used[v] = 1;
        for (size_t v = 0; v < used.size(); ++v) EXPECT_TRUE(used[v]) << v;
    }
}

// Turned about its axis at every joint, a straight branch's slices still
// run straight up it: every face is parallel to the axis, none twisted.
TEST(WeldedBark, TheUpperSegmentsSlicesMeetTheLowers) {
    Segment s = {1.5, 0.2, 0.2};
    s.turn = 137.5f;
    const ExportMesh mesh = drawChain({s, s, s, s});
    ASSERT_EQ(mesh.bark.vertexCount(), 55u);
    for (size_t t = 0; t < mesh.bark.indices.size(); t += 3) {
        double n[3];
        triangleNormal(mesh.bark, t, n);
        EXPECT_NEAR(n[2], 0.0, 1e-4) << t / 3;
    }
}

// At a kink the shared ring lies in the plane halfway between the two
// segments, on the lower one's surface (so on the upper's too), and its
// normals lie between the two segments' own.
TEST(WeldedBark, AKinkedJointsRingIsAMitre) {
    const double r = 0.1, length = 2.0, kink = 40 * kPi / 180;
    Segment lower = {length, r, r}, upper = lower;
    upper.bend = 40;
    const ExportMesh mesh = drawChain({lower, upper});
    ASSERT_EQ(mesh.bark.vertexCount(), 33u);
    // The upper axis is the lower's z turned about x: the halfway plane's normal is between them.
    const double n[3] = {0, -std::sin(kink / 2), std::cos(kink / 2)};
    size_t onPlane = 0;
    for (size_t v = 0; v < mesh.bark.vertexCount(); ++v) {
        const float* p = position(mesh.bark, uint32_t(v));
        const double above = p[1] * n[1] + (p[2] - length) * n[2];
        if (std::fabs(above) > 1e-5) continue;
        ++onPlane;
        EXPECT_NEAR(std::hypot(p[0], p[1]), r, 1e-5);  // on the lower cylinder
        EXPECT_LE(std::fabs(p[2] - length), r * std::tan(kink / 2) + 1e-5);
        const float* normal = &mesh.bark.normals[3 * v];
        const double radial[3] = {p[0] / r, p[1] / r, 0};
        EXPECT_NEAR(normal[0] * n[0] + normal[1] * n[1] + normal[2] * n[2], 0.0, 1e-5);
        EXPECT_GT(normal[0] * radial[0] + normal[1] * radial[1], std::cos(kink / 2) - 1e-5);
    }
    EXPECT_EQ(onPlane, 11u);
}

// The window shows the bark image once along each segment: the lean mesh's
// t goes on from 0 at the branch's base by one a segment, so each segment
// has the window's texels along it and the joints no seam. With a bark
// density it runs on by the density times the distance.
TEST(WeldedBark, TheBarkImageRunsOnAlongTheBranch) {
    const std::vector<Segment> chain = {{2.0, 0.3, 0.3}, {0.5, 0.3, 0.3}, {1.25, 0.3, 0.3}};
    for (double density : {0.0, 3.0}) {
        SCOPED_TRACE(density);
        ExportTessellation t;
        t.barkDensity = density;
        const ExportMesh mesh = drawChain(chain, t);
        ASSERT_EQ(mesh.bark.vertexCount(), 44u);
        double joint[4] = {0, 2.0, 2.5, 3.75};
        for (size_t v = 0; v < mesh.bark.vertexCount(); ++v) {
            const double z = mesh.bark.positions[3 * v + 2];
            size_t ring = 0;
            while (ring < 3 && std::fabs(z - joint[ring]) > 1e-5) ++ring;
            ASSERT_NEAR(z, joint[ring], 1e-5) << v;
            const double expected = density > 0 ? density * joint[ring] : double(ring);
            EXPECT_NEAR(mesh.bark.texCoords[2 * v + 1], expected, 1e-5) << v;
        }
    }
}

}  // namespace
}  // namespace fernwick
