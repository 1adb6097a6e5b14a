/*
 * Exercises CurveEditorCore, the windowless part of the curve editor: button and move events in
 * pixels change a list of curves and return notifications that name the changed curve or the x
 * range at the pointer. One global numbering runs through the points of all curves, and hit
 * testing, selection and dragging share it, so inserting or removing a point can shift what an
 * index means. A core needs its curves and a non-empty client size before pointer events have an
 * effect. With a client of 100 by 100 pixels, pixel values read directly as hundredths.
 */
#include <gtest/gtest.h>

#include <random>

#include "editors/CurveEditorCore.h"

namespace fernwick {
namespace {

using Kind = CurveNotification::Kind;

// A 100 x 100 client: pixel (px, py) is x = px / 100, y = 1 - py / 100.
CurveEditorCore editorWith(std::vector<ParamCurve> curves, int w = 100, int h = 100) {
    CurveEditorCore core;
    // The position in the list becomes the curve index, which fixes both the global numbering of
    // points and which curve wins where two overlap.
    for (size_t i = 0; i < curves.size(); ++i) core.setCurve(static_cast<int>(i), curves[i]);
    core.setSize(w, h);
    return core;
}

// The points lie at pixel columns 0, 30, 60 and 100 on row 50. Column 100 is just outside the
// client's columns 0 to 99, so tests reach the last point from 99 through its hit square.
const ParamCurve kFlat = {{0.0, 0.5}, {0.3, 0.5}, {0.6, 0.5}, {1.0, 0.5}};

TEST(CurveEditorCoreTest, PixelMappingTruncates) {
    CurveEditorCore core = editorWith({}, 157, 132);
    EXPECT_EQ(core.pixelX(0.5), 78);    // 78.5
    EXPECT_EQ(core.pixelX(0.999), 156); // 156.843
    EXPECT_EQ(core.pixelY(0.25), 99);   // 132 - 33
    EXPECT_EQ(core.pixelY(0.3), 92);    // 92.4
    EXPECT_EQ(core.pixelY(1.2), -26);   // -26.4 toward zero
    EXPECT_DOUBLE_EQ(core.pointerX(0), 0.0);
    // The way back divides by the full width, so the last column, 156 of 157, gives about 0.994: a
    // pointer inside the client does not reach x = 1. Likewise the bottom row gives a y slightly
    // above 0.
    EXPECT_DOUBLE_EQ(core.pointerX(156), 156.0 / 157.0);
    EXPECT_DOUBLE_EQ(core.pointerY(0), 1.0);
    EXPECT_DOUBLE_EQ(core.pointerY(131), 1.0 - 131.0 / 132.0);
}

TEST(CurveEditorCoreTest, GlobalIndexMapsBackToCurveAndPosition) {
    struct Case {
        std::vector<size_t> sizes;
        int index, curve, local;
    };
    // With sizes 2 and 3, index 2 is the first point of curve 1, and 5 is past the end. Index -1,
    // which means no point, still maps to curve 0 as long as there is a curve. An empty curve
    // takes up no numbers, so with sizes 0 and 2, index 0 belongs to curve 1.
    const Case cases[] = {
        {{2, 3}, -1, 0, -1}, {{2, 3}, 0, 0, 0},  {{2, 3}, 1, 0, 1},   {{2, 3}, 2, 1, 0},
        {{2, 3}, 4, 1, 2},   {{2, 3}, 5, -1, -1}, {{0, 2}, -1, 0, -1}, {{0, 2}, 0, 1, 0},
        {{}, -1, -1, -1},    {{}, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index=" << c.index << " curves=" << c.sizes.size());
        CurveEditorCore core;
        // Passing the current count as the index appends a curve.
        for (size_t n : c.sizes) core.setCurve(core.curveCount(), ParamCurve(n, CurvePoint{0, 0}));
        EXPECT_EQ(core.curveOfIndex(c.index), c.curve);
        EXPECT_EQ(core.localIndex(c.index), c.local);
    }
}

TEST(CurveEditorCoreTest, DraggedEndsKeepTheirX) {
    struct Case {
        int startPx, startPy, toPx, toPy;
        size_t point;
        CurvePoint expected;
    };
    // Pixels of kFlat's ends: (0, 50) and (100, 50).
    const Case cases[] = {
        {0, 50, 40, 20, 0, {0.0, 0.8}},
        {2, 52, 99, 90, 0, {0.0, 0.1}},
        {99, 50, 10, 30, 3, {1.0, 0.7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        CurveEditorCore core = editorWith({kFlat});
        // Grabbing an existing point changes nothing yet, so the press returns no notification;
        // the later moves do.
        EXPECT_TRUE(core.leftButtonDown(c.startPx, c.startPy).empty());
        core.pointerMove(c.toPx, c.toPy);
        core.leftButtonUp();
        EXPECT_EQ(core.curves()[0][c.point].x, c.expected.x);
        // The point takes the pointer's own y, not the distance moved: grabbed at py 52 and
        // dropped at 90 it lies at 1 - 0.90 = 0.1, with the two-pixel offset of the grab gone.
        EXPECT_DOUBLE_EQ(core.curves()[0][c.point].y, c.expected.y);
        EXPECT_EQ(core.curves()[0].size(), kFlat.size());
    }
}

TEST(CurveEditorCoreTest, NeighbourStopsADrag) {
    struct Case {
        int toPx;
        double expectedX;
    };
    // The point at x 0.3 sits between 0.0 and 0.6.
    const Case cases[] = {{90, 0.6}, {60, 0.6}, {45, 0.45}, {0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toPx);
        CurveEditorCore core = editorWith({kFlat});
        core.leftButtonDown(30, 50);
        core.pointerMove(c.toPx, 10);
        // Pixels 90 and 60 both end at the neighbour's 0.6, and 0 ends at 0.0, while y keeps
        // following the pointer to 1 - 10 / 100 = 0.9. Sharing an x with a neighbour is allowed,
        // and isValidCurve() accepts it.
        EXPECT_DOUBLE_EQ(core.curves()[0][1].x, c.expectedX);
        EXPECT_DOUBLE_EQ(core.curves()[0][1].y, 0.9);
        EXPECT_TRUE(isValidCurve(core.curves()[0]));
    }
}

TEST(CurveEditorCoreTest, HitSquareIsThreePixelsEachWay) {
    struct Case {
        int dx, dy;
        bool grabs;
    };
    // The edge belongs to the square: 3 pixels off still grabs, and 4 pixels off on one axis
    // misses even when the other axis is within reach.
    const Case cases[] = {{3, 3, true},   {-3, -3, true}, {3, -3, true},  {0, 0, true},
                          {4, 0, false}, {0, -4, false}, {-4, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        CurveEditorCore core = editorWith({kFlat});
        // Point 1 of kFlat is at pixel (30, 50).
        const CurveNotifications notes = core.leftButtonDown(30 + c.dx, 50 + c.dy);
        // A miss starts a drag as well: the press inserts a point, which becomes both the dragged
        // and the selected one.
        EXPECT_TRUE(core.dragging());
        if (c.grabs) {
            EXPECT_TRUE(notes.empty());
            EXPECT_EQ(core.curves()[0], kFlat);
            EXPECT_EQ(core.dragIndex(), 1);
        } else {
            ASSERT_EQ(notes.size(), 1u);
            EXPECT_EQ(notes[0].kind, Kind::CurveChanged);
            EXPECT_EQ(core.curves()[0].size(), kFlat.size() + 1);
        }
        EXPECT_EQ(core.selectedIndex(), core.dragIndex());
        EXPECT_TRUE(core.hasSelection());
    }
}

TEST(CurveEditorCoreTest, OverlapGoesToEarlierCurveAndPoint) {
    const ParamCurve twin = {{0.0, 0.5}, {0.5, 0.2}, {0.5, 0.2}, {1.0, 0.5}};
    CurveEditorCore core = editorWith({twin, twin});
    // Four points share this pixel, indices 1 and 2 of curve 0 and 5 and 6 overall from curve 1;
    // the lowest index wins.
    EXPECT_EQ(core.hitTest(50, 80), 1);
    EXPECT_EQ(core.hitTest(100, 50), 3);
    // Curve 1 alone has a point here.
    ParamCurve moved = twin;
    moved[1] = {0.7, 0.9};
    core.setCurve(1, moved);
    // Curve 0 holds four points, so point 1 of curve 1 has global index 4 + 1 = 5.
    EXPECT_EQ(core.hitTest(71, 11), 5);
}

TEST(CurveEditorCoreTest, NewPointGoesToNearerCurveTiesToEarlier) {
    // Values exact in binary, so that py 50 is a true tie: 0.5 - 0.2 and
    // 0.8 - 0.5 differ in the last bit and would pick the lower curve anyway.
    const ParamCurve low = {{0.0, 0.25}, {1.0, 0.25}};
    const ParamCurve high = {{0.0, 0.75}, {1.0, 0.75}};
    struct Case {
        int py;
        int curve;
        int globalIndex;
    };
    // y = 1 - py / 100; the two curves are equally far at py 50.
    const Case cases[] = {{30, 1, 3}, {70, 0, 1}, {50, 0, 1}, {99, 0, 1}, {0, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.py);
        CurveEditorCore core = editorWith({low, high});
        const CurveNotifications notes = core.leftButtonDown(40, c.py);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].kind, Kind::CurveChanged);
        EXPECT_EQ(notes[0].curve, c.curve);
        // At py 30 the click is at y = 0.7, which is 0.05 from the upper curve and 0.45 from the
        // lower, so it goes to curve 1 between its two ends: global index 2 + 1 = 3. On curve 0
        // the new point gets index 1.
        EXPECT_EQ(core.dragIndex(), c.globalIndex);
        // Released without a move, the point stays exactly at the click.
        core.leftButtonUp();
        EXPECT_FALSE(core.dragging());
        EXPECT_EQ(core.curves()[c.curve][1], (CurvePoint{0.4, 1.0 - c.py / 100.0}));
        EXPECT_EQ(core.curves()[1 - c.curve].size(), 2u);
    }
}

TEST(CurveEditorCoreTest, NewPointGoesAfterPointsOfTheSameX) {
    CurveEditorCore core = editorWith({{{0.0, 0.5}, {0.4, 0.1}, {1.0, 0.5}}});
    // Column 40 gives x = 0.4, equal to the middle point's, but row 20 is far from that point's
    // row 90, so the press inserts instead of grabbing. The new point lands behind index 1 and
    // becomes 2.
    core.leftButtonDown(40, 20);
    EXPECT_EQ(core.dragIndex(), 2);
    EXPECT_EQ(core.curves()[0][2], (CurvePoint{0.4, 0.8}));
    EXPECT_TRUE(isValidCurve(core.curves()[0]));
}

TEST(CurveEditorCoreTest, RightClickRemovesOnlyInteriorPoints) {
    struct Case {
        int px, py;
        bool removes;
    };
    // Covers both ends, empty space, an off-centre hit and an exact hit. The ends cannot be
    // removed, so the curve keeps its full span from 0 to 1.
    const Case cases[] = {{0, 50, false}, {100, 50, false}, {50, 10, false}, {31, 48, true}, {60, 50, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
        CurveEditorCore core = editorWith({kFlat});
        core.pointerMove(30, 50);  // highlight point 1
        ASSERT_TRUE(core.hasSelection());
        const CurveNotifications notes = core.rightButtonDown(c.px, c.py);
        if (c.removes) {
            ASSERT_EQ(notes.size(), 1u);
            EXPECT_EQ(notes[0].kind, Kind::CurveChanged);
            EXPECT_EQ(notes[0].curve, 0);
            EXPECT_EQ(core.curves()[0].size(), kFlat.size() - 1);
            // The last row removes point 2 while point 1 is highlighted, and the highlight goes
            // all the same. An index kept across a removal could name a different point.
            EXPECT_FALSE(core.hasSelection());
        } else {
            EXPECT_TRUE(notes.empty());
            EXPECT_EQ(core.curves()[0], kFlat);
            EXPECT_TRUE(core.hasSelection());
        }
    }
}

TEST(CurveEditorCoreTest, RightClickDuringDragIsIgnored) {
    CurveEditorCore core = editorWith({kFlat});
    core.leftButtonDown(50, 90);  // adds a point and drags it
    // The dragged point has index 2. Removing point 1 now would shift it to index 1 and leave the
    // drag holding the wrong point.
    EXPECT_TRUE(core.rightButtonDown(30, 50).empty());
    EXPECT_EQ(core.curves()[0].size(), kFlat.size() + 1);
}

TEST(CurveEditorCoreTest, PointRangeWords) {
    struct Case {
        int px, py;
        int lo, hi;
        bool selects;
    };
    // Both values are x times 10000, so px 25 gives 2500. Over a point they are the x of its
    // neighbours: (31, 51) hits point 1 at 0.3 and yields 0 and 6000. An end has one neighbour and
    // uses its own x for the other side.
    const Case cases[] = {
        {25, 90, 2500, 2500, false},  // empty space: the pointer's x twice
        {50, 90, 5000, 5000, false},
        {31, 51, 0, 6000, true},      // interior point: its neighbours
        {60, 50, 3000, 10000, true},
        {1, 50, 0, 3000, true},       // first point: itself to its next
        {99, 50, 6000, 10000, true},  // last point: its previous to itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
        CurveEditorCore core = editorWith({kFlat});
        const CurveNotifications notes = core.pointerMove(c.px, c.py);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].kind, Kind::PointRange);
        EXPECT_EQ(notes[0].lo, c.lo);
        EXPECT_EQ(notes[0].hi, c.hi);
        EXPECT_EQ(core.hasSelection(), c.selects);
    }
}

TEST(CurveEditorCoreTest, HoverOverEmptySpaceClearsTheHighlight) {
    CurveEditorCore core = editorWith({kFlat});
    core.pointerMove(60, 50);
    EXPECT_EQ(core.selectedIndex(), 2);
    // takeRepaint() returns the flag and resets it. This call discards what the first move set, so
    // the true below comes from losing the highlight, and the false after it shows the reset.
    core.takeRepaint();
    core.pointerMove(80, 10);
    EXPECT_FALSE(core.hasSelection());
    EXPECT_TRUE(core.takeRepaint());
    EXPECT_FALSE(core.takeRepaint());
}

TEST(CurveEditorCoreTest, DragStepChangesThenReportsRange) {
    CurveEditorCore core = editorWith({kFlat});
    core.leftButtonDown(30, 50);
    // The change comes first, so a receiver has the new curve before it handles the range. The
    // pointer still sits on the dragged point, now at (0.4, 0.8), so the range spans its
    // neighbours at 0.0 and 0.6.
    CurveNotifications notes = core.pointerMove(40, 20);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].kind, Kind::CurveChanged);
    EXPECT_EQ(notes[0].curve, 0);
    EXPECT_EQ(notes[1].kind, Kind::PointRange);
    EXPECT_EQ(notes[1].lo, 0);
    EXPECT_EQ(notes[1].hi, 6000);

