#pragma once

#include <string>

namespace fernwick {

// The words after the program name, joined by single spaces, so a path with
// spaces given unquoted still names one file. Quotes stay as given.
std::string joinCommandLine(int argc, const char* const* argv);

}  // namespace fernwick
