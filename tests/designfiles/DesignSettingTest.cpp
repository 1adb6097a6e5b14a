/*
 * Checks that a "name=value" text changes exactly one scalar of a design, or nothing when it is
 * refused. The measure is the written form: head() writes the design with writeParameters and
 * returns its ten scalars as text, taken before and after a setting. The names from
 * designSettingNames() must therefore come in the order in which the file stores the fields.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>

#include "designfiles/DesignSetting.h"
#include "designfiles/ParameterFile.h"
#include "model/DefaultParameters.h"

namespace fernwick {
namespace {

struct Design {
    std::unique_ptr<TreeParams> params = std::make_unique<TreeParams>();
    CurvePairs curves;
    Design() { setDefaultDesign(*params, curves); }

    // The written file's ten scalars, after its two paths.
    std::vector<std::string> head() const {
        std::ostringstream out;
        std::string error;
        EXPECT_TRUE(writeParameters(out, *params, curves, &error)) << error;
        std::istringstream in(out.str());
        std::vector<std::string> items;
        std::string line;
        // The paths are skipped as whole lines, since a path may contain blanks; the scalars after
        // them are read as tokens.
        for (int i = 0; i < 2; ++i) std::getline(in, line);
        std::string token;
        // Stops early if the file has fewer scalars, so a comparison then fails on the length.
        for (int i = 0; i < 10 && in >> token; ++i) items.push_back(token);
        return items;
    }
};

// Each name sets the field the file stores at its place, and only that one.
TEST(DesignSetting, EachNameSetsItsOwnFieldOfTheFile) {
    const std::vector<std::string> names = designSettingNames();
    ASSERT_EQ(names.size(), 10u);
    const std::vector<std::string> before = Design().head();
    for (std::size_t i = 0; i < names.size(); ++i) {
        Design d;
        // showLeaves takes only 0 or 1. For the others, 7 is written back as "7" whether the field
        // is whole or decimal, so one text serves as input and as expected output.
        const std::string value = names[i] == "showLeaves" ? "0" : "7";
        std::string error;
        ASSERT_TRUE(applyDesignSetting(*d.params, names[i] + "=" + value, &error)) << names[i] << ": " << error;
        std::vector<std::string> want = before;
        want[i] = value;
        EXPECT_EQ(d.head(), want) << names[i];
    }
}

TEST(DesignSetting, BadSettingsAreRefusedAndChangeNothing) {
    // 2147483648 is one more than a 32-bit int holds. 1e39 fits a double but not a float, whose
    // largest value is about 3.4e38, and 1e999 fits neither.
    const char* const bad[] = {
        "treeAge",             // no '='
        "treeage=5",           // names are case-sensitive
        "=5",
        "appliedParams=1",
        "treeAge=1.5",         // the reader's number rules
        "treeAge= 5",
        "treeAge=",
        "treeAge=2147483648",
        "leafDensity=0x10",
        "trunkHeight=nan",
        "trunkHeight=1e999",
        "trunkHeight=1,5",
        "leafSize=1e39",       // past a float
        "showLeaves=2",
        "showLeaves=true",
        "barkTexturePath=x.png",  // not a scalar
    };
    for (const char* setting : bad) {
        Design d;
        const std::vector<std::string> before = d.head();
        std::string error;
        EXPECT_FALSE(applyDesignSetting(*d.params, setting, &error)) << setting;
        EXPECT_FALSE(error.empty()) << setting;
        // All ten scalars are compared, so a refused setting may not touch another field either.
        EXPECT_EQ(d.head(), before) << setting;
    }
    Design d;
    std::string error;
    EXPECT_TRUE(applyDesignSetting(*d.params, "trunkHeight=-2.5e+1", &error)) << error;
    // Signs and exponents are allowed here, and -25 is exact in binary, so plain equality holds.
    EXPECT_EQ(d.params->trunkHeight, -25.0);
}

TEST(DesignSetting, AnUnknownNameListsTheKnownOnes) {
    Design d;
    std::string error;
    EXPECT_FALSE(applyDesignSetting(*d.params, "age=5", &error));
    EXPECT_NE(error.find("\"age\""), std::string::npos) << error;
    EXPECT_NE(error.find("treeAge"), std::string::npos) << error;
}

// What the user typed comes back quoted, so a terminal never receives its control characters.
TEST(DesignSetting, ErrorsQuoteWhatWasTypedWithControlCharactersEscaped) {
    // The escape character stands in the value, in the name, and in a text with no equals sign, so
    // each of these ways to fail has to escape it.
    for (const std::string setting : {"treeAge=\x1b[31m", "\x1b]0;x\x07=1", "\x1b[2J"}) {
        Design d;
        std::string error;
        EXPECT_FALSE(applyDesignSetting(*d.params, setting, &error));
        EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
        // Looks for a quote followed by the four visible characters \x1b. In the first case this
        // means that the value is quoted by itself, without "treeAge=" before it.
        EXPECT_NE(error.find("\"\\x1b"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace fernwick
