/*
 * Gives design files as text to readParameters and checks what it takes, what it refuses and what
 * its messages say. The texts are made from defaultDesignTokens, one token for each value after
 * the two texture paths: a test swaps or cuts tokens, and designText joins them with a chosen
 * separator and line end. The load helper reads a text into a fresh Loaded, and expectSameDesign
 * compares two of them. Token indexes count from the tree age at 0, so with one token to a line,
 * token i stands on line i + 3.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>

#include "DesignText.h"
#include "designfiles/ParameterFile.h"
#include "model/DefaultParameters.h"

namespace fernwick {
namespace {

// What one read left behind. It owns its parameters through a unique_ptr, so it can be moved but
// not copied.
struct Loaded {
    std::unique_ptr<TreeParams> params = std::make_unique<TreeParams>();
    CurvePairs curves;
    std::string error;
    bool ok = false;
};

Loaded load(const std::string& text) {
    Loaded result;
    // Clears the padding as well as the fields, because expectSameDesign compares the whole struct
    // as bytes. Leftover heap bytes could make two equal designs differ.
    std::memset(result.params.get(), 0, sizeof(TreeParams));
    std::istringstream in(text);
    result.ok = readParameters(in, *result.params, result.curves, &result.error);
    return result;
}

// Both reads must have succeeded, or two failures that left the same zeros would pass as the same
// design. A failed ASSERT returns from this function only; the calling test goes on with its next
// line.
void expectSameDesign(const Loaded& a, const Loaded& b) {
    ASSERT_TRUE(a.ok) << a.error;
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_EQ(std::memcmp(a.params.get(), b.params.get(), sizeof(TreeParams)), 0);
    // The curves are held outside TreeParams, so the byte comparison does not cover them.
    for (int q = 0; q < kDesignQuantityCount; ++q) {
        EXPECT_EQ(a.curves[q].gravelius, b.curves[q].gravelius) << q;
        EXPECT_EQ(a.curves[q].weibull, b.curves[q].weibull) << q;
    }
}

TEST(ParameterRead, LineEndsAndSpacingCarryNoMeaning) {
    const std::vector<std::string> tokens = defaultDesignTokens();
    // This read is checked against values written out below; the other spacings are then only
    // compared with it.
    const Loaded crlf = load(designText(tokens, "\t\r\n", "\r\n"));
    ASSERT_TRUE(crlf.ok) << crlf.error;
    EXPECT_STREQ(crlf.params->barkTexturePath, "img\\bark256.jpg");  // no CR kept
    EXPECT_STREQ(crlf.params->leafTexturePath, "img\\leaf256.jpg");
    EXPECT_EQ(crlf.params->treeAge, 1000);
    // The float literal matters: 0.01f and the double 0.01 are different values, and the
    // comparison is exact.
    EXPECT_EQ(crlf.params->strandThickness, 0.01f);
    EXPECT_TRUE(crlf.params->showLeaves);
    ASSERT_EQ(crlf.curves[2].gravelius.size(), 3u);
    EXPECT_EQ(crlf.curves[2].gravelius[1], (CurvePoint{0.5, 0.045}));

    expectSameDesign(crlf, load(designText(tokens, "\n", "\n")));
    expectSameDesign(crlf, load(designText(tokens, " ", "\n")));       // one line of tokens
    expectSameDesign(crlf, load(designText(tokens, " \t \r\n\r\n ", "\r\n")));
    std::string noFinalLineEnd = designText(tokens, " ", "\n");
    noFinalLineEnd.pop_back();
    expectSameDesign(crlf, load(noFinalLineEnd));

    // The defaults themselves, as the model sets them.
    Loaded defaults;
    std::memset(defaults.params.get(), 0, sizeof(TreeParams));
    // No file is read here, so the loop below shows that the token list and the model agree on the
    // default curves.
    setDefaultDesign(*defaults.params, defaults.curves);
    for (int q = 0; q < kDesignQuantityCount; ++q) {
        EXPECT_EQ(crlf.curves[q].gravelius, defaults.curves[q].gravelius) << q;
        EXPECT_EQ(crlf.curves[q].weibull, defaults.curves[q].weibull) << q;
    }
}

TEST(ParameterRead, NumbersInEveryFormTheFormatAllows) {
    std::vector<std::string> tokens = defaultDesignTokens();
    tokens[0] = "-2147483648";   // tree age: the smallest 32-bit integer
    tokens[1] = "5.00000e+0000";  // any number of exponent digits
    tokens[3] = "+8.5E1";
    tokens[4] = ".3";
    tokens[8] = "15e-1";
    tokens[12] = "5.";
    const Loaded loaded = load(designText(tokens));
    ASSERT_TRUE(loaded.ok) << loaded.error;
    // Written as a difference because 2147483648 does not fit an int, and the minus sign would
    // only be applied to it afterwards.
    EXPECT_EQ(loaded.params->treeAge, -2147483647 - 1);
    EXPECT_EQ(loaded.params->trunkHeight, 5.0);
    EXPECT_EQ(loaded.params->phyllotaxisAngle, 85.0);
    EXPECT_EQ(loaded.params->gravicentralism, 0.3);
    EXPECT_EQ(loaded.params->windSpeed, 1.5);
    // Token 12 is the first point's y, after the point count at 10 and the x at 11. The value 5
    // also shows that the reader does not hold y to the range 0 to 1.
    EXPECT_EQ(loaded.curves[0].gravelius[0].y, 5.0);
}

TEST(ParameterRead, PathsUpTo259CharactersFit) {
    // With its closing NUL this path takes 260 bytes. One character more is refused, as the "long
    // bark path" case shows.
    const std::string longest(259, 'p');
    // A path runs to the end of its line: inner double spaces and the trailing tab are kept, and
    // only the line end is taken off.
    const Loaded loaded = load(designText(defaultDesignTokens(), " ", "\r\n", longest, "leaf with  spaces\t"));
    ASSERT_TRUE(loaded.ok) << loaded.error;
    EXPECT_EQ(std::string(loaded.params->barkTexturePath), longest);
    EXPECT_STREQ(loaded.params->leafTexturePath, "leaf with  spaces\t");
}

// Each broken file is refused whole: the design stays as it was, byte for
// byte, and the message says where and what.
TEST(ParameterRead, MalformedFilesChangeNothing) {
    using Tokens = std::vector<std::string>;
    auto with = [](std::size_t index, const char* token) {
        Tokens t = defaultDesignTokens();
        t[index] = token;
        return designText(t);
    };
    // The full design has 72 tokens, 0 to 71. So cut(71) loses just the last y, and cut(10) stops
    // right before the first point count.
    auto cut = [](std::size_t count) {
        Tokens t = defaultDesignTokens();
        t.resize(count);
        return designText(t);
    };
    struct Case {
        const char* name;
        // A std::string because some cases hold a NUL, where a C string would end. Their lengths
        // are passed explicitly for the same reason.
        std::string text;
        // Only a part of the message, searched for anywhere in it.
        const char* says;
    };
    // Tokens 0 to 9 are single values, 10 is the first point count, 11 to 14 are the x and y of
    // its two points, and 15 is the next count. Token 33 is the middle x of a curve with three
    // points: -0.1 lies before the first x of 0, while 1.5 makes the last x of 1 the step back.
    // Token 67 is the last count; raised from 2 to 5, it makes the reader run out of tokens at
    // point 3.
    const Case cases[] = {
        {"empty file", "", "bark texture path"},
        {"paths only", "a.jpg\nb.jpg\n", "ends where the tree age"},
        {"word for the tree age", with(0, "old"), "line 3: expected the tree age (a whole number), found \"old\""},
        {"decimal comma", with(1, "5,5"), "trunk height"},
        {"real for an integer", with(7, "5.0"), "leaf density"},
        {"tree age beyond 32 bits", with(0, "2147483648"), "tree age"},
        {"leaf switch 2", with(5, "2"), "leaf display switch must be 0 or 1"},
        {"infinity", with(2, "inf"), "branch thickness"},
        {"not a number", with(12, "nan"), "y of point 1 of the Gravelius curve for strands"},
        {"overflowing real", with(8, "1e999"), "wind speed"},
        {"leaf size too large for its float", with(6, "1e300"), "leaf size is out of range"},
        {"exponent without digits", with(4, "3e"), "gravicentralism"},
        {"count of one", with(10, "1"), "Gravelius curve for strands has a point count of 1; a curve has 2 to 10000 points"},
        {"count of zero", with(15, "0"), "Weibull curve for strands has a point count of 0"},
        {"negative count", with(20, "-4"), "point count of -4"},
        {"count beyond the bound", with(10, "10001"), "point count of 10001"},
        {"count beyond 32 bits", with(10, "99999999999"), "number of points"},
        {"count larger than the points", with(67, "5"), "ends where the x of point 3 of the Weibull curve for gravimorphism"},
        {"curve not starting at 0", with(11, "0.1"), "must start at x = 0"},
        {"curve not ending at 1", with(13, "0.9"), "must end at x = 1"},
        {"x going back", with(33, "-0.1"), "length minimum go back in x"},
        {"x beyond 1 in the middle", with(33, "1.5"), "go back in x"},
        {"missing last point", cut(71), "ends where the y of point 2 of the Weibull curve for gravimorphism"},
        {"missing curves", cut(10), "ends where the number of points of the Gravelius curve for strands"},
        {"long bark path", designText(defaultDesignTokens(), " ", "\n", std::string(260, 'b')),
         "line 1: the bark texture path is 260 characters long"},
        {"long leaf path", designText(defaultDesignTokens(), " ", "\r\n", "b", std::string(300, 'l')),
         "line 2: the leaf texture path is 300 characters long"},
        {"NUL in the bark path", designText(defaultDesignTokens(), " ", "\n", std::string("img\\bark\0" "256.jpg", 16)),
         "line 1: the bark texture path holds a NUL byte at character 9: \"img\\bark\\x00256.jpg\""},
        {"NUL ending the leaf path", designText(defaultDesignTokens(), " ", "\r\n", "b", std::string("leaf.png\0", 9)),
         "line 2: the leaf texture path holds a NUL byte at character 9"},
        {"terminal controls in a token", with(0, "\x1b]0;owned\x07\xff"),
         "found \"\\x1b]0;owned\\x07\\xff\""},
        {"text after the last curve", designText(defaultDesignTokens()) + "\r\n\r\n 0.5 trailing\r\n",
         "text after the end of the design, found \"0.5\""},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto params = std::make_unique<TreeParams>();
        std::memset(params.get(), 0, sizeof(TreeParams));
        CurvePairs curves;
        setDefaultDesign(*params, curves);
        params->treeAge = 77;  // not the file's value
        // The files carry the default curves, which equal the ones set above, so a reader that
        // stored curves before failing would go unnoticed without one that differs.
        curves[4].weibull = {{0, 0.7}, {0.3, 0.2}, {1, 0.9}};
        auto paramsBefore = std::make_unique<TreeParams>(*params);
        const CurvePairs curvesBefore = curves;

        std::istringstream in(c.text);
        std::string error;
        EXPECT_FALSE(readParameters(in, *params, curves, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // Any field written before the error was found shows here, even if the message is right.
        EXPECT_EQ(std::memcmp(params.get(), paramsBefore.get(), sizeof(TreeParams)), 0);
        for (int q = 0; q < kDesignQuantityCount; ++q) {
            EXPECT_EQ(curves[q].gravelius, curvesBefore[q].gravelius) << q;
            EXPECT_EQ(curves[q].weibull, curvesBefore[q].weibull) << q;
        }
    }
}

TEST(ParameterRead, ErrorLineCountsBothKindsOfLineEnd) {
    std::vector<std::string> tokens = defaultDesignTokens();
    tokens[33] = "x";  // the middle point of the length minimum curve, on line 17
    for (const char* lineEnd : {"\n", "\r\n"}) {
        const Loaded loaded = load(designText(tokens, lineEnd, lineEnd));
        EXPECT_FALSE(loaded.ok);
        EXPECT_EQ(loaded.error.rfind("line 36: ", 0), 0u) << loaded.error;
    }
}

TEST(ParameterRead, OversizedInputIsRefusedWithoutReadingItAll) {
    // Sixteen MiB of padding after a valid design: far beyond any real file.
    std::string text = designText(defaultDesignTokens());
    // The padding alone is 16777217 bytes, one past 16 MiB, so the limit is passed however long
    // the design is. Spaces carry no meaning to the reader, which leaves the size as the only
    // ground for refusal.
    text += std::string((16u << 20) + 1, ' ');
    const Loaded loaded = load(text);
    EXPECT_FALSE(loaded.ok);
    EXPECT_NE(loaded.error.find("larger than 16 MiB"), std::string::npos) << loaded.error;
}

}  // namespace
}  // namespace fernwick
