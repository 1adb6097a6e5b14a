#pragma once

#include <cstdint>
#include <string>

namespace fernwick {

// The code reported for every failure of the image codecs we drive.
constexpr uint32_t kGenericFailure = 0x80004005u;

// "<prefix>%x - %s": the code in lower-case hex without prefix or leading
// zeros, then the description with any trailing line break removed.
std::string failureMessage(const std::string& prefix, uint32_t code, const std::string& description);

// A message for one line of a terminal: the line breaks of a failure
// message become spaces, and its bare code is said in words
// ("80004005 (a general failure) - ...").
std::string failureLine(const std::string& message);

}  // namespace fernwick
