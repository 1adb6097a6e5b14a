#include "designfiles/QuotedText.h"

#include <cstdio>

namespace fernwick {

namespace {

// The length of the well-formed UTF-8 sequence starting at s[i], or 0 when
// none starts there (stray continuation bytes, overlong forms, surrogates,
// code points beyond U+10FFFF, or a sequence cut short).
std::size_t sequenceLength(const std::string& s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xbf) return 0;
    }
    return length;
}

void appendEscaped(std::string& out, unsigned char c) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02x", c);
    out += hex;
}

}  // namespace

std::string quoted(const std::string& text, std::size_t limit) {
    std::string body;
    std::size_t shown = 0;  // characters as they appear, each escape counting four
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t used = 1;
        std::string piece;  // escapes, or the one character kept as it is
        if (c >= 0x20 && c < 0x7f) {
            piece = static_cast<char>(c);
        } else if (const std::size_t n = c >= 0x80 ? sequenceLength(text, i) : 0) {
            used = n;
            // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
            if (n == 2 && c == 0xc2 && static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
                appendEscaped(piece, c);
                appendEscaped(piece, static_cast<unsigned char>(text[i + 1]));
            } else {
                piece = text.substr(i, n);
            }
        } else {
            appendEscaped(piece, c);
        }
        const bool escaped = piece.size() > 1 && piece[0] == '\\';
        const std::size_t width = escaped ? piece.size() : 1;
        if (shown + width > limit) break;
        body += piece;
        shown += width;
        i += used;
    }
    return "\"" + body + "\"" + (i < text.size() ? "..." : "");
}

}  // namespace fernwick
