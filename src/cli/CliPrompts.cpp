/*
 * Keeps the prefix that names the running command in messages, and prints errors under it.
 */
#include "cli/CliPrompts.h"

#include <cstdio>

#include "safewrite/FailureMessage.h"

namespace fernwick {

namespace {
std::string& prefix() {
    static std::string text = "fernwick-cli";
    return text;
}
}  // namespace

void setCommandName(const std::string& name) { prefix() = name.empty() ? "fernwick-cli" : "fernwick-cli " + name; }

const std::string& messagePrefix() { return prefix(); }

void CliPrompts::showError(const std::string& message) {
    // Counted as well as printed, so that a caller can later tell that something was reported.
    ++errorCount;
    std::fprintf(stderr, "%s: error: %s\n", prefix().c_str(), failureLine(message).c_str());
}

}  // namespace fernwick
