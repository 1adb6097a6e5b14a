/*
 * Builds failure texts that carry a code in hex, and reworks such a text to fit one line.
 */
#include "safewrite/FailureMessage.h"

#include <cstdio>
#include <cstring>

namespace fernwick {

std::string failureMessage(const std::string& prefix, uint32_t code, const std::string& description) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(code));
    std::string text = description;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return prefix + hex + " - " + text;
}

std::string failureLine(const std::string& message) {
    char code[24];
    std::snprintf(code, sizeof code, "\n%x - ", static_cast<unsigned>(kGenericFailure));
    std::string text = message;
    // The code is recognised only straight after a line break, so this search must run before the
    // loop below turns the breaks into spaces.
    const std::string::size_type at = text.find(code);
    // Before the " - " that follows the code.
    if (at != std::string::npos) text.insert(at + std::strlen(code) - 3, " (a general failure)");
    for (char& c : text) {
        if (c == '\n') c = ' ';
    }
    return text;
}

}  // namespace fernwick
