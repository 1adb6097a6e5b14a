/*
 * Turns a curve design command into a filled request and runs the modal dialog on it. The request
 * collects pointers to both curves of each quantity in the design, then the caption, the axis
 * labels and the render state. These are addresses inside the caller's objects, not copies, so
 * curves and renderState must outlive the request and the dialog built from it.
 */
#include "editors/CurveDialogLauncher.h"

#include "editors/CurveDialogWindow.h"

namespace fernwick {

namespace {

struct DesignText {
    const char* caption;
    const char* leftVertical[5];
};

const char* const kDeg = "\xC2\xB0";  // U+00B0 in UTF-8

DesignText textOf(CurveDesign which) {
    switch (which) {
    case CurveDesign::Strands:
        return {"Design distribution curve for strands", {"50%", "62.5%", "75%", "87.5%", "100%"}};
    case CurveDesign::BranchingAngles:
        return {"Design distribution curve for branching angles", {"0", "45", "90", "135", "180"}};
    case CurveDesign::BranchLength:
        return {"Design distribution curve for characteristic length of major branch",
                {"0%", "250%", "500%", "750%", "1000%"}};
    case CurveDesign::BranchLengthScaling:
        return {"Design distribution curve for branch length scaling", {"0%", "250%", "500%", "750%", "1000%"}};
    case CurveDesign::Gravimorphism:
        break;
    }
    // Gravimorphism breaks out of the switch to reach this return, which also serves a value
    // outside the enumeration.
    return {"Design distribution curve for gravimorphism impact (branch declivity)",
            {"-180", "-90", "0", "90", "180"}};
}

bool inDegrees(CurveDesign which) {
    return which == CurveDesign::BranchingAngles || which == CurveDesign::Gravimorphism;
}

}  // namespace

CurveDialogRequest curveDesignRequest(CurveDesign which, CurvePairs& curves, RenderState& renderState,
                                      std::function<void(DesignQuantity)> rebuild) {
    CurveDialogRequest request;
    request.quantities = quantitiesOf(which);
    // Keeps the three vectors parallel: entry i of either curve list belongs to quantities[i].
    for (DesignQuantity q : request.quantities) {
        request.graveliusCurves.push_back(&pairOf(curves, q).gravelius);
        request.weibullCurves.push_back(&pairOf(curves, q).weibull);
    }
    request.rebuild = std::move(rebuild);
    const DesignText text = textOf(which);
    request.caption = text.caption;

    static const char* const graveliusOrders[5] = {"0", "3", "7", "11", "15"};
    static const char* const weibullScale[5] = {"0%", "50%", "100%", "150%", "200%"};
    static const char* const weibullOrders[5] = {"0", "12", "25", "37", "50"};
    // Each pass fills one slot in each of the four blocks of five: for branching angles, k = 2
    // sets slot 2 to 90 with the degree sign, 7 to "7", 12 to "100%" and 17 to "25".
    for (int k = 0; k < 5; ++k) {
        request.axisLabels[k] = text.leftVertical[k];
        if (inDegrees(which)) request.axisLabels[k] += kDeg;
        request.axisLabels[5 + k] = graveliusOrders[k];
        request.axisLabels[10 + k] = weibullScale[k];
        request.axisLabels[15 + k] = weibullOrders[k];
    }
    request.renderState = &renderState;
    return request;
}

int openCurveDesign(QWidget* owner, CurveDesign which, CurvePairs& curves, RenderState& renderState,
                    std::function<void(DesignQuantity)> rebuild) {
    CurveDialogRequest request = curveDesignRequest(which, curves, renderState, std::move(rebuild));
    request.owner = owner;
    CurveDialogWindow dialog(request, owner);
    // Blocks until the dialog closes, giving QDialog::Accepted after OK and QDialog::Rejected
    // after Cancel.
    return dialog.exec();
}

}  // namespace fernwick
