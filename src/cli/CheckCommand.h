#pragma once

#include <string>

namespace fernwick {

struct CheckOptions {
    std::string design;
    bool allowMissingImages = false;
};

// fernwick-cli check: 0 for a sound design, 1 when it cannot be read.
int runCheck(const CheckOptions& options);

}  // namespace fernwick
