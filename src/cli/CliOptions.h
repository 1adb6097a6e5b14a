#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/TreeVariation.h"

namespace fernwick {

// A whole decimal number in [low, high], nothing before or after it.
bool parseWholeNumber(const std::string& text, long low, long high, long& value);

// "WIDTHxHEIGHT" (or with a capital X), each side 1 to maxSide.
bool parseSize(const std::string& text, long maxSide, int& width, int& height);

// A decimal number from 0 to 1, nothing before or after it.
bool parseAmount(const std::string& text, double& value);

constexpr long kMaxSeed = 4294967295L;

// --variation AMOUNT (0 to 1) and --seed N (0 to 4294967295), shared by the
// commands that draw a tree. False when args[i] is neither; otherwise i is
// moved past the value and error is set when the value is missing or bad.
bool takeVariationOption(const std::vector<std::string>& args, size_t& i, TreeVariation& variation,
                         std::string& error);

// Prints "fernwick-cli COMMAND: message" and the usage line; returns 2, the
// exit code of a usage error.
int usageError(const char* command, const char* usage, const std::string& message);

}  // namespace fernwick
