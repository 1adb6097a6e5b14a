/*
 * Describes the scalars of TreeParams as a table of names and member pointers, so they can be
 * found, read and copied without naming the member in code. findScalarField hands out an entry,
 * and scalarValue and copyScalar use its kind to choose the pointer to follow.
 */
#include "model/ScalarFields.h"

namespace fernwick {

namespace {

// Each of these four helpers sets the kind together with its one matching pointer, so the two
// cannot disagree in a row of the table.
constexpr ScalarField integer(const char* name, const char* what, int32_t TreeParams::*member) {
    return {name, what, ScalarKind::Integer, member, nullptr, nullptr, nullptr};
}
constexpr ScalarField real(const char* name, const char* what, double TreeParams::*member) {
    return {name, what, ScalarKind::Real, nullptr, member, nullptr, nullptr};
}
constexpr ScalarField single(const char* name, const char* what, float TreeParams::*member) {
    return {name, what, ScalarKind::Single, nullptr, nullptr, member, nullptr};
}
constexpr ScalarField flag(const char* name, const char* what, bool TreeParams::*member) {
    return {name, what, ScalarKind::Flag, nullptr, nullptr, nullptr, member};
}

}  // namespace

// The row order is the storage order of a design file, so moving a row changes that too. A new row
// needs a higher kScalarFieldCount; a count above the rows would leave entries with a null name,
// which the search below must not meet.
const ScalarField kScalarFields[kScalarFieldCount] = {
    integer("treeAge", "tree age", &TreeParams::treeAge),
    real("trunkHeight", "trunk height", &TreeParams::trunkHeight),
    single("strandThickness", "branch thickness", &TreeParams::strandThickness),
    real("phyllotaxisAngle", "phyllotaxis angle", &TreeParams::phyllotaxisAngle),
    real("gravicentralism", "gravicentralism", &TreeParams::gravicentralism),
    flag("showLeaves", "leaf display switch", &TreeParams::showLeaves),
    single("leafSize", "leaf size", &TreeParams::leafSize),
    integer("leafDensity", "leaf density", &TreeParams::leafDensity),
    real("windSpeed", "wind speed", &TreeParams::windSpeed),
    integer("leafType", "leaf type", &TreeParams::leafType),
};

// The match is exact, case included. The result points into the constant table, so it stays valid
// and is not the caller's to free.
const ScalarField* findScalarField(const std::string& name) {
    for (const ScalarField& field : kScalarFields) {
        if (name == field.name) return &field;
    }
    return nullptr;
}

// An int32_t or float fits a double exactly, so nothing is lost; a flag reads as 1 or 0.
double scalarValue(const TreeParams& params, const ScalarField& field) {
    switch (field.kind) {
    case ScalarKind::Integer: return params.*field.integer;
    case ScalarKind::Real: return params.*field.real;
    case ScalarKind::Single: return params.*field.single;
    case ScalarKind::Flag: return params.*field.flag ? 1.0 : 0.0;
    }
    return 0.0;
}

// Copies in the stored type, without a detour through double.
void copyScalar(TreeParams& to, const TreeParams& from, const ScalarField& field) {
    switch (field.kind) {
    case ScalarKind::Integer: to.*field.integer = from.*field.integer; break;
    case ScalarKind::Real: to.*field.real = from.*field.real; break;
    case ScalarKind::Single: to.*field.single = from.*field.single; break;
    case ScalarKind::Flag: to.*field.flag = from.*field.flag; break;
    }
}

}  // namespace fernwick