    // The last point is pinned at x = 1: with nothing under the pointer the
    // range carries the first point of curve 0.
    core.leftButtonUp();
    core.leftButtonDown(99, 50);
    notes = core.pointerMove(50, 20);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(core.curves()[0].back(), (CurvePoint{1.0, 0.8}));
    EXPECT_EQ(notes[1].lo, 0);
    EXPECT_EQ(notes[1].hi, 0);
}

TEST(CurveEditorCoreTest, CurveChangedNamesTheCurveOfTheDraggedPoint) {
    CurveEditorCore core = editorWith({{{0, 0.1}, {1, 0.1}}, {{0, 0.9}, {0.5, 0.9}, {1, 0.9}}});
    // This is the pixel of curve 1's middle point, global index 2 + 1 = 3. The notification must
    // name the curve that owns this index, not the index itself.
    core.leftButtonDown(50, 10);
    const CurveNotifications notes = core.pointerMove(55, 30);
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes[0].curve, 1);
    EXPECT_EQ(core.curves()[1][1], (CurvePoint{0.55, 0.7}));
    EXPECT_EQ(core.curves()[0], (ParamCurve{{0, 0.1}, {1, 0.1}}));
}

TEST(CurveEditorCoreTest, ShortCurvesTakeNoNewPointsAndLoseNone) {
    CurveEditorCore core = editorWith({{}, {{0.5, 0.5}}});
    // Neither curve has two points, so there is no segment to insert into: the press has no effect
    // and no drag starts.
    EXPECT_TRUE(core.leftButtonDown(20, 20).empty());
    EXPECT_FALSE(core.dragging());
    EXPECT_EQ(core.pointCount(), 1);

    // The lone point can be grabbed and moved up and down.
    EXPECT_TRUE(core.leftButtonDown(50, 50).empty());
    ASSERT_TRUE(core.dragging());
    CurveNotifications notes = core.pointerMove(70, 30);
    ASSERT_EQ(notes.size(), 2u);
    // The dragged point has global index 0, yet it belongs to curve 1, because the empty curve 0
    // takes up no numbers.
    EXPECT_EQ(notes[0].curve, 1);
    // Curve 0 has no point to fall back on: the pointer's own x.
    EXPECT_EQ(notes[1].lo, 7000);
    EXPECT_EQ(notes[1].hi, 7000);
    core.leftButtonUp();
    ASSERT_EQ(core.curves()[1].size(), 1u);
    EXPECT_DOUBLE_EQ(core.curves()[1][0].y, 0.7);
    // The column is read back from the point instead of being assumed. The lone point is first and
    // last at once, so the right click must leave it in place.
    const int px = core.pixelX(core.curves()[1][0].x);
    EXPECT_TRUE(core.rightButtonDown(px, 30).empty());
    EXPECT_EQ(core.curves()[1].size(), 1u);
}

