#pragma once

#include <string>

namespace fernwick {

// An output name for every frame of a sequence, printf style: exactly one
// integer conversion (%d, %i or %u, with optional flags "-+ 0" and a width
// of at most two digits) and any number of %%, and nothing else after a %.
// The pattern comes from the command line, so it is checked here and
// expanded by our own code, never handed to printf.
class FramePattern {
public:
    // True when name holds a '%' and so is meant as a pattern.
    static bool looksLikePattern(const std::string& name);

    // Parses text; false (with *error saying why) when it is not a pattern
    // as above.
    bool parse(const std::string& text, std::string* error);

    // The name of frame n (n >= 0).
    std::string name(long n) const;

private:
    std::string before_;  // the literal text around the conversion, %% resolved
    std::string after_;
    bool leftAlign_ = false;
    bool zeroPad_ = false;
    char sign_ = 0;  // '+', ' ' or none
    int width_ = 0;
};

}  // namespace fernwick
