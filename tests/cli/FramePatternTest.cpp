/*
 * Checks that a pattern with one printf-style integer conversion gives the right name for a frame,
 * and that other patterns are refused with an error that repeats them.
 */
#include <gtest/gtest.h>

#include "cli/FramePattern.h"

namespace fernwick {
namespace {

TEST(FramePattern, NamesEveryFrame) {
    const struct {
        const char* pattern;
        long frame;
        const char* name;
    } cases[] = {
        {"turn%04d.png", 7, "turn0007.png"},
        {"turn%04d.png", 12345, "turn12345.png"},
        {"%d.bmp", 0, "0.bmp"},
        {"f%i", 42, "f42"},
        {"f%u", 42, "f42"},
        {"[%5d]", 42, "[   42]"},
        {"[%-5d]", 42, "[42   ]"},
        {"[%-05d]", 42, "[42   ]"},
        {"[%+d]", 42, "[+42]"},
        {"[% 4d]", 42, "[  42]"},
        {"[%+ d]", 42, "[+42]"},
        {"[%+05d]", 42, "[+0042]"},
        {"100%%/%03d%%.png", 5, "100%/005%.png"},
    };
    // The flags combine as in printf: minus overrides zero padding, plus overrides a space, and
    // the sign counts towards the width, so %+05d turns 42 into +0042. A number wider than its
    // field is not cut.
    for (const auto& c : cases) {
        FramePattern p;
        std::string error;
        ASSERT_TRUE(p.parse(c.pattern, &error)) << c.pattern << ": " << error;
        EXPECT_EQ(p.name(c.frame), c.name) << c.pattern;
    }
}

TEST(FramePattern, RefusesAllButOneIntegerConversion) {
    const char* const bad[] = {
        "plain.png", "only%%.png", "%d%d.png", "%s.png", "%n.png", "%x.png", "%ld.png", "%lld.png", "%.3d.png",
        "%*d.png", "%1$d.png", "%123d.png", "%", "end%", "%-", "%04", "%d%", "%#d.png", "%'d.png", "%zd.png",
    };
    // Refused are patterns with no conversion or two, other types, length modifiers, precision, a
    // starred or three-digit width, and unfinished conversions.
    for (const char* pattern : bad) {
        FramePattern p;
        std::string error;
        EXPECT_FALSE(p.parse(pattern, &error)) << pattern;
        EXPECT_NE(error.find(pattern), std::string::npos) << pattern << ": " << error;
    }
    // A percent sign is enough here, even though parse refuses a pattern whose only one is
    // escaped.
    EXPECT_TRUE(FramePattern::looksLikePattern("a%%.png"));
    EXPECT_FALSE(FramePattern::looksLikePattern("a.png"));
}

}  // namespace
}  // namespace fernwick