TEST(CurveEditorCoreTest, NewPointSkipsShortCurves) {
    // Curve 0 is empty; even a click far from curve 1 goes to it.
    CurveEditorCore core = editorWith({{}, {{0, 5.0}, {1, 5.0}}});
    // Curve 1 lies at y = 5, which is 4.5 away from the click at 0.5 and outside the visible
    // square. It still takes the point, because a curve too short for insertion does not compete
    // on distance.
    const CurveNotifications notes = core.leftButtonDown(50, 50);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].curve, 1);
    EXPECT_EQ(core.curves()[1].size(), 3u);
    EXPECT_TRUE(core.curves()[0].empty());
}

TEST(CurveEditorCoreTest, ClickBeyondAnEndStaysInsideTheCurve) {
    struct Case {
        ParamCurve curve;
        int px;
        size_t position;
        double x;
    };
    const Case cases[] = {
        {{{0.0, 0.5}, {0.6, 0.5}}, 80, 1, 0.6},             // right of a last point below 1
        {{{0.2, 0.5}, {0.6, 0.5}, {1.0, 0.5}}, 10, 1, 0.2},  // left of a first point above 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.px);
        CurveEditorCore core = editorWith({c.curve});
        // The click's x is pulled to the nearest end of the curve: 0.8 becomes 0.6 in the first
        // row, and 0.1 becomes 0.2 in the second.
        core.leftButtonDown(c.px, 20);
        const ParamCurve& after = core.curves()[0];
        ASSERT_EQ(after.size(), c.curve.size() + 1);
        EXPECT_EQ(after.front(), c.curve.front());
        EXPECT_EQ(after.back(), c.curve.back());
        // The new point goes on the inner side of the end whose x it shares, position 1 in both
        // rows, so the original ends stay first and last.
        EXPECT_EQ(after[c.position], (CurvePoint{c.x, 0.8}));
        for (size_t i = 1; i < after.size(); ++i) EXPECT_LE(after[i - 1].x, after[i].x);
    }
}

