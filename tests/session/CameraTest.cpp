/*
 * Feeds button, pointer and wheel input straight into a Camera, without a window, and checks the
 * view that results. A press stores the pointer's position, and each pointerMoved() adds the way
 * from the last position and stores the new one. With the left button, vertical movement changes
 * the distance; with the right one, horizontal movement changes the yaw and vertical movement the
 * pitch. The helpers turn the stored tenths into units and degrees, so ten pixels make 1.0.
 */
#include <gtest/gtest.h>

#include "session/Camera.h"

namespace fernwick {
namespace {

// The values the paint hands to the frame: stored tenths divided by the scale.
double distanceUnits(const Camera& c) { return c.cameraDistance / c.cameraScale; }
double yawDegrees(const Camera& c) { return c.cameraYaw / c.cameraScale; }
double pitchDegrees(const Camera& c) { return c.cameraPitch / c.cameraScale; }

// The distance is negative in front of the viewer, so coming nearer raises it towards zero: -10 is
// nearer than -15.
TEST(Camera, StartsWithTheTreeFifteenInFrontAndTenBelow) {
    Camera c;
    EXPECT_DOUBLE_EQ(distanceUnits(c), -15.0);
    EXPECT_FLOAT_EQ(c.treeOffsetY, -10.0f);
    EXPECT_FLOAT_EQ(c.treeOffsetX, 0.0f);
    EXPECT_DOUBLE_EQ(yawDegrees(c), 0.0);
    EXPECT_DOUBLE_EQ(pitchDegrees(c), 0.0);
    EXPECT_FALSE(c.moveDragging);
    EXPECT_FALSE(c.rotateDragging);
}

struct DragCase {
    const char* name;
    bool left, right;
    int fromX, fromY, toX, toY;
    double distance, yaw, pitch;  // expected afterwards, in units and degrees
};

// Test listings name a case instead of dumping its bytes.
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class CameraDrag : public ::testing::TestWithParam<DragCase> {};

// RightDragUpLeft goes from (300, 300) over (280, 290) to (260, 280). Each step adds -2 degrees of
// yaw and -1 of pitch, in all -4 and -2. Were the second step measured from the press, the yaw
// would end at -6.
TEST_P(CameraDrag, TurnsAndMovesByATenthPerPixel) {
    const DragCase& d = GetParam();
    Camera c;
    if (d.left) c.leftPressed(d.fromX, d.fromY);
    if (d.right) c.rightPressed(d.fromX, d.fromY);
    // Two steps, so that each move is measured from the last one seen.
    const int midX = (d.fromX + d.toX) / 2, midY = (d.fromY + d.toY) / 2;
    const bool firstChanged = c.pointerMoved(midX, midY);
    const bool secondChanged = c.pointerMoved(d.toX, d.toY);
    const bool anyButton = d.left || d.right;
    // The return value tells whether the move changed the view; with no button held it is false.
    EXPECT_EQ(firstChanged, anyButton);
    EXPECT_EQ(secondChanged, anyButton);
    EXPECT_NEAR(distanceUnits(c), d.distance, 1e-6);
    EXPECT_NEAR(yawDegrees(c), d.yaw, 1e-6);
    EXPECT_NEAR(pitchDegrees(c), d.pitch, 1e-6);
}

// LeftDragUpGoesAway also moves 300 pixels sideways, to show that a left drag ignores x: only the
// 50 pixels up count, which makes -15 into -20. The names become parts of test names, so they must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Drags, CameraDrag,
    ::testing::Values(
        DragCase{"RightDragRightTurns", false, true, 200, 300, 300, 300, -15.0, 10.0, 0.0},
        DragCase{"RightDragDownTilts", false, true, 200, 300, 200, 400, -15.0, 0.0, 10.0},
        DragCase{"RightDragUpLeft", false, true, 300, 300, 260, 280, -15.0, -4.0, -2.0},
        DragCase{"LeftDragDownComesNearer", true, false, 100, 100, 100, 150, -10.0, 0.0, 0.0},
        DragCase{"LeftDragUpGoesAway", true, false, 100, 150, 400, 100, -20.0, 0.0, 0.0},
        DragCase{"BothButtonsDoBoth", true, true, 100, 100, 200, 150, -10.0, 10.0, 5.0},
        DragCase{"NoButtonDoesNothing", false, false, 100, 100, 500, 500, -15.0, 0.0, 0.0}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST(Camera, ReleasedDragsStopFollowingThePointer) {
    Camera c;
    c.leftPressed(0, 0);
    c.rightPressed(0, 0);
    c.leftReleased();
    c.rightReleased();
    EXPECT_FALSE(c.pointerMoved(50, 50));
    EXPECT_DOUBLE_EQ(distanceUnits(c), -15.0);
    EXPECT_DOUBLE_EQ(yawDegrees(c), 0.0);
}

// From y = 100 the moves to 120 and 130 add 2 and 1 units, so -15 becomes -12. The camera learns
// of a release only through leftReleased(), so the drag is still on at the end.
TEST(Camera, ADragUnseenReleaseGoesOnFromTheLastPosition) {
    Camera c;
    c.leftPressed(10, 100);
    c.pointerMoved(10, 120);  // last seen inside the window
    // The release happened outside; the next move continues from y = 120.
    c.pointerMoved(10, 130);
    EXPECT_NEAR(distanceUnits(c), -12.0, 1e-6);
    EXPECT_TRUE(c.moveDragging);
}

// Only the sign of the whole parameter counts, not the size of the wheel's delta. 120 << 16 is
// positive and steps nearer; 0xFF880000 is negative as an int32_t and steps away. Zero is not
// positive, so it steps away as well.
TEST(Camera, WheelStepsATenthBySign) {
    struct Case { int32_t param; double distance; };
    const Case cases[] = {
        {120 << 16, -14.9},                         // away from the user: nearer
        {static_cast<int32_t>(0xFF880000u), -15.1},  // towards (delta -120)
        {0x00000008, -14.9},                        // key state only, still positive
        {0, -15.1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.param);
        Camera c;
        c.wheel(k.param);
        EXPECT_NEAR(distanceUnits(c), k.distance, 1e-6);
    }
}

TEST(Camera, ResetRestoresTheStartViewButKeepsDrags) {
    Camera c;
    c.rightPressed(0, 0);
    c.leftPressed(0, 0);
    c.pointerMoved(70, 90);
    // The moves add up from the start offset (0, -10): x is -10 + 1 = -9, and y is -10 + 10 - 1 =
    // -1.
    c.moveTree(-10.0f, 10.0f);
    c.moveTree(1.0f, -1.0f);
    c.wheel(1);
    c.orbitAngle = 55.0;
    EXPECT_FLOAT_EQ(c.treeOffsetX, -9.0f);
    EXPECT_FLOAT_EQ(c.treeOffsetY, -1.0f);

    c.reset();
    Camera fresh;
    EXPECT_FLOAT_EQ(c.cameraDistance, fresh.cameraDistance);
    EXPECT_FLOAT_EQ(c.cameraPitch, 0.0f);
    EXPECT_FLOAT_EQ(c.cameraYaw, 0.0f);
    EXPECT_FLOAT_EQ(c.treeOffsetX, 0.0f);
    EXPECT_FLOAT_EQ(c.treeOffsetY, -10.0f);
    EXPECT_DOUBLE_EQ(c.orbitAngle, 0.0);
    EXPECT_EQ(c.moveDragY, 0);
    EXPECT_EQ(c.rotateDragX, 0);
    EXPECT_EQ(c.rotateDragY, 0);
    // reset() sets the drag positions to zero but leaves the drags on, as the buttons are still
    // held down.
    EXPECT_TRUE(c.moveDragging);
    EXPECT_TRUE(c.rotateDragging);
    // Still dragging: the next move is measured from the reset positions.
    EXPECT_TRUE(c.pointerMoved(0, 20));
    // 20 pixels from y = 0 bring -15 to -13. Measured from the old position y = 90, the same move
    // would be 70 pixels up and end at -22.
    EXPECT_NEAR(distanceUnits(c), -13.0, 1e-6);
    EXPECT_NEAR(pitchDegrees(c), 2.0, 1e-6);
}

}  // namespace
}  // namespace fernwick
