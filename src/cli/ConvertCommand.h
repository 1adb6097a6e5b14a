#pragma once

#include <string>

namespace fernwick {

struct ConvertOptions {
    std::string input;
    std::string output;
};

// fernwick-cli convert: 0 when the canonical file was written, else 1.
int runConvert(const ConvertOptions& options);

}  // namespace fernwick
