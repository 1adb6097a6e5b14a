#include "geometry/ScreenDetail.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/MatrixStack.h"
#include "geometry/MeshCanvas.h"

namespace fernwick {
namespace {

ScreenDetail detailAt(float cameraDistance) {
    ScreenDetail d;
    d.on = true;
    MatrixStack camera;
    camera.loadIdentity();
    camera.translate(0, 0, -cameraDistance);
    d.camera = camera.top();
    d.pixelsPerUnit = 300;
    return d;
}

TEST(ScreenDetailTest, SlicesFollowTheRadiusOnScreen) {
    struct Case {
        float distance;  // of the segment from the eye
        double radius;
        float scale;     // of the segment's matrix
        int slices, stacks;
    };
    // 300 pixels per unit at unit distance: radius 0.05 at 10 is 1.5 px.
    const Case cases[] = {
        {10, 0.05, 1, 4, 1},
        {10, 0.1, 1, 6, 1},     // 3 px
        {10, 0.2, 1, 10, 5},    // 6 px: as asked
        {10, 0.01, 20, 10, 5},  // the matrix's scale counts: 6 px
        {40, 0.1, 1, 4, 1},     // further away, smaller
        {0.5, 0.001, 1, 10, 5}, // at the eye (or behind it) nothing is small
        {-5, 0.001, 1, 10, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.distance << " " << c.radius << " " << c.scale);
        const ScreenDetail d = detailAt(c.distance);
        Mat4 segment = Mat4::identity();
        for (int k : {0, 5, 10}) segment.m[k] = c.scale;
        int slices = 10, stacks = 5;
        d.reduce(segment, c.radius, c.radius * 0.5, 0.0, slices, stacks);
        EXPECT_EQ(slices, c.slices);
        EXPECT_EQ(stacks, c.stacks);
    }
    // Off, it leaves every cylinder alone; it never adds slices.
    ScreenDetail off = detailAt(10);
    off.on = false;
    int slices = 10, stacks = 5;
    EXPECT_FALSE(off.reduce(Mat4::identity(), 0.001, 0.001, 1, slices, stacks));
    slices = 2;
    stacks = 1;
    EXPECT_FALSE(detailAt(10).reduce(Mat4::identity(), 0.001, 0.001, 1, slices, stacks));
    EXPECT_EQ(slices, 2);
}

TEST(ScreenDetailTest, TheCanvasDrawsTheReducedCylinder) {
    MeshCanvas canvas;
    canvas.setScreenDetail(detailAt(10));
    canvas.beginFrame();
    canvas.cylinder(Mat4::identity(), 0.05, 0.05, 0.5, 10, 5);
    EXPECT_EQ(canvas.mesh().triangleCount(), 2 * 4);
    EXPECT_EQ(canvas.mesh().vertices.size(), 2u * 5u);
    // Its ends stay where they were.
    EXPECT_FLOAT_EQ(canvas.mesh().vertices.back().position[2], 0.5f);
}

// Under 0.75 px a segment is a line along its axis, after everything else,
// blended by the share of a pixel it is wide and lit from the side the eye
// sees; seen end-on its normal is still a direction.
TEST(ScreenDetailTest, ThinSegmentsBecomeLinesDrawnLast) {
    MeshCanvas canvas;
    canvas.setScreenDetail(detailAt(10));
    canvas.setColor(1, 1, 1, 1);
    canvas.beginFrame();
    MatrixStack along;
    along.loadIdentity();
    along.rotate(90, 0, 1, 0);  // the segment's axis along x
    canvas.cylinder(along.top(), 0.02, 0.0075, 0.5, 10, 5);  // 0.6 px at the base, 0.4125 px on average
    canvas.cylinder(Mat4::identity(), 0.1, 0.1, 0.5, 10, 5);  // 3 px: a tube
    canvas.cylinder(Mat4::identity(), 0.01, 0.01, 0.5, 10, 5);  // end-on to the eye
    canvas.cylinder(along.top(), 0.01, 0.0065, 0.5, 10, 5);  // 0.2475 px on average: left out
    canvas.endFrame();
    const TreeMesh& mesh = canvas.mesh();
    ASSERT_EQ(mesh.runs.size(), 2u);
    EXPECT_EQ(mesh.runs[0].primitive, MeshPrimitive::Triangles);
    const MeshRun& twigs = mesh.runs[1];
    EXPECT_EQ(twigs.primitive, MeshPrimitive::Twigs);
    ASSERT_EQ(twigs.indexCount, 4u);
    const MeshVertex& a = mesh.vertices[mesh.indices[twigs.firstIndex]];
    const MeshVertex& b = mesh.vertices[mesh.indices[twigs.firstIndex + 1]];
    EXPECT_NEAR(a.position[0], 0.0f, 1e-6f);
    EXPECT_NEAR(b.position[0], 0.5f, 1e-6f);
    EXPECT_NEAR(a.color[3], 0.825f, 1e-4f);
    EXPECT_NEAR(a.normal[0], 0.0f, 1e-6f);
    EXPECT_GT(a.normal[2], 0.0f);
    const MeshVertex& endOn = mesh.vertices[mesh.indices[twigs.firstIndex + 2]];
    const float n2 = endOn.normal[0] * endOn.normal[0] + endOn.normal[1] * endOn.normal[1] +
                     endOn.normal[2] * endOn.normal[2];
    EXPECT_GT(n2, 0.0f);
    // Off, the same segment is GLU's tube.
    MeshCanvas exact;
    exact.beginFrame();
    exact.cylinder(along.top(), 0.02, 0.0075, 0.5, 10, 5);
    exact.endFrame();
    EXPECT_EQ(exact.mesh().runs.size(), 1u);
    EXPECT_EQ(exact.mesh().triangleCount(), 2 * 10 * 5);
}

// Under a camera turned about more than one axis and moved, the eye is the
// point the camera takes to its origin, and a twig's line faces it: lit as
// the side of the twig the user sees.
TEST(ScreenDetailTest, ATwigFacesTheEyeOfATurnedCamera) {
    ScreenDetail d = detailAt(0);
    MatrixStack camera;
    camera.loadIdentity();
    camera.translate(1.5f, -10.0f, -15.0f);
    camera.rotate(30.0f, 1.0f, 0.0f, 0.0f);
    camera.rotate(-50.0f, 0.0f, 1.0f, 0.0f);
    d.camera = camera.top();
    float eye[3];
    d.eye(eye);
    const float* c = d.camera.m;
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(c[k] * eye[0] + c[4 + k] * eye[1] + c[8 + k] * eye[2] + c[12 + k], 0.0f, 1e-4f) << k;
    }
    MeshCanvas canvas;
    canvas.setScreenDetail(d);
    canvas.setColor(1, 1, 1, 1);
    canvas.beginFrame();
    MatrixStack along;
    along.loadIdentity();
    along.translate(0.0f, 6.0f, 0.0f);
    along.rotate(90.0f, 0.0f, 1.0f, 0.0f);  // the axis along x
    // Half a pixel wide at the twig's depth.
    const double depth = -(c[2] * 0.25f + c[6] * 6.0f + c[14]);
    const double radius = 0.5 * depth / d.pixelsPerUnit;
    canvas.cylinder(along.top(), radius, radius, 0.5, 10, 5);
    canvas.endFrame();
    const TreeMesh& mesh = canvas.mesh();
    ASSERT_EQ(mesh.runs.size(), 1u);
    ASSERT_EQ(mesh.runs[0].primitive, MeshPrimitive::Twigs);
    const MeshVertex& v = mesh.vertices[mesh.indices[mesh.runs[0].firstIndex]];
    // The way to the eye from the twig's middle, less its part along the axis.
    const float toEye[3] = {0.0f, eye[1] - 6.0f, eye[2]};
    float dot = 0, n2 = 0, e2 = 0;
    for (int k = 0; k < 3; ++k) {
        dot += v.normal[k] * toEye[k];
        n2 += v.normal[k] * v.normal[k];
        e2 += toEye[k] * toEye[k];
    }
    EXPECT_GT(dot / std::sqrt(n2 * e2), 0.999f) << "normal " << v.normal[0] << " " << v.normal[1] << " " << v.normal[2];
}

}  // namespace
}  // namespace fernwick
