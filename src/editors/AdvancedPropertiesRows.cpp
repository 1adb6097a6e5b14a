#include "editors/AdvancedPropertiesRows.h"

#include <cmath>

namespace fernwick {

namespace {

const AdvancedRowInfo kRows[kAdvancedRowCount] = {
    {"Tree age (number of strands):", AdvancedRowKind::Integer, "10000", 0.1},
    {"Trunk height:", AdvancedRowKind::Real, "10", 100.0},
    {"Branch relative thickness per strand:", AdvancedRowKind::Float32, "0.02", 50000.0},
    {"Gravicentralism (central trunk uprightness):", AdvancedRowKind::Real, "1", 1000.0},
    {"Phyllotaxis angle (branch rotation along the trunk) :", AdvancedRowKind::Real, "90",
     11.11111111111111},
    {"Leaf type:", AdvancedRowKind::Integer, "4", 250.0},
    {"Leaf density:", AdvancedRowKind::Integer, "50", 20.0},
    {"Leaf size:", AdvancedRowKind::Float32, "0.5", 2000.0},
    {"Wind speed:", AdvancedRowKind::Real, "10", 100.0},
};

// Works on a const or a mutable block alike.
template <class Params>
auto* integerField(Params& p, AdvancedRow row) {
    using Field = decltype(&p.treeAge);
    switch (row) {
    case AdvancedRow::TreeAge: return &p.treeAge;
    case AdvancedRow::LeafType: return &p.leafType;
    case AdvancedRow::LeafDensity: return &p.leafDensity;
    default: return static_cast<Field>(nullptr);
    }
}

template <class Params>
auto* realField(Params& p, AdvancedRow row) {
    using Field = decltype(&p.trunkHeight);
    switch (row) {
    case AdvancedRow::TrunkHeight: return &p.trunkHeight;
    case AdvancedRow::Gravicentralism: return &p.gravicentralism;
    case AdvancedRow::PhyllotaxisAngle: return &p.phyllotaxisAngle;
    case AdvancedRow::WindSpeed: return &p.windSpeed;
    default: return static_cast<Field>(nullptr);
    }
}

template <class Params>
auto* floatField(Params& p, AdvancedRow row) {
    using Field = decltype(&p.strandThickness);
    switch (row) {
    case AdvancedRow::StrandThickness: return &p.strandThickness;
    case AdvancedRow::LeafSize: return &p.leafSize;
    default: return static_cast<Field>(nullptr);
    }
}

double fieldValue(const TreeParams& params, int row) {
    const TreeParams& p = params;
    const AdvancedRow r = static_cast<AdvancedRow>(row);
    switch (kRows[row].kind) {
    case AdvancedRowKind::Integer: return *integerField(p, r);
    case AdvancedRowKind::Real: return *realField(p, r);
    case AdvancedRowKind::Float32: return *floatField(p, r);
    }
    return 0.0;
}

}  // namespace

const AdvancedRowInfo& advancedRowInfo(int row) { return kRows[row]; }

std::string advancedRowText(const TreeParams& params, int row) {
    const double value = fieldValue(params, row);
    if (kRows[row].kind == AdvancedRowKind::Integer) {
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
    if (position >= kSliderMaximum) {
        return kSliderMaximum;
    }
    return static_cast<int>(position);
}

std::string advancedSliderText(int row, double value) {
    std::string text = formatSliderValue(value);
    // An integer row reads no exponent: "5e-05" would come back as 5.
    if (kRows[row].kind == AdvancedRowKind::Integer && std::isfinite(value) &&
        text.find('e') != std::string::npos) {
        text = formatInteger(boxNumberToInt(value));
    }
    return text;
}

void storeAdvancedRow(TreeParams& params, int row, const std::string& text) {
    const AdvancedRow r = static_cast<AdvancedRow>(row);
    if (kRows[row].kind == AdvancedRowKind::Integer) {
        *integerField(params, r) = readBoxInteger(text);
        return;
    }
    const BoxNumber number = readBoxNumber(text);
    if (!number.finite) {
        return;
    }
    switch (kRows[row].kind) {
    case AdvancedRowKind::Integer: break;
    case AdvancedRowKind::Real: *realField(params, r) = number.value; break;
    case AdvancedRowKind::Float32: *floatField(params, r) = boxNumberToFloat(number.value); break;
    }
}

}  // namespace fernwick
