/*
 * Maps a menu command to the curve design it opens, and that design to the quantities edited with
 * it.
 */
#include "session/CurveDesigns.h"

namespace fernwick {

std::vector<DesignQuantity> quantitiesOf(CurveDesign which) {
    switch (which) {
    case CurveDesign::Strands: return {DesignQuantity::Strands};
    case CurveDesign::BranchingAngles: return {DesignQuantity::BranchingAngle};
    // The one design with two quantities, so callers must handle a list and not just its first
    // element.
    case CurveDesign::BranchLength: return {DesignQuantity::LengthMin, DesignQuantity::LengthMax};
    case CurveDesign::BranchLengthScaling: return {DesignQuantity::LengthScaling};
    case CurveDesign::Gravimorphism: break;
    }
    // Reached by Gravimorphism, and by any value outside the enumerators, so the result is never
    // empty.
    return {DesignQuantity::Gravimorphism};
}

// On false, which is left as it was.
bool curveDesignOf(CommandId command, CurveDesign& which) {
    switch (command) {
    case CommandId::DesignStrandDistribution: which = CurveDesign::Strands; return true;
    case CommandId::DesignBranchingAngles: which = CurveDesign::BranchingAngles; return true;
    case CommandId::DesignBranchLength: which = CurveDesign::BranchLength; return true;
    case CommandId::DesignBranchLengthScaling: which = CurveDesign::BranchLengthScaling; return true;
    case CommandId::DesignGravimorphism: which = CurveDesign::Gravimorphism; return true;
    default: return false;
    }
}

}  // namespace fernwick
