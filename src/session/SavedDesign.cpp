/*
 * Compares designs by the text writeParameters makes of them, so two designs that write the same
 * text count as equal.
 */
#include "session/SavedDesign.h"

#include <sstream>

#include "designfiles/ParameterFile.h"

namespace fernwick {

bool SavedDesign::text(const TreeParams& params, const CurvePairs& curves, std::string& out) {
    std::ostringstream stream;
    if (!writeParameters(stream, params, curves, nullptr)) return false;
    out = stream.str();
    return true;
}

void SavedDesign::remember(const TreeParams& params, const CurvePairs& curves) {
    // If writing fails, known_ becomes false and differs() answers true until a later remember()
    // succeeds.
    known_ = text(params, curves, saved_);
}

bool SavedDesign::differs(const TreeParams& params, const CurvePairs& curves) const {
    std::string now;
    return !known_ || !text(params, curves, now) || now != saved_;
}

}  // namespace fernwick
