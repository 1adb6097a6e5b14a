/*
 * Drives CurveDialog without windows: pointer events go into two CurveEditorCore objects, their
 * notifications are delivered to the dialog, and the dialog writes edited curves into the
 * fixture's curve pairs and requests table rebuilds through a callback. The tests then compare the
 * curves, the tables in params, the render state and the recorded rebuilds. The dialog works on
 * the fixture's curves by address, so an edit shows up there at once or, with auto-proof off, when
 * it is applied. open() has to run before the dialog is used, and after a test's own changes to
 * the default curves.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "editors/CurveDialog.h"
#include "editors/CurveDialogLauncher.h"
#include "editors/CurveEditorCore.h"
#include "model/DefaultParameters.h"
#include "model/DistributionTables.h"

namespace fernwick {
namespace {

// Same order as the entries of CurvePairs, which the tests index directly: openedCurves[1] is
// BranchingAngle, [2] and [3] are the two lengths, [5] is Gravimorphism. changedTables() reports
// in this order too.
constexpr DesignQuantity kAll[] = {DesignQuantity::Strands,      DesignQuantity::BranchingAngle,
                                   DesignQuantity::LengthMin,    DesignQuantity::LengthMax,
                                   DesignQuantity::LengthScaling, DesignQuantity::Gravimorphism};

// Compares raw bytes with no tolerance, so a table counts as unchanged only when its cells are bit
// for bit the same. This relies on cells being an array inside the struct; for a pointer, sizeof
// would cover just the pointer.
bool sameTable(const DistributionTable& a, const DistributionTable& b) {
    return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0;
}

// A dialog over the default design, with two editor cores standing in for
// the widgets and a rebuild that records its calls and really rebuilds.
class CurveDialogTest : public testing::Test {
protected:
    // Resets params and curves alone. Tests that loop over cases call it again by hand, because
    // gtest runs it once per test, and they must also clear rebuilt and replace the editors so
    // that nothing leaks into the next case.
    void SetUp() override { setDefaultDesign(params, curves); }

    void open(CurveDesign which) {
        // The baseline is taken before the dialog exists, so a curve that a test altered before
        // open() belongs to the opening state that Cancel must bring back.
        opened = params;
        openedCurves = curves;
        CurveDialogRequest request = curveDesignRequest(which, curves, renderState, [this](DesignQuantity q) {
            rebuilt.push_back(q);
            // The table is computed from the fixture's curves, so the dialog has to store an
            // edited curve there before it calls back; otherwise the table would come out
            // unchanged and changedTables() would miss the edit.
            buildTable(params, curves, q);
        });
        dialog = std::make_unique<CurveDialog>(request);
        // At 150 by 130 pixels, px 60 is x = 60 / 150 = 0.4 and py 65 is y = 1 - 65 / 130 = 0.5,
        // where dragInterior() presses in the tests below.
        left.setSize(150, 130);
        right.setSize(150, 130);
        dialog->initialise(left, right);
    }

    // Hands the editor's notifications to the dialog as the window does.
    void deliver(const CurveNotifications& notes, int controlNumber) {
        for (const CurveNotification& n : notes) {
            // A curve change carries the curve's index but not the editor it came from. A point
            // range needs controlNumber: 0 for the left, Gravelius editor and 1 for the right,
            // Weibull one.
            if (n.kind == CurveNotification::CurveChanged)
                dialog->curveChanged(n.curve);
            else
                dialog->pointRange(controlNumber, n.lo, n.hi);
        }
    }

    // Drags the middle of the default curves' first segment upward in steps.
    void dragInterior(CurveEditorCore& editor, int controlNumber, int py, int steps) {
        // A press that misses the existing points adds one and already counts as a change. Each
        // move then raises the pointer by 5 pixels, 5 / 130 or about 0.04 in y, and shifts it one
        // pixel to the right.
        deliver(editor.leftButtonDown(60, py), controlNumber);
        for (int i = 1; i <= steps; ++i) deliver(editor.pointerMove(60 + i, py - 5 * i), controlNumber);
        deliver(editor.leftButtonUp(), controlNumber);
    }

    // Which tables differ from those at opening.
    std::vector<DesignQuantity> changedTables() const {
        // Measures against the copy made in open(), so a table rebuilt to identical values does
        // not show up. The list in rebuilt proves the calls, this one their effect.
        std::vector<DesignQuantity> out;
        for (DesignQuantity q : kAll)
            if (!sameTable(tableOf(params, q), tableOf(opened, q))) out.push_back(q);
        return out;
    }

    TreeParams params{};
    TreeParams opened{};
    CurvePairs curves;
    CurvePairs openedCurves;
    RenderState renderState;
    std::vector<DesignQuantity> rebuilt;
    CurveEditorCore left;
    CurveEditorCore right;
    // Declared last so that it is destroyed first: the dialog refers to the curves above, and its
    // callback captures the fixture.
    std::unique_ptr<CurveDialog> dialog;
};

using Q = DesignQuantity;

TEST_F(CurveDialogTest, InitialisationCopiesTheCurvesIntoTheEditors) {
    open(CurveDesign::BranchLength);
    ASSERT_EQ(left.curves().size(), 2u);
    ASSERT_EQ(right.curves().size(), 2u);
    // With two quantities in one dialog, curve 0 stands for LengthMin and curve 1 for LengthMax in
    // both editors. Later tests rely on this numbering.
    EXPECT_EQ(left.curves()[0], pairOf(curves, Q::LengthMin).gravelius);
    EXPECT_EQ(left.curves()[1], pairOf(curves, Q::LengthMax).gravelius);
    EXPECT_EQ(right.curves()[1], pairOf(curves, Q::LengthMax).weibull);
    EXPECT_TRUE(dialog->autoProof);
    EXPECT_FALSE(dialog->colorLevels);
    EXPECT_FALSE(dialog->pending);
    EXPECT_EQ(dialog->pointOrderText, "no point selected");
}

TEST_F(CurveDialogTest, AutoProofRebuildsTheEditedTableEveryStep) {
    open(CurveDesign::BranchingAngles);
    deliver(right.leftButtonDown(75, 65), 1);  // a new point on the Weibull curve
    ASSERT_EQ(rebuilt, (std::vector<Q>{Q::BranchingAngle}));
    EXPECT_EQ(pairOf(curves, Q::BranchingAngle).weibull, right.curves()[0]);

    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        // Cleared in each step so that the comparison proves one rebuild per move: the point range
        // sent with the same move must not add a second while color levels are off.
        rebuilt.clear();
        deliver(right.pointerMove(75, 65 - 10 * i), 1);
        EXPECT_EQ(rebuilt, (std::vector<Q>{Q::BranchingAngle}));
        EXPECT_EQ(pairOf(curves, Q::BranchingAngle).weibull, right.curves()[0]);
        EXPECT_EQ(pairOf(curves, Q::BranchingAngle).gravelius, openedCurves[1].gravelius);
        EXPECT_EQ(changedTables(), (std::vector<Q>{Q::BranchingAngle}));
    }
    EXPECT_FALSE(dialog->pending);
}

TEST_F(CurveDialogTest, WithoutAutoProofOnlyApplyOrOkReachTheModel) {
    // Each finish must turn the changes of a whole drag into a single rebuild. Switching
    // auto-proof back on commits pending edits just as Apply does.
    for (const char* finish : {"apply", "ok", "auto-proof on"}) {
        SCOPED_TRACE(finish);
        SetUp();
        rebuilt.clear();
        // Fresh cores drop the selection left by the previous round. This has to precede open(),
        // which sets their size and hands them to the new dialog.
        left = right = CurveEditorCore{};
        open(CurveDesign::Gravimorphism);
        dialog->toggleAutoProof();
        dragInterior(left, 0, 65, 4);
        EXPECT_TRUE(rebuilt.empty());
        EXPECT_EQ(pairOf(curves, Q::Gravimorphism).gravelius, openedCurves[5].gravelius);
        EXPECT_TRUE(changedTables().empty());
        EXPECT_TRUE(dialog->pending);

        if (std::strcmp(finish, "apply") == 0) dialog->apply();
        else if (std::strcmp(finish, "ok") == 0) dialog->ok();
        else dialog->toggleAutoProof();
        EXPECT_EQ(rebuilt, (std::vector<Q>{Q::Gravimorphism}));
        EXPECT_EQ(pairOf(curves, Q::Gravimorphism).gravelius, left.curves()[0]);
        EXPECT_EQ(changedTables(), (std::vector<Q>{Q::Gravimorphism}));
        EXPECT_FALSE(dialog->pending);
    }
}

TEST_F(CurveDialogTest, ApplyWithNothingPendingDoesNothing) {
    open(CurveDesign::Strands);
    // Auto-proof is on and nothing was edited, so neither call has work to do. Ok does draw once
    // when a highlight must be removed, as a later test shows.
    dialog->apply();
    dialog->ok();
    EXPECT_TRUE(rebuilt.empty());
}

TEST_F(CurveDialogTest, CancelAfterAppliesRestoresTheOpeningCurves) {
    open(CurveDesign::BranchLength);
    // The edits reach the model through two separate Apply calls, so Cancel has to return to the
    // curves at opening, not to those before the last Apply.
    dialog->toggleAutoProof();
    dragInterior(right, 1, 65, 3);  // curve 0 on the right: LengthMin
    dialog->apply();
    dragInterior(left, 0, 65, 3);   // nearer to one of the two Gravelius curves
    dialog->apply();
    dialog->toggleAutoProof();
    deliver(left.rightButtonDown(60, 65), 0);
    // Guards against a hollow pass: had no edit reached the model, the comparisons after cancel()
    // would hold anyway. Either length is accepted, since which of the two curves a press picks
    // depends on the default design.
    ASSERT_TRUE(curves[2].weibull != openedCurves[2].weibull || curves[3].weibull != openedCurves[3].weibull);
    ASSERT_TRUE(curves[2].gravelius != openedCurves[2].gravelius ||
                curves[3].gravelius != openedCurves[3].gravelius);

    // Copied before cancel(), so the expectation does not depend on what cancel() does to the
    // list. Its entries are positions in quantities, here 0 for LengthMin and 1 for LengthMax, and
    // the rebuilds must come in the same order.
    const std::vector<int> edited = dialog->changedSinceOpen;
    rebuilt.clear();
    dialog->cancel();
    EXPECT_EQ(curves[2].gravelius, openedCurves[2].gravelius);
    EXPECT_EQ(curves[2].weibull, openedCurves[2].weibull);
    EXPECT_EQ(curves[3].gravelius, openedCurves[3].gravelius);
    EXPECT_EQ(curves[3].weibull, openedCurves[3].weibull);
    std::vector<Q> expected;
    for (int i : edited) expected.push_back(dialog->quantities[i]);
    EXPECT_EQ(rebuilt, expected);
    EXPECT_TRUE(changedTables().empty());
}

TEST_F(CurveDialogTest, CancelWithoutEditsRebuildsNothing) {
    open(CurveDesign::BranchLengthScaling);
    // A move with no button down yields a point range but no curve change, so there is nothing to
    // undo.
    deliver(left.pointerMove(20, 20), 0);
    dialog->cancel();
    EXPECT_TRUE(rebuilt.empty());
    EXPECT_EQ(curves[4].gravelius, openedCurves[4].gravelius);
}

TEST_F(CurveDialogTest, BranchLengthEditsRebuildOnlyTheirOwnTable) {
    struct Case {
        bool leftEditor;
        int curve;
        Q expected;
    };
    const Case cases[] = {{true, 1, Q::LengthMax}, {false, 1, Q::LengthMax}, {true, 0, Q::LengthMin},
                          {false, 0, Q::LengthMin}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.leftEditor << " " << c.curve);
        SetUp();
        rebuilt.clear();
        left = right = CurveEditorCore{};
        open(CurveDesign::BranchLength);
        CurveEditorCore& editor = c.leftEditor ? left : right;
        // The two curves may lie on each other, and a press grabs the earlier
        // one's point: the earlier curves leave the editor alone (no
        // notification, so the dialog applies nothing of them).
        for (int j = 0; j < c.curve; ++j) editor.setCurve(j, ParamCurve{});
        // Grab a point of the curve and lift it.
        int px = 0, py = 0;
        // Pixels are truncated and points can share a hit square, so a point is accepted only if
        // hitTest() at its own pixel returns that very index. The press below then grabs this
        // point and neither takes another nor inserts one.
        bool found = false;
        for (int index = 0; index < editor.pointCount() && !found; ++index) {
            if (editor.curveOfIndex(index) != c.curve) continue;
            const CurvePoint* p = editor.pointAt(index);
            px = editor.pixelX(p->x);
            py = editor.pixelY(p->y);
            found = editor.hitTest(px, py) == index;
        }
        ASSERT_TRUE(found);
        const int control = c.leftEditor ? 0 : 1;
        deliver(editor.leftButtonDown(px, py), control);
        ASSERT_TRUE(editor.dragging());
        // Lifts the point by 30 / 130, about 0.23 in y. Grabbing an existing point sends no
        // change, so the single rebuild expected below comes from this move.
        deliver(editor.pointerMove(px, py - 30), control);
        EXPECT_EQ(rebuilt, (std::vector<Q>{c.expected}));
        EXPECT_EQ(changedTables(), (std::vector<Q>{c.expected}));
    }
}

TEST_F(CurveDialogTest, PointRangeText) {
    struct Case {
        int control, lo, hi;
        const char* text;
    };
    // Orders are lo and hi as ten-thousandths of 15 (control 0) or 50 (control 1). In these rows a
    // low end on a half goes up, while a high end on a half goes to the even neighbour: 7000 of 15
    // is 10.5 and gives 11 and 10, whereas 5000 is 7.5 and gives 8 twice.
    const Case cases[] = {
        {0, 7000, 7000, "11-10 of 15"}, {1, 100, 100, "1-0 of 50"},   {0, 0, 10000, "0-15 of 15"},
        {1, 0, 10000, "0-50 of 50"},    {0, 5000, 5000, "8-8 of 15"}, {1, 2500, 6000, "13-30 of 50"},
    };
    open(CurveDesign::Strands);
    for (const Case& c : cases) {
        dialog->pointRange(c.control, c.lo, c.hi);
        EXPECT_EQ(dialog->pointOrderText, c.text);
    }
    // Without color levels no range becomes a highlight.
    EXPECT_EQ(renderState.highlightGTo, -1);
    EXPECT_EQ(renderState.highlightWTo, -1);
    EXPECT_TRUE(rebuilt.empty());
}

TEST_F(CurveDialogTest, ColorLevelsHighlightTheOrdersUnderThePointer) {
    open(CurveDesign::BranchingAngles);
    dialog->toggleColorLevels();
    EXPECT_TRUE(rebuilt.empty());  // nothing until the next range

    // 3000 ten-thousandths of 15 is 4.5, highlighted from 5, and 6000 gives 9. A range from the
    // left editor fills the G pair and leaves the W pair at -1, the value for no highlight.
    dialog->pointRange(0, 3000, 6000);
    EXPECT_EQ(renderState.highlightGFrom, 5);
    EXPECT_EQ(renderState.highlightGTo, 9);
    EXPECT_EQ(renderState.highlightWFrom, -1);
    EXPECT_EQ(renderState.highlightWTo, -1);
    EXPECT_EQ(rebuilt, (std::vector<Q>{Q::BranchingAngle}));  // a redraw for the highlight alone

    dialog->pointRange(0, 3000, 6000);  // the same range: no new frame
    EXPECT_EQ(rebuilt.size(), 1u);

    // 5000 ten-thousandths of 50 is 25. The range now comes from the right editor, so the G
    // highlight goes in the same step, and both changes share one redraw.
    dialog->pointRange(1, 5000, 5000);
    EXPECT_EQ(renderState.highlightGFrom, -1);
    EXPECT_EQ(renderState.highlightGTo, -1);
    EXPECT_EQ(renderState.highlightWFrom, 25);
    EXPECT_EQ(renderState.highlightWTo, 25);
    EXPECT_EQ(rebuilt.size(), 2u);

    // An edit applied while both switches are on keeps the highlight.
    dialog->curveChanged(0);
    EXPECT_EQ(renderState.highlightWTo, 25);
    // The curves were not edited here, so this rebuild follows from the notification itself, not
    // from a difference found in the curve.
    EXPECT_EQ(rebuilt.size(), 3u);

    // Turning color levels off clears it and draws again.
    rebuilt.clear();
    dialog->toggleColorLevels();
    EXPECT_EQ(renderState.highlightWTo, -1);
    EXPECT_EQ(rebuilt, (std::vector<Q>{Q::BranchingAngle}));
}

TEST_F(CurveDialogTest, HighlightNeedsAutoProofAndGoesAtTheNextPendingApply) {
    open(CurveDesign::Strands);
    dialog->toggleAutoProof();
    dialog->toggleColorLevels();
    // Color levels are on but auto-proof is off, so the range must not reach the render state.
    // Once auto-proof is back on, the same range gives 7.5 of 15, highlighted as 8.
    dialog->pointRange(0, 5000, 5000);
    EXPECT_EQ(renderState.highlightGTo, -1);

    dialog->toggleAutoProof();
    dialog->pointRange(0, 5000, 5000);
    EXPECT_EQ(renderState.highlightGTo, 8);
    dialog->toggleAutoProof();  // off again: the highlight stays
    EXPECT_EQ(renderState.highlightGTo, 8);
    dialog->apply();            // nothing pending
    EXPECT_EQ(renderState.highlightGTo, 8);
    // The drag sends point ranges of its own, which set no highlight while auto-proof is off. Its
    // edit is what makes the next apply() clear the old highlight; the call above had nothing
    // pending and left it.
    dragInterior(left, 0, 65, 1);
    dialog->apply();
    EXPECT_EQ(renderState.highlightGTo, -1);
}

TEST_F(CurveDialogTest, OkAndCancelClearTheHighlightAndDrawWithoutIt) {
    struct Case {
        bool ok;
        bool edit;
    };
    // Each close draws the tree once more, so the cleared highlight does not
    // stay on screen; a Cancel after an edit draws through the edit's rebuild.
    const Case cases[] = {{true, false}, {false, false}, {false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ok " << c.ok << " edit " << c.edit);
        SetUp();
        left = right = CurveEditorCore{};
        open(CurveDesign::Strands);
        dialog->toggleColorLevels();
        // The edit comes before the range under test because a drag sends ranges for the left
        // editor, which would replace the highlight on the right.
        if (c.edit) dragInterior(left, 0, 65, 1);
        dialog->pointRange(1, 0, 10000);
        ASSERT_EQ(renderState.highlightWTo, 50);
        rebuilt.clear();
        if (c.ok) dialog->ok();
        else dialog->cancel();
        EXPECT_EQ(renderState.highlightWFrom, -1);
        EXPECT_EQ(renderState.highlightWTo, -1);
        EXPECT_EQ(rebuilt, (std::vector<Q>{Q::Strands}));
        // The table comparison applies to the two Cancel rows; the Ok row passes without it.
        EXPECT_TRUE(c.ok || changedTables().empty());
    }
}

TEST_F(CurveDialogTest, EmptyGraveliusCurveLeavesBothEditorsEmpty) {
    // Has to happen before open(), which copies the curves. The Weibull curve of LengthMin stays
    // in the model, yet the right editor shows nothing for it: the pair is not loaded in halves.
    // The empty slot remains, so LengthMax keeps index 1.
    pairOf(curves, Q::LengthMin).gravelius.clear();
    open(CurveDesign::BranchLength);
    EXPECT_TRUE(left.curves()[0].empty());
    EXPECT_TRUE(right.curves()[0].empty());
    EXPECT_EQ(right.curves()[1], pairOf(curves, Q::LengthMax).weibull);
}

TEST_F(CurveDialogTest, CurvesThatCannotBeEvaluatedAreNotRebuilt) {
    // One point is not enough to evaluate a curve, and a table needs both curves of its pair.
    // Edits to the good Gravelius curve therefore reach the model with no rebuild, and Cancel
    // restores that curve without one as well.
    pairOf(curves, Q::Strands).weibull = {{0.0, 0.5}};
    open(CurveDesign::Strands);
    ASSERT_EQ(right.curves()[0].size(), 1u);
    dragInterior(left, 0, 65, 2);
    EXPECT_TRUE(rebuilt.empty());
    EXPECT_EQ(pairOf(curves, Q::Strands).gravelius, left.curves()[0]);
    dialog->cancel();
    EXPECT_TRUE(rebuilt.empty());
    EXPECT_EQ(pairOf(curves, Q::Strands).gravelius, openedCurves[0].gravelius);
}

TEST(CurveDesignRequestTest, CaptionsQuantitiesAndLabels) {
    // The UTF-8 bytes of the degree sign, spelled out so that the expected labels do not depend on
    // the encoding assumed for this source.
    const std::string deg = "\xC2\xB0";
    struct Case {
        CurveDesign which;
        std::vector<Q> quantities;
        const char* caption;
        std::vector<std::string> leftVertical;
    };
    const Case cases[] = {
        {CurveDesign::Strands, {Q::Strands}, "Design distribution curve for strands",
         {"50%", "62.5%", "75%", "87.5%", "100%"}},
        {CurveDesign::BranchingAngles, {Q::BranchingAngle}, "Design distribution curve for branching angles",
         {"0" + deg, "45" + deg, "90" + deg, "135" + deg, "180" + deg}},
        {CurveDesign::BranchLength, {Q::LengthMin, Q::LengthMax},
         "Design distribution curve for characteristic length of major branch",
         {"0%", "250%", "500%", "750%", "1000%"}},
        {CurveDesign::BranchLengthScaling, {Q::LengthScaling}, "Design distribution curve for branch length scaling",
         {"0%", "250%", "500%", "750%", "1000%"}},
        {CurveDesign::Gravimorphism, {Q::Gravimorphism},
         "Design distribution curve for gravimorphism impact (branch declivity)",
         {"-180" + deg, "-90" + deg, "0" + deg, "90" + deg, "180" + deg}},
    };
    // Slots 6 to 20 are the same for all five designs. The order labels are quarters of 15 and 50
    // cut to whole numbers: 3.75, 7.5 and 11.25 become 3, 7 and 11, while 12.5 and 37.5 become 12
    // and 37.
    const std::vector<std::string> rest = {"0",  "3",   "7",    "11",   "15",   "0%", "50%", "100%",
                                           "150%", "200%", "0", "12", "25", "37", "50"};
    CurvePairs curves;
    RenderState renderState;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // A null callback is enough, since building a request does not call it.
        const CurveDialogRequest r = curveDesignRequest(c.which, curves, renderState, nullptr);
        EXPECT_EQ(r.quantities, c.quantities);
        EXPECT_EQ(r.caption, c.caption);
        EXPECT_EQ(r.renderState, &renderState);
        ASSERT_EQ(r.graveliusCurves.size(), c.quantities.size());
        ASSERT_EQ(r.weibullCurves.size(), c.quantities.size());
        for (size_t i = 0; i < c.quantities.size(); ++i) {
            // Compares addresses, not contents: the request must point at the caller's own curves,
            // which therefore have to outlive the dialog.
            EXPECT_EQ(r.graveliusCurves[i], &pairOf(curves, c.quantities[i]).gravelius);
            EXPECT_EQ(r.weibullCurves[i], &pairOf(curves, c.quantities[i]).weibull);
        }
        for (int k = 0; k < 5; ++k) EXPECT_EQ(r.axisLabels[k], c.leftVertical[k]) << "slot " << k + 1;
        for (int k = 5; k < kCurveAxisLabelCount; ++k)
            EXPECT_EQ(r.axisLabels[k], rest[k - 5]) << "slot " << k + 1;
    }
}

}  // namespace
}  // namespace fernwick
