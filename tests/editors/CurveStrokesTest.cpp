/*
 * Checks how a curve's control points become pixel polylines and point markers. Each test sizes an
 * editor core, builds a CurveStrokes from it and a curve, and reads back its lines and markers.
 * Points within reach of the area stay joined in one run, while a point too far off loses its
 * marker and splits the line at the margin.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editors/CurveStrokes.h"

namespace fernwick {
namespace {

constexpr int M = CurveStrokes::kMargin;

CurveEditorCore coreOf(int w, int h) {
    CurveEditorCore core;
    core.setSize(w, h);
    return core;
}

TEST(CurveStrokesTest, OrdinaryCurveIsOnePolylineThroughItsPixels) {
    const CurveEditorCore core = coreOf(232, 211);
    // Pixels are x * 232 and (1 - y) * 211 with the fraction dropped toward zero: y = 0.5 gives
    // 105, and y = 1.25 gives -52, still near enough to be kept.
    const CurveStrokes s(core, ParamCurve{{0.0, 0.5}, {0.25, 1.25}, {0.5, -0.5}, {1.0, 0.0}});
    const std::vector<PixelPoint> pixels{{0, 105}, {58, -52}, {116, 316}, {232, 211}};
    ASSERT_EQ(s.lines.size(), 1u);
    EXPECT_EQ(s.lines[0], pixels);
    EXPECT_EQ(s.markers, pixels);
}

// A curve value of 10^7 and beyond lies near or past the end of int in pixels.
TEST(CurveStrokesTest, HugeValuesStayInRangeAndKeepTheirSlope) {
    const double inf = std::numeric_limits<double>::infinity();
    const CurveEditorCore core = coreOf(232, 211);
    for (double y : {1e7, -1e7, 1e12, -1e300, inf, std::nan("")}) {
        SCOPED_TRACE(y);
        const CurveStrokes s(core, ParamCurve{{0.0, 0.5}, {0.5, y}, {1.0, 0.5}});
        // The peak is too far to be drawn; both ends are.
        EXPECT_EQ(s.markers, (std::vector<PixelPoint>{{0, 105}, {232, 105}}));
        ASSERT_EQ(s.lines.size(), 2u);
        for (const auto& run : s.lines) {
            ASSERT_EQ(run.size(), 2u);
            for (PixelPoint p : run) EXPECT_TRUE(CurveStrokes::nearArea(core, p)) << p.x << "," << p.y;
        }
        EXPECT_EQ(s.lines[0].front(), (PixelPoint{0, 105}));
        EXPECT_EQ(s.lines[1].back(), (PixelPoint{232, 105}));
        // The cut ends lie on the margin, on the line to the peak's pixel.
        const PixelPoint cut = s.lines[0].back();
        const double peakY = core.pixelY(y);
        EXPECT_EQ(std::abs(cut.y), peakY < 0 ? M : 211 + M);
        // Similar triangles: the peak is in column 116, so the cut has covered the same share of
        // 116 as of the drop from row 105. One pixel is left for rounding.
        EXPECT_NEAR(cut.x, 116.0 * (cut.y - 105) / (peakY - 105), 1.0);
    }
}

TEST(CurveStrokesTest, LineThatLeavesAndComesBackIsTwoRuns) {
    const CurveEditorCore core = coreOf(200, 100);
    // Points two and four are at (40, 50) and (80, 50). Each run therefore holds two real points
    // and the cut end that faces the peak.
    const CurveStrokes s(core, ParamCurve{{0.0, 0.5}, {0.2, 0.5}, {0.3, 1e8}, {0.4, 0.5}, {1.0, 0.5}});
    ASSERT_EQ(s.lines.size(), 2u);
    EXPECT_EQ(s.lines[0].size(), 3u);
    EXPECT_EQ(s.lines[1].size(), 3u);
    EXPECT_EQ(s.lines[1].back(), (PixelPoint{200, 50}));
}

TEST(CurveStrokesTest, ShortCurves) {
    const CurveEditorCore core = coreOf(200, 100);
    EXPECT_TRUE(CurveStrokes(core, ParamCurve{}).lines.empty());
    EXPECT_EQ(CurveStrokes(core, ParamCurve{{0.5, 0.5}}).lines.size(), 1u);
    const CurveStrokes far(core, ParamCurve{{0.5, 1e9}});
    EXPECT_TRUE(far.lines.empty());
    EXPECT_TRUE(far.markers.empty());
}

}  // namespace
}  // namespace fernwick
