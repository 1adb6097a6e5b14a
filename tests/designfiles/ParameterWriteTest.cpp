/*
 * Tests the writing of design files, and that what is written reads back. The expected default
 * file is spelled out by hand, so a change in layout, digits or line ends shows up directly. Other
 * tests send a design through writeParameters and readParameters and compare the two blocks, which
 * works because they start from zeroParams and have their tables built from the curves. The last
 * two switch the process-wide locale and must put it back before anything can end the test early.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>

#include "ParamsFixture.h"
#include "DesignText.h"
#include "designfiles/NumberText.h"
#include "designfiles/ParameterFile.h"
#include "model/DefaultParameters.h"
#include "model/DistributionTables.h"

namespace fernwick {
namespace {

// Uses EXPECT, not ASSERT, because an ASSERT cannot return from a function that gives back a
// value. After a failure the caller still gets whatever reached the stream.
std::string written(const TreeParams& params, const CurvePairs& curves) {
    std::ostringstream out;
    std::string error;
    EXPECT_TRUE(writeParameters(out, params, curves, &error)) << error;
    return out.str();
}

// The file a save right after the defaults gives, line by line.
std::string expectedDefaultsFile() {
    // Two entries for each of the six quantities, Gravelius then Weibull, so entry 4 is the
    // Gravelius curve of quantity 2. A null third point marks a curve of two points.
    const char* curves[12][3] = {
        {"0\t0.5", "1\t0.8", nullptr},   {"0\t0.5", "1\t0.5", nullptr},  {"0\t0.25", "1\t0.25", nullptr},
        {"0\t0.5", "1\t0.5", nullptr},   {"0\t0.1", "0.5\t0.045", "1\t0.1"}, {"0\t0.5", "1\t0.5", nullptr},
        {"0\t0.1", "1\t0.1", nullptr},   {"0\t0.5", "1\t0.5", nullptr},  {"0\t0.1", "1\t0.1", nullptr},
        {"0\t0.5", "1\t0.5", nullptr},   {"0\t0.5", "1\t0.5", nullptr},  {"0\t0.5", "1\t0.5", nullptr},
    };
    // This text stops after a tab, not a line end: the count of the first curve still belongs to
    // the third line.
    std::string text = "img\\bark256.jpg\r\nimg\\leaf256.jpg\r\n1000\t5\t0.01\t85\t0.3\t1\t0.1\t5\t1.5\t0\t";
    for (auto& curve : curves) {
        text += curve[2] ? "3\t\r\n" : "2\t\r\n";
        for (const char* point : curve)
            if (point) text += std::string(point) + "\r\n";
        // An empty line closes each curve, the last one included.
        text += "\r\n";
    }
    return text;
}

TEST(ParameterWrite, DefaultsGiveTheFixedFile) {
    auto params = zeroParams();
    CurvePairs curves;
    setDefaultDesign(*params, curves);
    const std::string text = written(*params, curves);
    EXPECT_EQ(text, expectedDefaultsFile());

    std::size_t lines = 0;
    // Stepping by 2 moves past the CRLF just found; without it the same one would be found
    // forever.
    for (std::size_t i = 0; (i = text.find("\r\n", i)) != std::string::npos; i += 2) ++lines;
    // Two path lines, eleven curves of four lines (count, two points, empty line) and one curve of
    // five: 2 + 44 + 5 = 51. The single values share the first count's line.
    EXPECT_EQ(lines, 51u);
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);  // no bare LF anywhere
}

TEST(ParameterWrite, RealsUseSixDigitsAndThreeExponentDigits) {
    struct Case {
        double value;
        const char* text;
    };
    // Six significant digits, with an exponent only when it is below -4 or at least 6: 0.0001
    // stays plain while 0.00001 becomes 1e-005. Rounding comes before that choice, so 999999.5
    // turns into 1e+006. The float 0.01f is slightly off as a double, and six digits hide that.
    const Case cases[] = {
        {5.0, "5"},
        {0.045, "0.045"},
        {1.0 / 3.0, "0.333333"},
        {123456789.0, "1.23457e+008"},
        {0.00001, "1e-005"},
        {0.0001, "0.0001"},
        {123456.0, "123456"},
        {999999.5, "1e+006"},
        {1234567.0, "1.23457e+006"},
        {-2.5, "-2.5"},
        {-0.000012345, "-1.2345e-005"},
        {1e-300, "1e-300"},
        {1e300, "1e+300"},
        {0.0, "0"},
        {0.1234567, "0.123457"},
        {static_cast<double>(0.01f), "0.01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatReal(c.value), c.text);
        // The value read back may differ from the original, but it must print the same. 123456789
        // is written as 1.23457e+008, reads as 123457000 and gives 1.23457e+008 again.
        double back = 0;
        ASSERT_TRUE(parseReal(c.text, back));
        EXPECT_EQ(formatReal(back), c.text);  // stable once written
    }
}

TEST(ParameterWrite, ValueTheFormatCannotCarryWritesNothing) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing. Each one
        // puts the bad value in a single place and leaves the rest of the design valid.
        void (*spoil)(TreeParams&, CurvePairs&, double);
        const char* named;
    };
    const Case cases[] = {
        {"trunk height", [](TreeParams& p, CurvePairs&, double v) { p.trunkHeight = v; }, "trunk height"},
        {"leaf size", [](TreeParams& p, CurvePairs&, double v) { p.leafSize = static_cast<float>(v); }, "leaf size"},
        {"wind speed", [](TreeParams& p, CurvePairs&, double v) { p.windSpeed = v; }, "wind speed"},
        {"curve y", [](TreeParams&, CurvePairs& c, double v) { c[5].weibull[1].y = v; }, "gravimorphism"},
        {"curve x", [](TreeParams&, CurvePairs& c, double v) { c[2].gravelius[1].x = v; }, "length minimum"},
    };
    for (const Case& c : cases) {
        for (double bad : {inf, -inf, nan}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(bad));
            auto params = zeroParams();
            CurvePairs curves;
            setDefaultDesign(*params, curves);
            c.spoil(*params, curves, bad);
            std::ostringstream out;
            std::string error;
            EXPECT_FALSE(writeParameters(out, *params, curves, &error));
            // Nothing may reach the stream, not even the part before the bad value. The curve y
            // case is the strict one: it sits in the last curve, behind everything else in the
            // file.
            EXPECT_TRUE(out.str().empty());
            EXPECT_NE(error.find(c.named), std::string::npos) << error;
        }
    }
}

TEST(ParameterWrite, PathWithLineBreakIsRefused) {
    // A path ends at its LF, so one inside the name would push the rest of it into the next line,
    // where the first token is expected. A CR before the LF makes no difference.
    for (const char* path : {"leaf\nbark.png", "leaf.png\n", "\n", "leaf\r\nbark.png"}) {
        SCOPED_TRACE(path);
        auto params = zeroParams();
        CurvePairs curves;
        setDefaultDesign(*params, curves);
        setPath(params->leafTexturePath, path);
        std::ostringstream out;
        std::string error;
        EXPECT_FALSE(writeParameters(out, *params, curves, &error));
        EXPECT_TRUE(out.str().empty());
        EXPECT_NE(error.find("leaf texture path"), std::string::npos) << error;
    }
}

// The reader keeps a CR that is not the one before the LF, so any design it
// accepted must save, and come back with the very same paths.
TEST(ParameterWrite, PathWithCarriageReturnSavesAndReadsBack) {
    for (const char* path : {"leaf\rbark.png", "leaf.png\r", "\rleaf.png", "\r", "\r\r", "a\r\rb\r"}) {
        // PrintToString shows the CR as an escape, so the failure trace stays readable.
        SCOPED_TRACE(::testing::PrintToString(std::string(path)));
        auto params = zeroParams();
        CurvePairs curves;
        setDefaultDesign(*params, curves);
        setPath(params->barkTexturePath, path);
        setPath(params->leafTexturePath, path);
        // The writer adds its CRLF after the path's own CR: "leaf.png\r" goes out as
        // "leaf.png\r\r\n". The reader drops only the CR next to the LF, which leaves the original
        // name.
        const std::string text = written(*params, curves);

        auto loaded = zeroParams();
        CurvePairs loadedCurves;
        std::istringstream in(text);
        std::string error;
        ASSERT_TRUE(readParameters(in, *loaded, loadedCurves, &error)) << error;
        EXPECT_EQ(std::string(loaded->barkTexturePath), path);
        EXPECT_EQ(std::string(loaded->leafTexturePath), path);
        EXPECT_EQ(loaded->treeAge, 1000);
        // Writing the loaded design again must give the same text, so repeated saves neither gain
        // nor lose a CR.
        EXPECT_EQ(written(*loaded, loadedCurves), text);
    }
}

TEST(ParameterWrite, SaveThenLoadGivesTheSameDesign) {
    // Shared by both passes: the edits of the second are made on top of the defaults.
    auto saved = zeroParams();
    CurvePairs curves;
    setDefaultDesign(*saved, curves);

    for (bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "edited" : "defaults");
        if (edited) {
            // Values exact in six digits come back exactly; 0.1234567 as 0.123457.
            saved->treeAge = -17;
            saved->trunkHeight = 123456789.0;
            saved->showLeaves = false;
            saved->leafType = 3;
            saved->windSpeed = 1e-5;
            // setPath keeps stale bytes after the terminator; the reader does not.
            std::memset(saved->barkTexturePath, 0, kPathCapacity);
            std::memset(saved->leafTexturePath, 0, kPathCapacity);
            setPath(saved->barkTexturePath, "C:\\trees\\my bark.png");
            setPath(saved->leafTexturePath, "");
            // Two points share x = 0.25, which is allowed: x may stand still but not go back. The
            // y values have no such rule, so a negative and a tiny one are included.
            curves[1].weibull = {{0, 0.1234567}, {0.25, 2}, {0.25, -3}, {1, 1e-300}};
            // The tables are computed from the curves and lie inside the compared block. They must
            // be rebuilt after a curve edit, or they would still describe the old curve.
            buildAllTables(*saved, curves);
        }
        const std::string text = written(*saved, curves);
        auto loaded = zeroParams();
        CurvePairs loadedCurves;
        std::istringstream in(text);
        std::string error;
        ASSERT_TRUE(readParameters(in, *loaded, loadedCurves, &error)) << error;
        buildAllTables(*loaded, loadedCurves);

        if (edited) {
            // Six digits turn 123456789 into 1.23457e+008, which is 123457000.
            EXPECT_EQ(loaded->trunkHeight, 123457000.0);
            EXPECT_EQ(loadedCurves[1].weibull[0].y, 0.123457);
            // Put back the two values that lost digits; then all must match.
            loaded->trunkHeight = saved->trunkHeight;
            loadedCurves[1].weibull[0].y = 0.1234567;
            // The corrected point changes its table too, so the tables are built once more before
            // the memcmp.
            buildAllTables(*loaded, loadedCurves);
        }
        EXPECT_EQ(std::memcmp(loaded.get(), saved.get(), sizeof(TreeParams)), 0);
        for (int q = 0; q < kDesignQuantityCount; ++q) {
            EXPECT_EQ(loadedCurves[q].gravelius, curves[q].gravelius) << q;
            EXPECT_EQ(loadedCurves[q].weibull, curves[q].weibull) << q;
        }
    }
}

// A numpunct that writes and reads ',' as the decimal point, as a German
// locale does; the file format must not follow it.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds a byte of value 3, not the character '3': groups of three digits, so a
    // stream using this facet would write 1234567 as 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

TEST(ParameterWrite, ProcessLocaleChangesNeitherWritingNorReading) {
    auto params = zeroParams();
    CurvePairs curves;
    setDefaultDesign(*params, curves);
    // This value needs a decimal point and the tree age below has seven digits, so both the comma
    // and the grouping would show if the writer followed the locale.
    curves[0].gravelius[1].y = 1234.5678;
    params->treeAge = 1234567;
    const std::string before = written(*params, curves);

    // The new locale owns the facet and deletes it, hence no delete here. Streams take the global
    // locale when they are constructed, so those made from here on, in written and in this test,
    // carry the comma.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    const std::string during = written(*params, curves);
    auto loaded = zeroParams();
    CurvePairs loadedCurves;
    std::istringstream in(before);
    std::string error;
    const bool read = readParameters(in, *loaded, loadedCurves, &error);
    // Restored before the first ASSERT, which could otherwise leave the test with the comma locale
    // still set for the tests that follow.
    std::locale::global(previous);

    EXPECT_EQ(during, before);
    EXPECT_NE(before.find("1234.57"), std::string::npos);
    EXPECT_NE(before.find("1234567\t"), std::string::npos);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(loadedCurves[0].gravelius[1].y, 1234.57);
    EXPECT_EQ(loaded->treeAge, 1234567);
    EXPECT_EQ(loaded->trunkHeight, 5.0);
}

// The same with a real German locale, for the C library and the streams.
TEST(ParameterWrite, GermanLocaleChangesNeitherWritingNorReading) {
    // The same locale goes by different names on different systems. setlocale returns null for an
    // unknown name and then changes nothing.
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE"};
    const char* german = nullptr;
    for (const char* name : names) {
        if (std::setlocale(LC_NUMERIC, name)) {
            german = name;
            break;
        }
    }
    if (!german) GTEST_SKIP() << "no German locale installed";
    // The search above has already switched the number format. It goes back to "C" so that the
    // reference text is written without the German one.
    std::setlocale(LC_NUMERIC, "C");

    auto params = zeroParams();
    CurvePairs curves;
    setDefaultDesign(*params, curves);
    curves[5].weibull[0].y = 0.0625;
    const std::string before = written(*params, curves);

    const std::locale previous = std::locale::global(std::locale(german));
    std::setlocale(LC_ALL, german);
    char probe[16];
    // snprintf follows the C locale. The result is only stored here and checked after the locale
    // is restored.
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    const std::string during = written(*params, curves);
    auto loaded = zeroParams();
    CurvePairs loadedCurves;
    std::istringstream in(before);
    const bool read = readParameters(in, *loaded, loadedCurves, nullptr);
    // Both the C++ and the C locale go back before any check, so a failure cannot carry the German
    // one into later tests.
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");

    EXPECT_STREQ(probe, "0,5");  // the locale really is in force
    EXPECT_EQ(during, before);
    ASSERT_TRUE(read);
    EXPECT_EQ(loadedCurves[5].weibull[0].y, 0.0625);
    EXPECT_EQ(loaded->trunkHeight, 5.0);
}

}  // namespace
}  // namespace fernwick
