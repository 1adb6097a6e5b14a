#pragma once

#include <string>

namespace fernwick {

// How every option reads a number: decimal digits only, with nothing before
// or after them. No sign, no spaces, no hexadecimal or octal, so "+5", " 5"
// and "0x10" are refused by every option alike.

// A whole number in [low, high]: "010" is ten.
bool parseWholeNumber(const std::string& text, long low, long high, long& value);

// A finite decimal number: digits with an optional fraction and exponent
// ("2", "0.5", ".5", "1e3").
bool parseDecimal(const std::string& text, double& value);

// The two sides of "AxB" (or "AXB"), split at the first x; false when there
// is none.
bool splitPair(const std::string& text, std::string& first, std::string& second);

}  // namespace fernwick
