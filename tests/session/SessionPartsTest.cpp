/*
 * Checks four separate pieces of the session code without a window or a GL context. The camera
 * tests push points through the matrix built from a pose and compare the result with hand-worked
 * positions. The command and JSON tests are table-driven, comparing lookups and text with expected
 * values. The last test walks one object through a drag and then a tap; its steps depend on each
 * other, because what earlier frames cost and showed decides what later calls answer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "session/Camera.h"
#include "session/CurveDesigns.h"
#include "session/InteractiveDetail.h"
#include "session/StatsJson.h"

namespace fernwick {
namespace {

// A tree-space point as the frame's modelview carries it into eye space.
void apply(const Mat4& m, const double in[3], double out[3]) {
    // Column-major, as OpenGL stores it: elements 12 to 14 hold the translation. The point counts
    // as having w = 1, and the bottom row is left out.
    for (int r = 0; r < 3; ++r) out[r] = m.m[r] * in[0] + m.m[4 + r] * in[1] + m.m[8 + r] * in[2] + m.m[12 + r];
}

// The tree stands in front of the eye, turned by yaw and orbit about its
// own axis and tilted by pitch, then moved by the offsets and the distance.
TEST(CameraModelview, PlacesTheTreeInFrontOfTheEye) {
    // Pose fields run offsetX, offsetY, distance, pitch, yaw, orbit. The last case pins the order
    // of rotation: yaw 90 takes (1, 0, 0) to (0, 0, -1) and pitch 90 then lifts that to (0, 1, 0),
    // while pitch first would end at (0, 0, -1).
    const struct {
        const char* name;
        CameraPose pose;
        double point[3], eye[3];
    } cases[] = {
        {"start", {0, -10, -15, 0, 0, 0}, {0, 1, 0}, {0, -9, -15}},
        {"tree moved left", {2, 0, -15, 0, 0, 0}, {0, 0, 0}, {-2, 0, -15}},
        {"quarter yaw", {0, 0, -15, 0, 90, 0}, {1, 0, 0}, {0, 0, -16}},
        {"yaw and orbit add", {0, 0, -15, 0, 30, 60}, {1, 0, 0}, {0, 0, -16}},
        {"quarter pitch", {0, 0, -15, 90, 0, 0}, {0, 1, 0}, {0, 0, -14}},
        {"pitch after yaw", {0, 0, 0, 90, 90, 0}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double eye[3];
        apply(modelviewOf(c.pose), c.point, eye);
        // A tolerance, because the sine and cosine of a quarter turn do not come out as exact
        // zeros and ones.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(eye[i], c.eye[i], 1e-5) << i;
    }
}

TEST(CameraModelview, TakesTheStoredTenthsAsAFrameDoes) {
    Camera c;
    c.cameraYaw = 900.0f;  // 90 degrees
    c.cameraDistance = -200.0f;
    // Orbit is already in degrees and passes through undivided, unlike the yaw above.
    c.orbitAngle = 5.5;
    const CameraPose p = c.pose();
    EXPECT_DOUBLE_EQ(p.yaw, 90.0);
    EXPECT_DOUBLE_EQ(p.distance, -20.0);
    EXPECT_DOUBLE_EQ(p.orbit, 5.5);
    EXPECT_DOUBLE_EQ(p.offsetY, -10.0);
    const Mat4 m = c.modelview();
    const Mat4 expected = modelviewOf(p);
    // Exact equality holds only if both matrices come from the same arithmetic on the same pose.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], expected.m[i]) << i;
}

TEST(CurveDesigns, EachDesignCommandOpensItsQuantities) {
    const struct {
        CommandId id;
        CurveDesign design;
        std::vector<DesignQuantity> quantities;
    } cases[] = {
        {CommandId::DesignStrandDistribution, CurveDesign::Strands, {DesignQuantity::Strands}},
        {CommandId::DesignBranchingAngles, CurveDesign::BranchingAngles, {DesignQuantity::BranchingAngle}},
        {CommandId::DesignBranchLength, CurveDesign::BranchLength,
         {DesignQuantity::LengthMin, DesignQuantity::LengthMax}},
        {CommandId::DesignBranchLengthScaling, CurveDesign::BranchLengthScaling, {DesignQuantity::LengthScaling}},
        {CommandId::DesignGravimorphism, CurveDesign::Gravimorphism, {DesignQuantity::Gravimorphism}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.id));
        // Set afresh on each pass, so no case can succeed on the answer of the one before.
        CurveDesign which = CurveDesign::Strands;
        ASSERT_TRUE(curveDesignOf(c.id, which));
        EXPECT_EQ(which, c.design);
        EXPECT_EQ(quantitiesOf(which), c.quantities);
    }
    CurveDesign untouched = CurveDesign::BranchLength;
    for (CommandId other : {CommandId::Grow, CommandId::AdvancedProperties, static_cast<CommandId>(0)}) {
        EXPECT_FALSE(curveDesignOf(other, untouched));
    }
    // One check after the loop is enough: a write by any of the refused commands would show here
    // unless it stored the same value.
    EXPECT_EQ(untouched, CurveDesign::BranchLength);
}

// Every count lands under its own name: a swapped pair would still parse.
TEST(StatsJson, NamesEachCount) {
    // The values run from 1 to 14 in the order of the names below, so a count's expected value is
    // its index plus one.
    FrameResult r;
    r.primitives = 6;
    r.truncated = true;
    r.stats.branches = 1;
    r.stats.finalBranches = 2;
    r.stats.leaves = 3;
    r.stats.maxGravelius = 4;
    r.stats.maxWeibull = 5;
    MeshCounts m;
    m.barkVertices = 7;
    m.barkTriangles = 8;
    m.leafVertices = 9;
    m.leafTriangles = 10;
    m.leanBarkVertices = 11;
    m.leanBarkTriangles = 12;
    m.leanLeafVertices = 13;
    m.leanLeafTriangles = 14;
    const std::string json = statsJson(r, m);
    const char* names[] = {"branches", "finalBranches", "leaves", "maxGravelius", "maxWeibull", "primitives",
                           "barkVertices", "barkTriangles", "leafVertices", "leafTriangles", "leanBarkVertices",
                           "leanBarkTriangles", "leanLeafVertices", "leanLeafTriangles"};
    for (int i = 0; i < 14; ++i) {
        const std::string field = "\"" + std::string(names[i]) + "\": " + std::to_string(i + 1);
        // The comma ends the number: without it, a wrong 12 would still match a search for 1.
        EXPECT_NE(json.find(field + ","), std::string::npos) << field;
    }
    // The brace directly after the value makes this the last entry, which is why it is checked
    // apart from the loop.
    EXPECT_NE(json.find("\"truncated\": true}"), std::string::npos) << json;
    EXPECT_EQ(json.front(), '{');
}

// After each frame the rule says whether another must follow.
TEST(InteractiveDetailFrames, AnotherFrameFollowsALaggingOrRestedDrag) {
    InteractiveDetail d;
    const InteractiveDetail::Frame still = d.beginFrame(0);
    EXPECT_FALSE(still.screenSized);
    EXPECT_TRUE(still.timed) << "an exact frame is timed: its cost decides a drag's frames";
    // This records 190 as the exact frame's cost, high enough that the drag below gets
    // screen-sized frames.
    EXPECT_FALSE(d.frameEnded(still, 190, false));

    d.input(100);
    const InteractiveDetail::Frame drag = d.beginFrame(105);
    ASSERT_TRUE(drag.screenSized);
    EXPECT_FALSE(drag.timed);
    EXPECT_TRUE(d.frameEnded(drag, 30, true)) << "it showed the frame before's input";
    EXPECT_FALSE(d.frameEnded(d.beginFrame(140), 30, false));
    EXPECT_EQ(d.exactFrameMs(), 190) << "a screen-sized frame's time is not the exact one's";
    EXPECT_TRUE(d.rest()) << "the screen shows a drag's frame: the exact one is due";
    EXPECT_FALSE(d.frameEnded(d.beginFrame(200), 190, false));

    // A tap let go before its frame: the rest comes with that frame.
    d.input(500);
    // False here, since the last frame shown was already exact; the release is still remembered
    // for the frame to come.
    EXPECT_FALSE(d.rest());
    const InteractiveDetail::Frame tap = d.beginFrame(505);
    EXPECT_TRUE(tap.screenSized);
    // The same time and flag ended the drag's second frame with false; here the earlier rest makes
    // an exact frame due.
    EXPECT_TRUE(d.frameEnded(tap, 30, false));
    EXPECT_FALSE(d.beginFrame(540).screenSized);
}

}  // namespace
}  // namespace fernwick
