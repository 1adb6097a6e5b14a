#include "geometry/ScreenDetail.h"

#include <gtest/gtest.h>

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
    // 300 pixels per unit at unit distance: radius 0.01 at 10 is 0.3 px.
    const Case cases[] = {
        {10, 0.01, 1, 3, 1},
        {10, 0.05, 1, 4, 1},    // 1.5 px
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
    canvas.cylinder(Mat4::identity(), 0.01, 0.01, 0.5, 10, 5);
    EXPECT_EQ(canvas.mesh().triangleCount(), 2 * 3);
    EXPECT_EQ(canvas.mesh().vertices.size(), 2u * 4u);
    // Its ends stay where they were.
    EXPECT_FLOAT_EQ(canvas.mesh().vertices.back().position[2], 0.5f);
}

}  // namespace
}  // namespace fernwick
