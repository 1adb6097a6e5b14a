/*
 * Converts numbers to and from the text of the design file, independent of the process locale. The
 * formatter takes the stream's short form and then widens the exponent. Both parsers require the
 * whole token to match, so a trailing character makes them fail, and they store a value only on
 * success.
 */
#include "designfiles/NumberText.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

namespace fernwick {

namespace {

// Defined for negative char values too, which std::isdigit is not.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string formatReal(double value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(6);
    out << value;  // the %g rules: six digits, trailing zeros removed
    std::string text = out.str();

    // The stream writes at least two exponent digits; stored files carry three.
    const std::size_t e = text.find('e');
    if (e == std::string::npos) return text;
    std::size_t digits = e + 1;
    if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) ++digits;
    const std::size_t count = text.size() - digits;
    // For 1e-05 the digits start at index 3 and count is 2, so one zero goes in: 1e-005. An
    // exponent such as 100 stays as it is.
    if (count < 3) text.insert(digits, 3 - count, '0');
    return text;
}

bool parseInteger(const std::string& token, int32_t& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
    if (i == token.size()) return false;
    int64_t magnitude = 0;
    for (; i < token.size(); ++i) {
        if (!isDigit(token[i])) return false;
        magnitude = magnitude * 10 + (token[i] - '0');
        // Checked after each digit, so a long token cannot overflow the 64-bit sum. 2147483648
        // itself passes here because it is valid with a minus; the test after the loop refuses it
        // without one.
        if (magnitude > int64_t{1} << 31) return false;
    }
    const int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int32_t>::max()) return false;
    value = static_cast<int32_t>(signedValue);
    return true;
}

bool parseReal(const std::string& token, double& value) {
    std::size_t i = 0;
    const std::size_t n = token.size();
    if (i < n && (token[i] == '+' || token[i] == '-')) ++i;
    std::size_t mantissaDigits = 0;
    while (i < n && isDigit(token[i])) ++i, ++mantissaDigits;
    if (i < n && token[i] == '.') {
        ++i;
        while (i < n && isDigit(token[i])) ++i, ++mantissaDigits;
    }
    // 5. and .5 pass, a lone point does not.
    if (mantissaDigits == 0) return false;
    if (i < n && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < n && (token[i] == '+' || token[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < n && isDigit(token[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    if (i != n) return false;

    // The grammar is checked above; the classic locale only does the sums.
    std::istringstream in(token);
    in.imbue(std::locale::classic());
    double parsed = 0.0;
    in >> parsed;
    // 1e999 fits the grammar but not a double.
    if (in.fail() || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

}  // namespace fernwick
