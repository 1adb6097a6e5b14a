#pragma once

#include <string>

namespace fernwick {

struct DefaultsOptions {
    std::string output;
};

// fernwick-cli defaults: 0 when the default design was written, else 1.
int runDefaults(const DefaultsOptions& options);

}  // namespace fernwick
