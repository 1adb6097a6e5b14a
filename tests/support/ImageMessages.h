#pragma once

#include <string>

namespace fernwick {

// The message of an image that cannot be loaded, naming the file.
inline std::string cannotReadImage(const std::string& file) {
    return "Load image failed:\n80004005 - The file \"" + file + "\" cannot be opened or is not an image it can read.";
}

}  // namespace fernwick
