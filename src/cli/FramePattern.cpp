/*
 * Turns a printf-style pattern into the names of numbered frames. parse splits the text into the
 * literals around its one conversion and keeps the flags and width, and name puts them together
 * again for a frame. parse fills a local pattern and assigns it only on success, so a refused text
 * leaves the object as it was.
 */
#include "cli/FramePattern.h"

#include <cstring>

namespace fernwick {

bool FramePattern::looksLikePattern(const std::string& name) { return name.find('%') != std::string::npos; }

bool FramePattern::parse(const std::string& text, std::string* error) {
    auto fail = [error, &text](const std::string& why) {
        if (error) *error = "the frame pattern '" + text + "' " + why;
        return false;
    };
    FramePattern p;
    bool haveConversion = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string& literal = haveConversion ? p.after_ : p.before_;
        if (text[i] != '%') {
            literal += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '%') {
            literal += '%';
            ++i;
            continue;
        }
        if (haveConversion) return fail("has more than one conversion; write a literal % as %%");
        ++i;
        // Zeros before the width are taken as flags, so %04d gives zero padding and a width of 4.
        for (; i < text.size() && std::strchr("-+ 0", text[i]); ++i) {
            if (text[i] == '-') p.leftAlign_ = true;
            if (text[i] == '0') p.zeroPad_ = true;
            if (text[i] == '+') p.sign_ = '+';
            // A plus sign wins over a space in either order, as in printf.
            if (text[i] == ' ' && p.sign_ != '+') p.sign_ = ' ';
        }
        int digits = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
            p.width_ = p.width_ * 10 + (text[i] - '0');
        }
        if (digits > 2) return fail("has a width of more than two digits");
        if (i >= text.size() || !std::strchr("diu", text[i])) {
            return fail("may hold only one integer conversion such as %d or %04d, and %% for a %");
        }
        haveConversion = true;
    }
    if (!haveConversion) return fail("has no frame number conversion such as %04d");
    *this = p;
    return true;
}

std::string FramePattern::name(long n) const {
    std::string number = std::to_string(n < 0 ? -n : n);
    std::string sign = n < 0 ? "-" : (sign_ ? std::string(1, sign_) : "");
    const std::size_t length = sign.size() + number.size();
    // The sign counts towards the width. For turn%04d.png and frame 7 the length is 1 and the pad
    // 3, which gives turn0007.png; a longer number is never cut.
    const std::size_t pad = static_cast<std::size_t>(width_) > length ? width_ - length : 0;
    std::string field;
    // Left alignment overrides zero padding, since zeros after the number would change its value.
    if (leftAlign_) {
        field = sign + number + std::string(pad, ' ');
    } else if (zeroPad_) {
        field = sign + std::string(pad, '0') + number;
    } else {
        field = std::string(pad, ' ') + sign + number;
    }
    return before_ + field + after_;
}

}  // namespace fernwick
