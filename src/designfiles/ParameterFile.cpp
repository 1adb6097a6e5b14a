/*
 * Turns a design into the text of a parameter file and saves it. The text is two path lines, the
 * scalars in the order of kScalarFields, then a Gravelius and a Weibull curve for each quantity;
 * the reader expects the same order, so the two must change together. writeParameters checks the
 * whole design before it builds the text, and the other two functions collect its output in
 * memory. A design that cannot be stored therefore fails before a file is opened.
 */
#include "designfiles/ParameterFile.h"

#include <cmath>
#include <sstream>

#include "designfiles/NumberText.h"
#include "designfiles/QuotedText.h"
#include "model/ScalarFields.h"
#include "safewrite/AtomicFile.h"

namespace fernwick {

namespace {

// Spelled out, so the text does not depend on the platform's own line end.
const char* const kLineEnd = "\r\n";

// Indexed like CurvePairs and used only in messages. A reordering of the quantities has to be
// followed here and in the reader's table.
const char* const kQuantityNames[kDesignQuantityCount] = {
    "strands", "branching angle", "length minimum", "length maximum", "length scaling", "gravimorphism",
};

// formatReal requires a finite value and parseReal accepts no other, so an infinity or NaN is
// stopped here.
bool checkFinite(double value, const std::string& what, std::string* error) {
    if (std::isfinite(value)) return true;
    if (error) *error = "The " + what + " is not a finite number and cannot be saved.";
    return false;
}

// Only an LF would end the path line early. A CR anywhere, even last, reads
// back as written: the reader drops just the one CR of the CR LF after it.
bool checkPath(const char* path, const std::string& what, std::string* error) {
    for (const char* c = path; *c; ++c) {
        if (*c == '\n') {
            if (error) *error = "The " + what + " contains a line break and cannot be saved.";
            return false;
        }
    }
    return true;
}

// Whole numbers and the flag as digits, the rest by formatReal (a float
// widened first, so it is written with its own six digits).
std::string scalarText(const TreeParams& params, const ScalarField& field) {
    // The kind tells which member pointer of the field applies. The return after the switch only
    // covers a value outside the enumeration.
    switch (field.kind) {
    case ScalarKind::Integer: return std::to_string(params.*field.integer);
    case ScalarKind::Flag: return params.*field.flag ? "1" : "0";
    case ScalarKind::Real:
    case ScalarKind::Single: return formatReal(scalarValue(params, field));
    }
    return {};
}

std::string cannotOpen(const std::string& path) { return "Cannot open file: " + quoted(path, kPathQuoteLimit); }

}  // namespace

bool writeParameters(std::ostream& out, const TreeParams& params, const CurvePairs& curves,
                     std::string* error) {
    // Check everything first so that nothing at all is written for a design
    // the format cannot carry.
    if (!checkPath(params.barkTexturePath, "bark texture path", error) ||
        !checkPath(params.leafTexturePath, "leaf texture path", error))
        return false;
    for (const ScalarField& field : kScalarFields) {
        // Integers and flags cannot be infinite or NaN, so only the two floating kinds are
        // checked.
        const bool fractional = field.kind == ScalarKind::Real || field.kind == ScalarKind::Single;
        if (fractional && !checkFinite(scalarValue(params, field), field.what, error)) return false;
    }
    for (int q = 0; q < kDesignQuantityCount; ++q) {
        for (const ParamCurve* curve : {&curves[q].gravelius, &curves[q].weibull}) {
            const std::string what = std::string("point of the ") + kQuantityNames[q] + " curve";
            for (const CurvePoint& p : *curve) {
                if (!checkFinite(p.x, what, error) || !checkFinite(p.y, what, error)) return false;
            }
        }
    }

    std::string text;
    text += params.barkTexturePath;
    text += kLineEnd;
    text += params.leafTexturePath;
    text += kLineEnd;
    // A TAB also follows the last scalar, with no line end, so the first curve's point count
    // stands on the same line. The reader splits at blanks of either kind.
    for (const ScalarField& field : kScalarFields) text += scalarText(params, field) + "\t";
    for (int q = 0; q < kDesignQuantityCount; ++q) {
        for (const ParamCurve* curve : {&curves[q].gravelius, &curves[q].weibull}) {
            // A curve from (0, 0) to (1, 1) becomes a line with 2, the lines "0 TAB 0" and "1 TAB
            // 1", and an empty line.
            text += std::to_string(curve->size()) + "\t" + kLineEnd;
            // Six digits are kept, so a coordinate of 1/3 comes back as 0.333333.
            for (const CurvePoint& p : *curve) text += formatReal(p.x) + "\t" + formatReal(p.y) + kLineEnd;
            text += kLineEnd;
        }
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Pushes buffered text out first, so that a failure in doing so shows in the stream state
    // tested next.
    out.flush();
    if (!out) {
        if (error) *error = "The design could not be written.";
        return false;
    }
    return true;
}

std::string designFileText(const TreeModel& model, const CurvePairs& curves) {
    std::ostringstream out;
    // An empty result is unambiguous, because a written design holds at least the line ends of its
    // two paths.
    return writeParameters(out, model.appliedParams, curves, nullptr) ? out.str() : std::string();
}

bool writeParameterFile(const std::string& path, const TreeModel& model, const CurvePairs& curves,
                        Prompts& prompts) {
    std::ostringstream text;
    std::string error;
    if (!writeParameters(text, model.appliedParams, curves, &error)) {
        prompts.showError("Cannot save " + quoted(path, kPathQuoteLimit) + ": " + error);
        return false;
    }
    std::string reason;
    const std::string name = quoted(path, kPathQuoteLimit);
    // The three failures differ in what is left on disk, which the message has to tell the user.
    // They break out to the common false.
    switch (writeFileAtomically(path, text.str(), &reason)) {
    case AtomicWriteResult::Written: return true;
    case AtomicWriteResult::CannotOpen: prompts.showError(cannotOpen(path) + " (" + reason + ")"); break;
    case AtomicWriteResult::WriteFailed:
        prompts.showError("Cannot write file: " + name + " (" + reason + "). Any earlier file is unchanged.");
        break;
    case AtomicWriteResult::WriteFailedPartly:
        prompts.showError("Cannot write file: " + name + " (" + reason + "). The file holds only part of the design.");
        break;
    }
    return false;
}

}  // namespace fernwick
