/*
 * Pins the help text down to its single lines and bytes. helpLines() cuts the one long string
 * kHelpText at its line ends, and the tests about lines count in that list: the credits, two empty
 * lines, then the help itself. A line added or removed anywhere therefore shifts the numbers that
 * the tests expect after it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "session/HelpText.h"

namespace fernwick {
namespace {

// Splits at CR LF; fails the test on a CR or LF that is not part of a pair
// or on a last line without its line end.
std::vector<std::string> helpLines() {
    // The checks in this function don't stop it, since gtest's ASSERT macros work only in
    // functions that return void. What was split so far is returned even after a failure.
    const std::string text = kHelpText;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "last line has no CR LF: " << text.substr(start);
            // Without leaving here the loop would never end: npos + 2 wraps round to 1, and the
            // search would start again near the beginning.
            break;
        }
        const std::string line = text.substr(start, end - start);
        // The search stops only at whole pairs, so a lone CR or LF stays inside a line: "a\nb\r\n"
        // gives the one line "a\nb", which is caught here.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "stray line break in: " << line;
        lines.push_back(line);
        // Skips the pair. Two pairs in a row give an empty line, which is how the blank lines get
        // into the list.
        start = end + 2;
    }
    return lines;
}

constexpr std::size_t kCreditLines = 6;
// The index of the first help line, 6 + 2 = 8.
constexpr std::size_t kHelpStart = kCreditLines + 2;

TEST(HelpText, CreditsComeFirstThenTwoEmptyLines) {
    const std::vector<std::string> lines = helpLines();
    ASSERT_GT(lines.size(), kHelpStart);
    for (std::size_t i = 0; i < kCreditLines; ++i) EXPECT_FALSE(lines[i].empty()) << "credit line " << i + 1;
    EXPECT_EQ(lines[kCreditLines], "");
    EXPECT_EQ(lines[kCreditLines + 1], "");
    EXPECT_EQ(lines[kHelpStart], "--TREE MODEL AND TERMS--");
}

TEST(HelpText, SeventyOneLinesAfterTheCreditsEndingWithTheAboutLine) {
    const std::vector<std::string> lines = helpLines();
    ASSERT_GE(lines.size(), kHelpStart);
    // With the 8 lines before them that makes 79 lines in all.
    EXPECT_EQ(lines.size() - kHelpStart, 71u);
    const char* ending = "About: this window.\r\n";
    const std::size_t length = std::strlen(kHelpText);
    // Keeps the pointer below from landing before the start of a text that is too short.
    ASSERT_GE(length, std::strlen(ending));
    EXPECT_STREQ(kHelpText + length - std::strlen(ending), ending);
}

TEST(HelpText, LinesByNumberAfterTheCredits) {
    const std::vector<std::string> lines = helpLines();
    struct Case {
        int line;  // 1-based, counted after the credits
        const char* text;
    };
    const Case cases[] = {
        {1, "--TREE MODEL AND TERMS--"},
        {12, "Gravimorphism is gravity impact on branches to grow horizontally up or down."},
        {13, ""},
        {14, ""},
        {15, "--USAGE INSTRUCTIONS--"},
        {19, "o  edit aditional advanced properties."},
        {20, ""},
        {21, "NAVIGATION"},
        {23, "o  left button+move: moves camera. "},
        {29, "--MENUS--"},
        {39, "Color uppon G,W: colors every G/W branch level in different color."},
        {44, "PROPERTIES"},
        {56, "o  Leaf type: 0-SPIRAL,1-STACKED,2-STAGGERED,3-BUNCHED,4-CONIFEROUS."},
        {64, ""},
        {65, "ANIMATION"},
        {70, "HELP"},
        {71, "About: this window."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::size_t index = kHelpStart + static_cast<std::size_t>(c.line) - 1;
        ASSERT_LT(index, lines.size());
        EXPECT_EQ(lines[index], c.text);
    }
}

TEST(HelpText, BulletLinesHaveExactlyTwoSpacesAfterTheBullet) {
    const std::vector<std::string> lines = helpLines();
    int bullets = 0;
    // Starts after the credits, so that a credit line beginning with an o isn't taken for a
    // bullet.
    for (std::size_t i = kHelpStart; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty() || line[0] != 'o') continue;
        ++bullets;
        SCOPED_TRACE(line);
        // Needed before line[3] is read: bullet, two spaces and at least one character of text.
        ASSERT_GE(line.size(), 4u);
        EXPECT_EQ(line.substr(1, 2), "  ");
        EXPECT_NE(line[3], ' ');
    }
    // The usage, navigation and advanced-properties lists.
    EXPECT_EQ(bullets, 4 + 4 + 9);
}

TEST(HelpText, IsSingleByteText) {
    for (const char* p = kHelpText; *p; ++p) {
        // Where char is signed, a byte such as 0xE9 would be reported as -23; the cast makes it
        // 233. A tab fails the check too, as CR and LF are the only control characters let
        // through.
        const unsigned char c = static_cast<unsigned char>(*p);
        EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7f)) << "byte " << int(c) << " at "
                                                                         << (p - kHelpText);
    }
}

}  // namespace
}  // namespace fernwick
