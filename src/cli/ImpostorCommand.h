#pragma once

#include <string>
#include <vector>

namespace fernwick {

struct ImpostorOptions {
    std::string design;                 // empty: the defaults
    std::vector<std::string> settings;  // NAME=VALUE, applied in order
    std::string output;                 // the atlas, .png
};

// fernwick-cli impostor: 0 when the atlas was written, else 1 (the reason printed).
int runImpostor(const ImpostorOptions& options);

}  // namespace fernwick
