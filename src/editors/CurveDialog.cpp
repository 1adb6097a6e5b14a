/*
 * Carries edits from two curve editors into the target curves and decides when a quantity is
 * rebuilt. curveChanged records an index; apply then copies the edited curves into the targets and
 * calls rebuild, at once with auto-proof on, otherwise when asked. cancel puts back the copies
 * taken at construction. initialise has to run before apply, which copies nothing without editors.
 * The highlight in the shared render state goes through the same pending gate.
 */
#include "editors/CurveDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace fernwick {

namespace {

void addOnce(std::vector<int>& list, int i) {
    if (std::find(list.begin(), list.end(), i) == list.end()) list.push_back(i);
}

}  // namespace

CurveDialog::CurveDialog(const CurveDialogRequest& request)
    : quantities(request.quantities),
      graveliusTargets(request.graveliusCurves),
      weibullTargets(request.weibullCurves),
      rebuild(request.rebuild),
      caption(request.caption),
      axisLabels(request.axisLabels),
      renderState(request.renderState) {
    // A request whose lists disagree is cut to what all three cover.
    const std::size_t n = std::min({quantities.size(), graveliusTargets.size(), weibullTargets.size()});
    quantities.resize(n);
    graveliusTargets.resize(n);
    weibullTargets.resize(n);
    // A null target still gets an empty saved curve, so index i means the same quantity in every
    // list.
    for (std::size_t i = 0; i < n; ++i) {
        savedGravelius.push_back(graveliusTargets[i] ? *graveliusTargets[i] : ParamCurve{});
        savedWeibull.push_back(weibullTargets[i] ? *weibullTargets[i] : ParamCurve{});
    }
}

// Both targets must exist, because apply and cancel dereference them without a check of their own.
bool CurveDialog::validIndex(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < quantities.size() && graveliusTargets[i] && weibullTargets[i];
}

void CurveDialog::initialise(CurveEditorCore& leftEditor, CurveEditorCore& rightEditor) {
    left = &leftEditor;
    right = &rightEditor;
    const int n = static_cast<int>(quantities.size());
    leftEditor.ensureCurves(n);
    rightEditor.ensureCurves(n);
    for (int i = 0; i < n; ++i) {
        // An empty Gravelius target skips the pair: curve i in both editors stays as it was, even
        // if the Weibull target has points.
        if (graveliusTargets[i] && !graveliusTargets[i]->empty()) {
            leftEditor.setCurve(i, *graveliusTargets[i]);
            rightEditor.setCurve(i, weibullTargets[i] ? *weibullTargets[i] : ParamCurve{});
        }
    }
}

bool CurveDialog::highlightSet() const {
    return renderState && (renderState->highlightGTo != -1 || renderState->highlightWTo != -1);
}

void CurveDialog::clearHighlight() {
    if (!renderState) return;
    renderState->highlightGFrom = renderState->highlightGTo = -1;
    renderState->highlightWFrom = renderState->highlightWTo = -1;
}

void CurveDialog::rebuildQuantity(int i) {
    if (!validIndex(i) || !rebuild) return;
    if (graveliusTargets[i]->size() < 2 || weibullTargets[i]->size() < 2) return;
    rebuild(quantities[i]);
}

void CurveDialog::curveChanged(int curve) {
    if (!validIndex(curve)) return;
    pending = true;
    addOnce(changedSinceApply, curve);
    addOnce(changedSinceOpen, curve);
    if (autoProof) apply();
}

void CurveDialog::apply() {
    if (!pending) return;
    // pointRange sets a highlight and then calls apply, so the highlight has to survive here while
    // both boxes are on.
    if (!(autoProof && colorLevels)) clearHighlight();
    pending = false;
    for (int i : changedSinceApply) {
        if (left && i < left->curveCount()) *graveliusTargets[i] = left->curves()[i];
        if (right && i < right->curveCount()) *weibullTargets[i] = right->curves()[i];
        rebuildQuantity(i);
    }
    // A highlight change alone still needs a new frame.
    if (changedSinceApply.empty()) rebuildQuantity(0);
    changedSinceApply.clear();
}

// Clearing the highlight sets pending, since apply would otherwise return early when no curve was
// edited and the highlight would stay on screen.
void CurveDialog::ok() {
    if (highlightSet()) {
        clearHighlight();
        pending = true;
    }
    apply();
}

// Works from changedSinceOpen, because apply empties the other list and edits already written back
// must be undone too. All targets are restored before the first rebuild, so no rebuild sees a mix
// of old and edited curves.
void CurveDialog::cancel() {
    const bool hadHighlight = highlightSet();
    if (hadHighlight) clearHighlight();
    for (int i : changedSinceOpen) {
        *graveliusTargets[i] = savedGravelius[i];
        *weibullTargets[i] = savedWeibull[i];
    }
    for (int i : changedSinceOpen) rebuildQuantity(i);
    // Otherwise the tree would keep showing the cleared highlight until
    // something else asks for a frame.
    if (hadHighlight && changedSinceOpen.empty()) rebuildQuantity(0);
}

void CurveDialog::toggleAutoProof() {
    autoProof = !autoProof;
    if (autoProof && pending) apply();
}

void CurveDialog::toggleColorLevels() {
    colorLevels = !colorLevels;
    if (!colorLevels && highlightSet()) {
        clearHighlight();
        pending = true;
        apply();
    }
}

// lo and hi are ten-thousandths of the horizontal axis, rounded to the nearest order. For control
// 0, lo 2500 gives 3.75 and so 4, hi 6000 gives 9, and the text reads "4-9 of 15". The text is
// updated even when no highlight is wanted.
void CurveDialog::pointRange(int controlNumber, int lo, int hi) {
    const int orders = controlNumber == 0 ? 15 : 50;
    const int from = static_cast<int>(std::floor(lo * 0.0001 * orders + 0.5));
    // The upper end goes through single precision, so at exact halves the two
    // ends can round apart (a reversed range, which highlights nothing).
    const float f = static_cast<float>(hi * 0.0001);
    const int to = static_cast<int>(std::floor(static_cast<double>(f) * orders + 0.5));

    char text[64];
    std::snprintf(text, sizeof text, "%d-%d of %d", from, to, orders);
    pointOrderText = text;

    if (!(autoProof && colorLevels) || !renderState) return;
    RenderState& rs = *renderState;
    if (controlNumber == 0) {
        // An unchanged range returns here, so moving the pointer within it does not cause a
        // rebuild each time.
        if (rs.highlightGTo == to && rs.highlightGFrom == from && rs.highlightWFrom == -1 && rs.highlightWTo == -1)
            return;
        rs.highlightWFrom = rs.highlightWTo = -1;
        rs.highlightGFrom = from;
        rs.highlightGTo = to;
    } else if (controlNumber == 1) {
        if (rs.highlightWTo == to && rs.highlightWFrom == from && rs.highlightGFrom == -1 && rs.highlightGTo == -1)
            return;
        rs.highlightGFrom = rs.highlightGTo = -1;
        rs.highlightWFrom = from;
        rs.highlightWTo = to;
    } else {
        return;
    }
    pending = true;
    apply();
}

}  // namespace fernwick
