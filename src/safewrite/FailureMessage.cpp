#include "safewrite/FailureMessage.h"

#include <cstdio>

namespace fernwick {

std::string failureMessage(const std::string& prefix, uint32_t code, const std::string& description) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(code));
    std::string text = description;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return prefix + hex + " - " + text;
}

}  // namespace fernwick