TEST(CurveEditorCoreTest, NoPointerSequenceBreaksAGoodCurve) {
    // The fixed seed makes a failure repeatable on the same standard library. The distributions
    // may map the generator's output differently on another one, so a step number does not carry
    // over.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coord(0, 99);
    std::uniform_int_distribution<int> action(0, 3);
    CurveEditorCore core = editorWith({{{0, 0.3}, {1, 0.3}}, {{0, 0.7}, {0.5, 0.2}, {1, 0.7}}});
    for (int step = 0; step < 5000; ++step) {
        const int px = coord(random);
        const int py = coord(random);
        // The actions come in no sensible order, such as a press during a drag or a release
        // without one, and the curves must be valid after each.
        switch (action(random)) {
        case 0: core.leftButtonDown(px, py); break;
        case 1: core.pointerMove(px, py); break;
        case 2: core.leftButtonUp(); break;
        default: core.rightButtonDown(px, py); break;
        }
        for (const ParamCurve& c : core.curves()) ASSERT_TRUE(isValidCurve(c)) << "step " << step;
        if (core.hasSelection()) {
            // pointAt() is checked for null because an index kept across a removal could run past
            // the last point.
            ASSERT_NE(core.pointAt(core.selectedIndex()), nullptr);
        }
        if (core.dragging()) {
            ASSERT_NE(core.pointAt(core.dragIndex()), nullptr);
        }
    }
}

