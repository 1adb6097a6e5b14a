#pragma once

#include <cstdint>
#include <string>

namespace fernwick {

// Numbers as the parameter file writes and reads them, always with '.' as
// the decimal point whatever the process locale is.

// Six significant digits, general format, trailing zeros dropped, at least
// three exponent digits: 5, 0.045, 0.333333, 1.23457e+008, 1e-005.
// The value must be finite.
std::string formatReal(double value);

// Optional sign and decimal digits, fitting 32 bits.
bool parseInteger(const std::string& token, int32_t& value);

// Optional sign, digits with an optional fraction, optional exponent with
// any number of digits; the result must be finite.
bool parseReal(const std::string& token, double& value);

}  // namespace fernwick
