/*
 * Reads numbers from box text and writes them back under fixed rules that ignore the user's
 * locale. Both readers cut the text to kBoxReadLength, skip blanks and stop at the first character
 * that cannot belong to the number, so trailing text does no harm. readBoxNumber() marks out the
 * number itself and leaves only the conversion to strtod_l, while readBoxInteger() adds up the
 * digits on its own. The narrowing functions limit a value before casting it, as an out-of-range
 * cast is undefined.
 */
#include "editors/AdvancedPropertiesText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <locale>
#include <locale.h>
#include <sstream>

namespace fernwick {

namespace {

// Plain strtod follows the process locale, where the decimal separator may be a comma.
locale_t classicNumbers() {
    // Made once and kept for the life of the process.
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Written out because isspace() depends on the locale and is undefined for negative char values;
// isDigit() and lower() avoid the same trouble.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only the text is folded to lower case, so word must be given in lower case.
bool startsWithWord(const std::string& text, size_t at, const char* word) {
    for (size_t i = 0; word[i] != '\0'; ++i) {
        if (at + i >= text.size() || lower(text[at + i]) != word[i]) {
            return false;
        }
    }
    return true;
}

size_t skipDigits(const std::string& text, size_t at) {
    while (at < text.size() && isDigit(text[at])) {
        ++at;
    }
    return at;
}

}  // namespace

BoxNumber readBoxNumber(const std::string& whole) {
    // Leading blanks count toward the cut, and digits beyond it are dropped.
    const std::string text = whole.substr(0, kBoxReadLength);
    BoxNumber result;
    size_t at = 0;
    while (at < text.size() && isBlank(text[at])) {
        ++at;
    }
    const size_t start = at;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    // Only three letters are compared, so "Infinity" matches too.
    if (startsWithWord(text, at, "inf") || startsWithWord(text, at, "nan")) {
        result.finite = false;
        result.value = startsWithWord(text, at, "inf") ? HUGE_VAL : NAN;
        if (negative) {
            result.value = -result.value;
        }
        return result;
    }
    // Decimal only: "0x10" is the number 0 followed by other text.
    const size_t intEnd = skipDigits(text, at);
    size_t end = intEnd;
    // A digit on either side of the point is enough: "5." and ".5" are numbers, while "." and "-"
    // leave the result at 0.
    bool anyDigit = intEnd > at;
    if (end < text.size() && text[end] == '.') {
        const size_t fracEnd = skipDigits(text, end + 1);
        anyDigit = anyDigit || fracEnd > end + 1;
        end = fracEnd;
    }
    if (!anyDigit) {
        return result;
    }
    // The exponent belongs to the number only when it has digits: "2e3" is 2000, but "2e" and
    // "2e+" are 2.
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        size_t exp = end + 1;
        if (exp < text.size() && (text[exp] == '+' || text[exp] == '-')) {
            ++exp;
        }
        const size_t expEnd = skipDigits(text, exp);
        if (expEnd > exp) {
            end = expEnd;
        }
    }
    // strtod_l sees only the marked part; given the whole text it would read "0x10" as hexadecimal
    // 16.
    const std::string number = text.substr(start, end - start);
    double value = strtod_l(number.c_str(), nullptr, classicNumbers());
    // "1e999" converts to infinity. Replacing that keeps finite true, so the value is stored,
    // unlike a typed "inf".
    if (std::isinf(value)) {
        value = std::copysign(DBL_MAX, value);
    }
    result.value = value;
    return result;
}

int readBoxInteger(const std::string& whole) {
    const std::string text = whole.substr(0, kBoxReadLength);
    size_t at = 0;
    while (at < text.size() && isBlank(text[at])) {
        ++at;
    }
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    // Accumulated as a magnitude one past int32's, so both ends are reachable.
    const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                   : static_cast<int64_t>(std::numeric_limits<int32_t>::max());
    int64_t magnitude = 0;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        // Limiting after each digit keeps the next multiplication far inside int64, however many
        // digits follow. "3000000000" stops at 2147483647, and with a minus sign at -2147483648.
        magnitude = std::min<int64_t>(magnitude * 10 + (text[at] - '0'), limit);
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

// 2.9 gives 2, -2.9 gives -2, 1e10 gives 2147483647 and NaN gives 0.
int boxNumberToInt(double value) {
    const double t = std::trunc(value);
    if (std::isnan(t)) {
        return 0;
    }
    if (t >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (t <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int>(t);
}

// 1e39 becomes FLT_MAX. NaN fails both comparisons and stays NaN.
float boxNumberToFloat(double value) {
    if (value > FLT_MAX) {
        return FLT_MAX;
    }
    if (value < -FLT_MAX) {
        return -FLT_MAX;
    }
    return static_cast<float>(value);
}

std::string formatInteger(int value) { return std::to_string(value); }

// The six decimals are always written: 0.02 gives "0.020000".
std::string formatFixed(double value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(6) << value;
    return out.str();
}

// Trailing zeros are left out, so 0.125 stays "0.125". Below 0.0001 the text switches to exponent
// form, which advancedSliderText() replaces for integer rows.
std::string formatSliderValue(double value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::setprecision(10) << value;
    return out.str();
}

}  // namespace fernwick
