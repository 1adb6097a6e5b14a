/*
 * Tests how quoted makes text fit to show in a message: it adds quotes, replaces control
 * characters and broken UTF-8 with hex escapes byte by byte, and cuts long text. Valid characters
 * outside ASCII stay as they are.
 */
#include "designfiles/QuotedText.h"

#include <gtest/gtest.h>

namespace fernwick {
namespace {

TEST(QuotedText, ControlsAndBrokenUtf8AreEscapedReadableTextKept) {
    struct Case {
        std::string text, shown;
    };
    // A backslash in the text is kept single, not doubled. Where a hex escape is followed by
    // digits the literal is split, because the escape would otherwise take those digits in as
    // well.
    const Case cases[] = {
        {"img\\bark 256.jpg", "\"img\\bark 256.jpg\""},
        {std::string("a\0b", 3), "\"a\\x00b\""},
        {"\x1b[2Jgone", "\"\\x1b[2Jgone\""},
        {"tab\there\r\n", "\"tab\\x09here\\x0d\\x0a\""},
        {"del\x7f", "\"del\\x7f\""},
        {"Birke \xc3\xa4 \xe2\x82\xac \xf0\x9f\x8c\xb3", "\"Birke \xc3\xa4 \xe2\x82\xac \xf0\x9f\x8c\xb3\""},
        {"\xc2\x9b" "31m", "\"\\xc2\\x9b31m\""},                      // C1: CSI
        {"\xc2\x85\xc2\x9f\xc2\xa0", "\"\\xc2\\x85\\xc2\\x9f\xc2\xa0\""},  // NEL and APC; NBSP is text
        {"\xff\xfe", "\"\\xff\\xfe\""},
        {"\xc0\xaf", "\"\\xc0\\xaf\""},                               // overlong '/'
        {"\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},                      // surrogate
        {"\xf4\x90\x80\x80", "\"\\xf4\\x90\\x80\\x80\""},             // beyond U+10FFFF
        {"\xf4\x8f\xbf\xbf", "\"\xf4\x8f\xbf\xbf\""},                 // U+10FFFF itself
        {"cut \xe2\x82", "\"cut \\xe2\\x82\""},                       // sequence cut short
        {"\x80x", "\"\\x80x\""},                                      // stray continuation
    };
    for (const Case& c : cases) {
        // Traces the escaped form, so a failure does not print raw control characters.
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(quoted(c.text), c.shown);
    }
}

TEST(QuotedText, LongTextIsCutWithoutSplittingACharacterOrAnEscape) {
    EXPECT_EQ(quoted(std::string(40, 'a')), "\"" + std::string(40, 'a') + "\"");
    EXPECT_EQ(quoted(std::string(41, 'a')), "\"" + std::string(40, 'a') + "\"...");
    // The limit applies to the shown text. An escape takes four places and only two are left after
    // 38, so it is dropped whole.
    EXPECT_EQ(quoted(std::string(38, 'a') + "\x1b"), "\"" + std::string(38, 'a') + "\"...");
    // The two-byte character counts as one: 39 + 1 = 40 fits, and the second one is cut.
    EXPECT_EQ(quoted(std::string(39, 'a') + "\xc3\xa4\xc3\xa4"), "\"" + std::string(39, 'a') + "\xc3\xa4\"...");
    EXPECT_EQ(quoted(std::string(5000, 'p'), kPathQuoteLimit), "\"" + std::string(kPathQuoteLimit, 'p') + "\"...");
    EXPECT_EQ(quoted(""), "\"\"");
}

}  // namespace
}  // namespace fernwick
