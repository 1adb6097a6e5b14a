#pragma once

#include <cstdint>
#include <string>

#include "model/TreeParams.h"

namespace fernwick {

// How a scalar is stored in TreeParams, and so how it is read and written.
enum class ScalarKind { Integer, Real, Single, Flag };

// One scalar property of a design. Exactly one of the member pointers is
// set: the one its kind names.
struct ScalarField {
    const char* name;  // the member's name, as --set takes it
    const char* what;  // how messages name it
    ScalarKind kind;
    int32_t TreeParams::*integer;
    double TreeParams::*real;
    float TreeParams::*single;
    bool TreeParams::*flag;
};

constexpr int kScalarFieldCount = 10;

// Every scalar of a design, in the order a design file stores them.
extern const ScalarField kScalarFields[kScalarFieldCount];

// The field called name, or nullptr.
const ScalarField* findScalarField(const std::string& name);

// The field's value, widened to double.
double scalarValue(const TreeParams& params, const ScalarField& field);

// Copies one field from one design to another.
void copyScalar(TreeParams& to, const TreeParams& from, const ScalarField& field);

}  // namespace fernwick
