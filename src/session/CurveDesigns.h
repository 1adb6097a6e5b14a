#pragma once

#include <vector>

#include "model/ParamCurve.h"
#include "session/CommandId.h"

namespace fernwick {

// The five design commands of the Properties menu, in the menu's order.
enum class CurveDesign { Strands, BranchingAngles, BranchLength, BranchLengthScaling, Gravimorphism };
constexpr int kCurveDesignCount = 5;

// The quantities a design command edits together.
std::vector<DesignQuantity> quantitiesOf(CurveDesign which);

// The design a command opens; false for any other command.
bool curveDesignOf(CommandId command, CurveDesign& which);

}  // namespace fernwick
