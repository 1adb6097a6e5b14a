#include "cli/CliPrompts.h"

#include <cstdio>

namespace fernwick {

void CliPrompts::showError(const std::string& message) {
    ++errorCount;
    std::fprintf(stderr, "fernwick-cli: error: %s\n", message.c_str());
}

}  // namespace fernwick
