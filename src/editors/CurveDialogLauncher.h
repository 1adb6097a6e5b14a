#pragma once

#include <functional>

#include "editors/CurveDialogRequest.h"
#include "model/ParamCurve.h"
#include "model/RenderState.h"
#include "session/CurveDesigns.h"

class QWidget;

namespace fernwick {

// The request a design command makes: its quantities, captions and axis
// labels, with references into curves. Needs no widgets.
CurveDialogRequest curveDesignRequest(CurveDesign which, CurvePairs& curves, RenderState& renderState,
                                      std::function<void(DesignQuantity)> rebuild);

// Runs the curve design dialog modally over owner; rebuild is called for
// each quantity whose curves were written back.
int openCurveDesign(QWidget* owner, CurveDesign which, CurvePairs& curves, RenderState& renderState,
                    std::function<void(DesignQuantity)> rebuild);

}  // namespace fernwick
