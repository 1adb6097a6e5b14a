/*
 * Checks and reads the numbers and AxB pairs given as option values.
 */
#include "cli/OptionNumbers.h"

#include "designfiles/NumberText.h"

namespace fernwick {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// value is written only on success, so a refused text leaves the caller's default in place.
bool parseWholeNumber(const std::string& text, long low, long high, long& value) {
    if (text.empty()) return false;
    long v = 0;
    for (const char c : text) {
        if (!isDigit(c)) return false;
        v = v * 10 + (c - '0');
        if (v > high) return false;  // also keeps the sum from overflowing
    }
    if (v < low) return false;
    value = v;
    return true;
}

bool parseDecimal(const std::string& text, double& value) {
    // The design file's grammar, less its sign.
    if (text.empty() || !(isDigit(text[0]) || text[0] == '.')) return false;
    return parseReal(text, value);
}

bool splitPair(const std::string& text, std::string& first, std::string& second) {
    // The sides are not checked here: "800x600x2" gives "800" and "600x2", and "x5" gives an empty
    // first side, so the caller must parse both.
    const std::string::size_type x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    first = text.substr(0, x);
    second = text.substr(x + 1);
    return true;
}

}  // namespace fernwick
