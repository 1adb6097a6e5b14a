#pragma once

#include <string>

namespace fernwick {

// Writes bytes to standard output and flushes them; false with the system's
// reason in *reason when that fails (a full disk, a closed pipe). Written
// through the descriptor the program was given, never through a path such as
// /dev/stdout that a writer might replace.
bool writeStandardOutput(const std::string& bytes, std::string* reason);

// True, with a word on standard error, when output is "-", standard output
// is a terminal and force was not given: binary would garble the terminal.
bool refuseBinaryToTerminal(const std::string& output, bool force);

}  // namespace fernwick
