#pragma once

#include <string>

namespace fernwick {

// A value box's text as a number. The boxes are read and written in the "C"
// locale whatever the user's locale is, so a design reads the same everywhere.
struct BoxNumber {
    double value = 0.0;   // 0 when the text starts with no number
    bool finite = true;   // false for a typed infinity or NaN, never stored
};

// Only this many leading characters of a box take part in a conversion.
constexpr int kBoxReadLength = 49;

// The longest decimal number at the start of the text, after white space.
// An overflowing number gives the largest finite double of its sign.
BoxNumber readBoxNumber(const std::string& text);

// The integer rows read only a whole number: white space, a sign and digits,
// so "2.7" and "2e3" both give 2. Limited to int32; 0 when there is none.
int readBoxInteger(const std::string& text);
// A real number truncated toward zero, limited to int32.
int boxNumberToInt(double value);
// The 32-bit float rows: limited to the finite float range, then rounded.
float boxNumberToFloat(double value);

std::string formatInteger(int value);   // "%d"
std::string formatFixed(double value);  // "%f": six decimals
std::string formatSliderValue(double value);  // "%.10g"

}  // namespace fernwick
