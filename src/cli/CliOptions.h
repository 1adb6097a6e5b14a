#pragma once

#include <string>

namespace fernwick {

// A whole decimal number in [low, high], nothing before or after it.
bool parseWholeNumber(const std::string& text, long low, long high, long& value);

// "WIDTHxHEIGHT" (or with a capital X), each side 1 to maxSide.
bool parseSize(const std::string& text, long maxSide, int& width, int& height);

// Prints "fernwick-cli COMMAND: message" and the usage line; returns 2, the
// exit code of a usage error.
int usageError(const char* command, const char* usage, const std::string& message);

}  // namespace fernwick
