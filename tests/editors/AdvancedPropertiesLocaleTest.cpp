#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <locale>
#include <memory>
#include <string>

#include "ParamsFixture.h"
#include "editors/AdvancedPropertiesState.h"
#include "model/DefaultParameters.h"

namespace fernwick {
namespace {

// Runs with the whole process in a locale whose decimal separator is a comma,
// as a desktop session in many countries does.
class AdvancedPropertiesLocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedC = std::setlocale(LC_ALL, nullptr);
        savedCpp = std::locale();
        const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"};
        for (const char* name : names) {
            if (std::setlocale(LC_ALL, name) != nullptr) {
                std::locale::global(std::locale(name));
                break;
            }
        }
        // The locales come from the locales-all package of the set-up script.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "no comma-decimal locale installed";
    }
    void TearDown() override {
        std::locale::global(savedCpp);
        std::setlocale(LC_ALL, savedC.c_str());
    }

    std::string savedC;
    std::locale savedCpp;
};

TEST_F(AdvancedPropertiesLocaleTest, BoxesAreWrittenAndReadWithADecimalPoint) {
    auto params = defaultParams();
    int redraws = 0;
    AdvancedPropertiesState state(*params, [&redraws] { ++redraws; });
    state.initialize();

    const int height = static_cast<int>(AdvancedRow::TrunkHeight);
    const int thickness = static_cast<int>(AdvancedRow::StrandThickness);
    const int age = static_cast<int>(AdvancedRow::TreeAge);
    EXPECT_EQ(state.valueText(height), "5.000000");
    EXPECT_EQ(state.valueText(thickness), "0.010000");
    EXPECT_EQ(state.valueText(age), "1000");

    state.moveSlider(height, 250);
    EXPECT_EQ(state.valueText(height), "2.5");
    EXPECT_EQ(params->trunkHeight, 2.5);

    state.changeMaximumText(thickness, "0.02");
    state.moveSlider(thickness, 125);
    EXPECT_EQ(state.valueText(thickness), "0.0025");
    EXPECT_EQ(params->strandThickness, 0.0025f);

    // A comma ends the number, as it does in every other locale.
    state.changeValueText(height, "3,75");
    EXPECT_EQ(params->trunkHeight, 3.0);
    state.changeValueText(height, "3.75");
    EXPECT_EQ(params->trunkHeight, 3.75);

    state.changeMaximumText(age, "1.5e7");
    state.moveSlider(age, 1000);
    EXPECT_EQ(params->treeAge, 15000000);
}

}  // namespace
}  // namespace fernwick
