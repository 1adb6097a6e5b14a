#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "editors/CurveDialogRequest.h"
#include "editors/CurveEditorCore.h"

namespace fernwick {

// The rules of the curve design dialog, without widgets: the window forwards
// the editors' notifications and its buttons here and shows pointOrderText
// and the two check box states afterwards. Curve index i is quantity i, and
// curve i in both editors.
class CurveDialog {
public:
    // Opening: copies of the target curves are saved for Cancel.
    explicit CurveDialog(const CurveDialogRequest& request);

    bool pending = false;
    bool autoProof = true;
    bool colorLevels = false;
    std::vector<int> changedSinceOpen;
    std::vector<int> changedSinceApply;
    std::vector<DesignQuantity> quantities;
    std::vector<ParamCurve*> graveliusTargets;
    std::vector<ParamCurve*> weibullTargets;
    std::vector<ParamCurve> savedGravelius;
    std::vector<ParamCurve> savedWeibull;
    std::function<void(DesignQuantity)> rebuild;
    std::string caption;
    std::array<std::string, kCurveAxisLabelCount> axisLabels;
    RenderState* renderState;
    std::string pointOrderText = "no point selected";

    // Fills the two editors' curves (left: Gravelius, right: Weibull) and
    // keeps the editors as the source of every Apply.
    void initialise(CurveEditorCore& leftEditor, CurveEditorCore& rightEditor);

    void curveChanged(int curve);
    void pointRange(int controlNumber, int lo, int hi);
    void apply();
    void ok();
    void cancel();
    void toggleAutoProof();
    void toggleColorLevels();

    bool highlightSet() const;

private:
    void clearHighlight();
    // A table is rebuilt only from curves of two points or more: one built
    // from an empty or one-point curve would hold nothing the user designed.
    void rebuildQuantity(int i);
    bool validIndex(int i) const;

    const CurveEditorCore* left = nullptr;
    const CurveEditorCore* right = nullptr;
};

}  // namespace fernwick
