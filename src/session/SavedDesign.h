#pragma once

#include <string>

#include "model/ParamCurve.h"
#include "model/TreeParams.h"

namespace fernwick {

// The design as it was last loaded, saved or set at start-up, to tell
// whether throwing the current one away would lose anything. Designs are
// compared as the parameter file would hold them (both image paths, the
// scalars and the curves), so a value changed and changed back is no change.
class SavedDesign {
public:
    void remember(const TreeParams& params, const CurvePairs& curves);
    // True when the design differs from the remembered one, or cannot be
    // written at all (a value the file cannot hold is never saved).
    bool differs(const TreeParams& params, const CurvePairs& curves) const;

private:
    static bool text(const TreeParams& params, const CurvePairs& curves, std::string& out);

    std::string saved_;
    bool known_ = false;
};

}  // namespace fernwick