TEST(CurveEditorCoreTest, FarOffPointsAreNeverHit) {
    // y is not limited: a point far above the square must not wrap into view.
    CurveEditorCore core = editorWith({{{0, 0.5}, {0.5, 1e12}, {0.6, -1e12}, {1, 0.5}}});
    // 1e12 times 100 pixels is 1e14, too large for a 32-bit int. Rows 0 and 99 are the edges
    // nearest to the two points, where a position clamped to the client would wrongly count as a
    // hit.
    EXPECT_EQ(core.hitTest(50, 0), -1);
    EXPECT_EQ(core.hitTest(60, 99), -1);
    EXPECT_EQ(core.hitTest(0, 50), 0);
}

TEST(CurveEditorCoreTest, NoClientAreaIgnoresThePointer) {
    // With zero width and height all points map to pixel (0, 0), and turning a pixel back into x
    // or y would divide by zero, so the events have to stop before either calculation.
    CurveEditorCore core = editorWith({kFlat}, 0, 0);
    EXPECT_TRUE(core.leftButtonDown(0, 0).empty());
    EXPECT_TRUE(core.pointerMove(0, 0).empty());
    EXPECT_TRUE(core.rightButtonDown(0, 0).empty());
    EXPECT_EQ(core.curves()[0], kFlat);
    EXPECT_FALSE(core.dragging());
}

TEST(CurveEditorCoreTest, SetCurveAppendsUpToTheIndex) {
    CurveEditorCore core;
    core.setCurve(0, kFlat);
    // Setting index 2 with one curve present fills index 1 with an empty curve, so the new curve
    // really gets the index that was asked for.
    core.setCurve(2, {{0, 1}, {1, 1}});
    ASSERT_EQ(core.curveCount(), 3);
    EXPECT_EQ(core.curves()[0], kFlat);
    EXPECT_TRUE(core.curves()[1].empty());
    EXPECT_EQ(core.curves()[2].size(), 2u);
    core.ensureCurves(1);  // never shrinks
    EXPECT_EQ(core.curveCount(), 3);
}

}  // namespace
}  // namespace fernwick
