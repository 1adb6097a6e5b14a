#pragma once

#include <string>

namespace fernwick {

// Writes bytes to standard output and flushes them; false with the system's
// reason in *reason when that fails (a full disk, a closed pipe). Written
// through the descriptor the program was given, never through a path such as
// /dev/stdout that a writer might replace.
bool writeStandardOutput(const std::string& bytes, std::string* reason);

}  // namespace fernwick
