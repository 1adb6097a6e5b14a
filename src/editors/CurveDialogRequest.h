#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "model/ParamCurve.h"
#include "model/RenderState.h"

class QWidget;

namespace fernwick {

constexpr int kCurveAxisLabelCount = 20;

// What a design command hands the curve dialog: the quantities designed
// together and, for each, its two curves inside the application's pairs.
struct CurveDialogRequest {
    std::vector<DesignQuantity> quantities;
    QWidget* owner = nullptr;
    std::vector<ParamCurve*> graveliusCurves;
    std::vector<ParamCurve*> weibullCurves;
    // Rebuilds one quantity's table from its pair and asks for a new frame.
    std::function<void(DesignQuantity)> rebuild;
    std::string caption;
    // The left editor's vertical axis bottom to top and its horizontal axis
    // left to right, then the right editor's in the same order.
    std::array<std::string, kCurveAxisLabelCount> axisLabels;
    RenderState* renderState = nullptr;
};

}  // namespace fernwick
