/*
 * Links each dialog row to a scalar of TreeParams and converts its value to box text, to a thumb
 * position and back from text. A row's entry in kRows gives the field name, and the kind of the
 * field found under that name decides how its text is read and written. Row numbers index the
 * table unchecked, so they must lie in 0..kAdvancedRowCount - 1.
 */
#include "editors/AdvancedPropertiesRows.h"

#include <cmath>

#include "model/ScalarFields.h"

namespace fernwick {

namespace {

// The order is that of AdvancedRow. The maximum and the factor of a row must change together, as
// 90 and 1000 / 90 = 11.11 do: the thumb is placed by the factor at opening but by the maximum's
// text after typing.
const AdvancedRowInfo kRows[kAdvancedRowCount] = {
    {"Tree age (number of strands):", "treeAge", "10000", 0.1},
    {"Trunk height:", "trunkHeight", "10", 100.0},
    {"Branch relative thickness per strand:", "strandThickness", "0.02", 50000.0},
    {"Gravicentralism (central trunk uprightness):", "gravicentralism", "1", 1000.0},
    {"Phyllotaxis angle (branch rotation along the trunk) :", "phyllotaxisAngle", "90",
     11.11111111111111},
    {"Leaf type:", "leafType", "4", 250.0},
    {"Leaf density:", "leafDensity", "50", 20.0},
    {"Leaf size:", "leafSize", "0.5", 2000.0},
    {"Wind speed:", "windSpeed", "10", 100.0},
};

// The lookup result is dereferenced unchecked, so every name in kRows must exist among the scalar
// fields.
const ScalarField& fieldOf(int row) { return *findScalarField(kRows[row].field); }

double fieldValue(const TreeParams& params, int row) { return scalarValue(params, fieldOf(row)); }

}  // namespace

const AdvancedRowInfo& advancedRowInfo(int row) { return kRows[row]; }

std::string advancedRowText(const TreeParams& params, int row) {
    const double value = fieldValue(params, row);
    if (fieldOf(row).kind == ScalarKind::Integer) {
        return formatInteger(static_cast<int>(value));
    }
    return formatFixed(value);
}

int advancedRowThumb(const TreeParams& params, int row) {
    const double position = std::trunc(fieldValue(params, row) * kRows[row].thumbFactor);
    // NaN from a design file lands at the left end.
    if (!(position > 0.0)) {
        return 0;
    }
    // Compared while still a double, because converting an out-of-range double to int is
    // undefined. A trunk height of 2.5 gives 250; one of 25 gives 2500 and stops at 1000.
    if (position >= kSliderMaximum) {
        return kSliderMaximum;
    }
    return static_cast<int>(position);
}

std::string advancedSliderText(int row, double value) {
    std::string text = formatSliderValue(value);
    // An integer row reads no exponent: "5e-05" would come back as 5.
    if (fieldOf(row).kind == ScalarKind::Integer && std::isfinite(value) &&
        text.find('e') != std::string::npos) {
        // 0.00005 becomes "0", and 1e+10 becomes "2147483647".
        text = formatInteger(boxNumberToInt(value));
    }
    return text;
}

void storeAdvancedRow(TreeParams& params, int row, const std::string& text) {
    const ScalarField& field = fieldOf(row);
    if (field.kind == ScalarKind::Integer) {
        params.*field.integer = readBoxInteger(text);
        return;
    }
    // Text without a number, an empty box included, reads as a finite 0 and is stored as such.
    const BoxNumber number = readBoxNumber(text);
    if (!number.finite) {
        return;
    }
    if (field.kind == ScalarKind::Real) {
        params.*field.real = number.value;
    } else {
        params.*field.single = boxNumberToFloat(number.value);
    }
}

}  // namespace fernwick
