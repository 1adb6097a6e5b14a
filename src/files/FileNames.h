#pragma once

#include <string>

namespace fernwick {

// True when the last component of path has an extension ("oak.txt"; not
// "oak", "dir.d/oak" or ".hidden").
bool hasFileExtension(const std::string& path);

// The extension of the last component in lower case, without the dot; empty
// when there is none.
std::string fileExtensionLower(const std::string& path);

}  // namespace fernwick
