/*
 * Tests the logic behind the advanced properties dialog without a window. Slider moves and typed
 * texts go to an AdvancedPropertiesState, which works on a TreeParams block and reports each
 * redraw through a callback. With auto proof on, a change reaches the block at once; with it off,
 * the change stays pending until apply, ok or a new click on auto proof. The tests therefore watch
 * three things together: the text in the box, the value in the block and the number of redraws.
 * initialize must come first, since changes made before it are ignored.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "ParamsFixture.h"
#include "editors/AdvancedPropertiesState.h"
#include "model/DefaultParameters.h"

namespace fernwick {
namespace {

// The state addresses its rows by plain int, and AdvancedRow does not convert to one by itself.
constexpr int kAge = static_cast<int>(AdvancedRow::TreeAge);
constexpr int kHeight = static_cast<int>(AdvancedRow::TrunkHeight);
constexpr int kThickness = static_cast<int>(AdvancedRow::StrandThickness);
constexpr int kLeafType = static_cast<int>(AdvancedRow::LeafType);
constexpr int kLeafSize = static_cast<int>(AdvancedRow::LeafSize);
constexpr int kWind = static_cast<int>(AdvancedRow::WindSpeed);

// The dialog opened on the default design, as the menu command opens it.
class AdvancedPropertiesStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        params = defaultParams();
        // Taken before the state exists, so it is the design as it was before the dialog could
        // touch it.
        opening = copyOf(*params);
        state = std::make_unique<AdvancedPropertiesState>(*params, [this] { ++redraws; });
        state->initialize();
    }

    // Byte for byte, so a change in a path, a table or a value without a row would be noticed too.
    bool targetAsOpened() const { return std::memcmp(params.get(), opening.get(), sizeof(TreeParams)) == 0; }

    std::unique_ptr<TreeParams> params;
    std::unique_ptr<TreeParams> opening;
    std::unique_ptr<AdvancedPropertiesState> state;
    int redraws = 0;
};

TEST_F(AdvancedPropertiesStateTest, OpensWithTheDesignTextsDefaultMaximaAndThumbs) {
    struct Row {
        const char* text;
        const char* maximum;
        int thumb;
    };
    // The thumb is value / maximum * 1000, cut to a whole number and not rounded: 85 / 90 gives
    // 944.4, so 944. The thickness shows 499 instead of 500 because 0.01f lies just below 0.01.
    // Real values open with six decimals, integers with none.
    const Row rows[kAdvancedRowCount] = {
        {"1000", "10000", 100},    {"5.000000", "10", 500}, {"0.010000", "0.02", 499},
        {"0.300000", "1", 300},    {"85.000000", "90", 944}, {"0", "4", 0},
        {"5", "50", 100},          {"0.100000", "0.5", 200}, {"1.500000", "10", 150},
    };
    for (int row = 0; row < kAdvancedRowCount; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(state->valueText(row), rows[row].text);
        EXPECT_EQ(state->maximumText(row), rows[row].maximum);
        EXPECT_EQ(state->thumbPosition(row), rows[row].thumb);
    }
    EXPECT_FALSE(state->pending);
    EXPECT_TRUE(state->autoProof);
    EXPECT_TRUE(state->untouched);
    EXPECT_FALSE(state->initializing);
    EXPECT_EQ(redraws, 0);
    EXPECT_TRUE(targetAsOpened());
}

TEST(AdvancedPropertiesThumbs, ValuesOutsideTheSliderRangeStopAtItsEnds) {
    // No dialog is involved here: advancedRowThumb works from the block and the default maxima
    // alone.
    TreeParams p;
    std::memset(&p, 0, sizeof(p));
    p.treeAge = 2000000;
    p.trunkHeight = -3.0;
    p.gravicentralism = std::nan("");
    p.phyllotaxisAngle = 1e300;
    p.windSpeed = 9.999;
    // The limits have to be applied before the conversion to int, which is undefined for values
    // such as 1e300 or NaN. Inside the range the fraction is cut: 9.999 of 10 gives 999.9, so 999.
    EXPECT_EQ(advancedRowThumb(p, kAge), 1000);
    EXPECT_EQ(advancedRowThumb(p, kHeight), 0);
    EXPECT_EQ(advancedRowThumb(p, static_cast<int>(AdvancedRow::Gravicentralism)), 0);
    EXPECT_EQ(advancedRowThumb(p, static_cast<int>(AdvancedRow::PhyllotaxisAngle)), 1000);
    EXPECT_EQ(advancedRowThumb(p, kWind), 999);
}

TEST_F(AdvancedPropertiesStateTest, SliderWritesPositionTimesMaximumAndAutoProofStoresIt) {
    // 250 / 1000 of the maximum 10 is 2.5. Auto proof is on from the start, so the move is stored
    // and redrawn without an apply.
    state->moveSlider(kHeight, 250);
    EXPECT_EQ(state->valueText(kHeight), "2.5");
    EXPECT_EQ(params->trunkHeight, 2.5);
    EXPECT_EQ(redraws, 1);
    EXPECT_FALSE(state->pending);

    // A new maximum only scales later moves: it neither moves nor writes.
    state->changeMaximumText(kAge, "20000");
    EXPECT_EQ(state->valueText(kAge), "1000");
    EXPECT_EQ(params->treeAge, 1000);
    EXPECT_EQ(redraws, 1);
    // 500 / 1000 of the new maximum 20000 gives 10000; with the default maximum it would be 5000.
    state->moveSlider(kAge, 500);
    EXPECT_EQ(state->valueText(kAge), "10000");
    EXPECT_EQ(params->treeAge, 10000);

    state->moveSlider(kLeafSize, 333);
    EXPECT_EQ(state->valueText(kLeafSize), "0.1665");
    EXPECT_EQ(params->leafSize, 0.1665f);
    // Three moves, three redraws: the edit of the maximum adds none.
    EXPECT_EQ(redraws, 3);
}

TEST_F(AdvancedPropertiesStateTest, MaximumEditsAloneLeaveTheDialogUntouched) {
    // A maximum belongs to the dialog and not to the design, so changing it leaves nothing to
    // store, and Cancel has nothing to undo.
    state->changeMaximumText(kWind, "100");
    EXPECT_FALSE(state->pending);
    EXPECT_TRUE(state->untouched);
    EXPECT_EQ(state->cancel(), AdvancedPropertiesState::kClosedByCancel);
    EXPECT_EQ(redraws, 0);
}

TEST_F(AdvancedPropertiesStateTest, SliderTextsReadBackAsTheirValues) {
    // The nine default maxima, then two less even ones. All are tried on the wind speed, a double,
    // so no rounding to float blurs the comparison.
    const char* maxima[] = {"10000", "10", "0.02", "1", "90", "4", "50", "0.5", "10", "123.456", "7e-5"};
    for (const char* maximum : maxima) {
        state->changeMaximumText(kWind, maximum);
        const double m = std::strtod(maximum, nullptr);
        for (int p = 0; p <= 1000; p += 7) {
            state->moveSlider(kWind, p);
            const double expected = p * m * 0.001;
            // The text has to carry more digits than the six of a design file to stay within one
            // part in 1e9. At position 0 the tolerance is 0 as well, so the stored value must be
            // exactly 0.
            EXPECT_NEAR(params->windSpeed, expected, std::fabs(expected) * 1e-9)
                << maximum << " at " << p << " wrote " << state->valueText(kWind);
        }
    }
}

TEST_F(AdvancedPropertiesStateTest, IntegerRowSliderTextsReadBackAsTheWholePart) {
    struct Case {
        const char* maximum;
        int position;
        const char* text;
        int stored;
    };
    // Tiny and huge values would come out with an exponent, which an
    // integer row would read as its leading digit.
    const Case cases[] = {
        {"50", 333, "16.65", 16},
        {"0.05", 1, "0", 0},
        {"-0.05", 1, "0", 0},
        {"1e12", 1000, "2147483647", INT_MAX},
        {"-1e12", 1000, "-2147483648", INT_MIN},
        {"2e9", 1000, "2000000000", 2000000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximum);
        state->changeMaximumText(kLeafType, c.maximum);
        // 333 of 1000 with maximum 50 gives 16.65: the box shows the fraction, the design gets 16.
        // With maximum 0.05, position 1 gives 0.00005; printed as 5e-05 it would read back as 5,
        // so the box says 0. Results beyond 32 bits stop at the integer limits, as 1e12 does.
        state->moveSlider(kLeafType, c.position);
        EXPECT_EQ(state->valueText(kLeafType), c.text);
        EXPECT_EQ(params->leafType, c.stored);
    }
}

TEST_F(AdvancedPropertiesStateTest, TypedValuesAreNotLimitedToTheSliderRange) {
    // The default maximum here is 4, and 10 for the wind speed below. It scales the slider only
    // and does not limit what can be typed.
    state->changeValueText(kLeafType, "7");
    EXPECT_EQ(params->leafType, 7);
    state->changeValueText(kWind, "250");
    EXPECT_EQ(params->windSpeed, 250.0);
    EXPECT_EQ(redraws, 2);
}

TEST_F(AdvancedPropertiesStateTest, TheThumbFollowsATypedValueAndStopsAtTheEnds) {
    struct Case {
        int row;
        const char* maximum;  // null: the default
        const char* typed;
        int thumb;
    };
    // 2500 of 10000 gives 250, and so does 5000 once the box says 20000. The last two cases expect
    // 150, the opening thumb of 1.5 out of 10: an infinite value or a maximum of 0 gives no
    // position to move to.
    const Case cases[] = {
        {kAge, nullptr, "2500", 250},       {kAge, nullptr, "20000", 1000},  // above the maximum: right end
        {kAge, nullptr, "2500.9", 250},     {kAge, "20000", "5000", 250},    // the maximum as the box says
        {kHeight, nullptr, "-4", 0},        {kHeight, nullptr, "1e300", 1000},
        {kLeafSize, nullptr, "0.25", 500},  {kWind, nullptr, "9.999", 999},
        {kWind, nullptr, "inf", 150},       {kWind, "0", "5", 150},          // no value, no scale: stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " " << c.typed);
        // Opens a new dialog for each case. Without it a maximum or thumb from the previous case
        // would remain, and the cases that expect the thumb to stay put would prove nothing.
        SetUp();
        if (c.maximum) state->changeMaximumText(c.row, c.maximum);
        state->changeValueText(c.row, c.typed);
        EXPECT_EQ(state->thumbPosition(c.row), c.thumb);
    }
}

TEST_F(AdvancedPropertiesStateTest, WithoutAutoProofOnlyApplyOrOkStores) {
    // Auto proof starts switched on, so one click turns it off.
    state->clickAutoProof();
    ASSERT_FALSE(state->autoProof);
    state->changeValueText(kHeight, "8");
    state->changeValueText(kLeafType, "3");
    EXPECT_TRUE(targetAsOpened());
    EXPECT_EQ(redraws, 0);
    EXPECT_TRUE(state->pending);

    state->apply();
    EXPECT_EQ(params->trunkHeight, 8.0);
    EXPECT_EQ(params->leafType, 3);
    // Two changed rows go out in one store with one redraw. The second apply finds nothing pending
    // and does not redraw.
    EXPECT_EQ(redraws, 1);
    state->apply();
    EXPECT_EQ(redraws, 1);

    state->changeValueText(kHeight, "9.25");
    EXPECT_EQ(params->trunkHeight, 8.0);
    // ok stores what is pending before it closes, so 9.25 arrives without another apply.
    EXPECT_EQ(state->ok(), AdvancedPropertiesState::kClosedByOk);
    EXPECT_EQ(params->trunkHeight, 9.25);
    EXPECT_EQ(redraws, 2);
}

TEST_F(AdvancedPropertiesStateTest, OkWithNothingPendingStoresNothing) {
    EXPECT_EQ(state->ok(), AdvancedPropertiesState::kClosedByOk);
    EXPECT_EQ(redraws, 0);
    EXPECT_TRUE(targetAsOpened());
}

TEST_F(AdvancedPropertiesStateTest, ApplyLeavesTablesPathsAndLeafSwitchAlone) {
    // The block changes behind the open dialog, which saw the switch on. The snapshot is refreshed
    // to match, and an apply that copied more than its own rows would turn the switch on again.
    params->showLeaves = false;
    std::memcpy(opening.get(), params.get(), sizeof(TreeParams));
    state->clickAutoProof();
    state->changeValueText(kAge, "12");
    state->apply();
    TreeParams expected;
    std::memcpy(&expected, opening.get(), sizeof(TreeParams));
    // Every byte except the tree age must stay as it is. The tables are not rebuilt by apply
    // either.
    expected.treeAge = 12;
    EXPECT_EQ(std::memcmp(&expected, params.get(), sizeof(TreeParams)), 0);
}

TEST_F(AdvancedPropertiesStateTest, CancelAfterApplyRestoresTheOpeningBlock) {
    state->changeValueText(kAge, "50");
    state->moveSlider(kThickness, 900);
    // The first two changes are already stored by auto proof; after this click the third one needs
    // the apply. Cancel has to take back all three.
    state->clickAutoProof();
    state->changeValueText(kWind, "4");
    state->apply();
    ASSERT_FALSE(targetAsOpened());
    const int before = redraws;
    EXPECT_EQ(state->cancel(), AdvancedPropertiesState::kClosedByCancel);
    EXPECT_TRUE(targetAsOpened());
    // The whole block goes back in one step, with one redraw.
    EXPECT_EQ(redraws, before + 1);
}

TEST_F(AdvancedPropertiesStateTest, CancelUntouchedNeitherWritesNorRedraws) {
    // Something else changed the design while the dialog was open: an
    // untouched Cancel must not put the snapshot over it.
    params->treeAge = 4321;
    // With no change made in the dialog, Cancel leaves the block alone instead of restoring the
    // opening copy.
    state->cancel();
    EXPECT_EQ(params->treeAge, 4321);
    EXPECT_EQ(redraws, 0);
}

TEST_F(AdvancedPropertiesStateTest, CheckingAutoProofAppliesPendingChanges) {
    state->clickAutoProof();
    state->changeValueText(kLeafSize, "0.25");
    // The second click switches auto proof on again. The value typed in between is still pending,
    // and this click stores it.
    state->clickAutoProof();
    EXPECT_TRUE(state->autoProof);
    EXPECT_FALSE(state->pending);
    EXPECT_EQ(params->leafSize, 0.25f);
    EXPECT_EQ(redraws, 1);

    // Unchecking does not apply, and checking with nothing pending does nothing.
    state->clickAutoProof();
    state->clickAutoProof();
    EXPECT_EQ(redraws, 1);
}

TEST_F(AdvancedPropertiesStateTest, ChangesWhileInitializingAreIgnored) {
    // A second state on the same block, not yet initialized. Filling the boxes can look like
    // typing, so a change in this phase must neither be stored nor count as an edit.
    AdvancedPropertiesState fresh(*params, [this] { ++redraws; });
    ASSERT_TRUE(fresh.initializing);
    fresh.changeValueText(kAge, "77");
    EXPECT_FALSE(fresh.pending);
    EXPECT_TRUE(fresh.untouched);
    EXPECT_EQ(params->treeAge, 1000);
    fresh.initialize();
    // initialize takes its text from the block, so the 77 typed before it leaves no trace.
    EXPECT_EQ(fresh.valueText(kAge), "1000");
    EXPECT_EQ(redraws, 0);
}

// What a typed text stores in an integer, a 32-bit float and a double row.
// An integer row reads a whole number only: no fraction, no exponent.
struct Conversion {
    const char* text;
    int asInt;
    float asFloat;
    double asDouble;
};

// These two must equal the default design, because NaN and infinity leave a real row at the value
// the block already holds.
constexpr float kOldThickness = 0.01f;
constexpr double kOldHeight = 5.0;

TEST_F(AdvancedPropertiesStateTest, ConversionsStoreTheLongestLeadingNumber) {
    const std::string spaces48(48, ' ');
    const Conversion cases[] = {
        {"1000.", 1000, 1000.0f, 1000.0},
        {"2.7", 2, 2.7f, 2.7},
        {"", 0, 0.0f, 0.0},
        {"  42abc", 42, 42.0f, 42.0},
        {"\t\n+7", 7, 7.0f, 7.0},
        {"-3e2", -3, -300.0f, -300.0},
        {"3e", 3, 3.0f, 3.0},
        {"1.5e+x", 1, 1.5f, 1.5},
        {".5", 0, 0.5f, 0.5},
        {"-.75", 0, -0.75f, -0.75},
        {"abc", 0, 0.0f, 0.0},
        {"-", 0, 0.0f, 0.0},
        {"0x10", 0, 0.0f, 0.0},
        {"2,5", 2, 2.0f, 2.0},
        {"1e10", 1, 1e10f, 1e10},
        {"2147483648", INT_MAX, 2147483648.0f, 2147483648.0},
        {"-2147483649", INT_MIN, -2147483649.0f, -2147483649.0},
        {"-2147483648", INT_MIN, -2147483648.0f, -2147483648.0},
        {"99999999999999999999999", INT_MAX, 1e23f, 1e23},
        {"1e400", 1, FLT_MAX, DBL_MAX},
        {"-1e400", -1, -FLT_MAX, -DBL_MAX},
        {"1e39", 1, FLT_MAX, 1e39},
        {"nan", 0, kOldThickness, kOldHeight},
        {"-NaN(1)", 0, kOldThickness, kOldHeight},
        {"inf", 0, kOldThickness, kOldHeight},
        {" -Infinity", 0, kOldThickness, kOldHeight},
    };
    // With auto proof off, the three texts of a case stay pending and are stored together by one
    // apply.
    state->clickAutoProof();
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.text);
        // Puts the opening values back before each case. The texts without a finite number keep
        // what the block holds, so a result left by the case before would fail them.
        std::memcpy(params.get(), opening.get(), sizeof(TreeParams));
        state->changeValueText(kAge, c.text);
        state->changeValueText(kThickness, c.text);
        state->changeValueText(kHeight, c.text);
        state->apply();
        // Numbers too large stop at the limit of their type: 2147483648 becomes INT_MAX, 1e39
        // becomes FLT_MAX in the float row but stays 1e39 in the double row. An integer row
        // without leading digits stores 0, even for "nan".
        EXPECT_EQ(params->treeAge, c.asInt);
        EXPECT_EQ(params->strandThickness, c.asFloat);
        EXPECT_EQ(params->trunkHeight, c.asDouble);
    }
}

TEST_F(AdvancedPropertiesStateTest, OnlyTheFirst49CharactersAreRead) {
    // 48 blanks and the 5 make 49 characters, so the digit is just inside. With 49 blanks it is
    // the 50th and is dropped; only blanks remain, which read as 0.
    state->changeValueText(kAge, std::string(48, ' ') + "5");
    EXPECT_EQ(params->treeAge, 5);
    state->changeValueText(kAge, std::string(49, ' ') + "5");
    EXPECT_EQ(params->treeAge, 0);
    // 2 + 46 + 1 is 49 characters. The 9 stands at the 47th decimal place, far below what a double
    // can hold next to 1.
    state->changeValueText(kHeight, "1." + std::string(46, '0') + "9");
    EXPECT_EQ(params->trunkHeight, 1.0);
}

}  // namespace
}  // namespace fernwick
