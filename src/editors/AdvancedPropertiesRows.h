#pragma once

#include <string>

#include "editors/AdvancedPropertiesText.h"
#include "model/TreeParams.h"

namespace fernwick {

// The nine rows of the dialog, top to bottom.
enum class AdvancedRow : int {
    TreeAge = 0,
    TrunkHeight,
    StrandThickness,
    Gravicentralism,
    PhyllotaxisAngle,
    LeafType,
    LeafDensity,
    LeafSize,
    WindSpeed,
};

constexpr int kAdvancedRowCount = 9;
constexpr int kSliderMaximum = 1000;

struct AdvancedRowInfo {
    const char* label;
    const char* field;  // the design's scalar the row edits, by its name
    const char* defaultMaximum;
    double thumbFactor;  // 1000 / default maximum
};

const AdvancedRowInfo& advancedRowInfo(int row);

// The row's field as the dialog shows it at opening ("%d" or "%f").
std::string advancedRowText(const TreeParams& params, int row);

// Where the row's thumb stands for the field's value, within 0..1000.
int advancedRowThumb(const TreeParams& params, int row);

// What a slider writes into the row's value box for value.
std::string advancedSliderText(int row, double value);

// Converts a value box's text and stores it into the row's field; a
// non-finite real leaves the field as it was.
void storeAdvancedRow(TreeParams& params, int row, const std::string& text);

}  // namespace fernwick
