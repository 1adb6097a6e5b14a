/*
 * Checks which edits SavedDesign counts as a difference from the design it remembered last. Each
 * case starts from the defaults, remembers them, makes one change and compares, then remembers the
 * changed design and compares again. The parameters and the curves are always handed over
 * together, as the design is spread over both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ParamsFixture.h"
#include "session/SavedDesign.h"

namespace fernwick {
namespace {

TEST(SavedDesignTest, EveryPartOfTheFileCountsAndNothingElse) {
    const struct {
        const char* name;
        std::function<void(TreeParams&, CurvePairs&)> change;
        bool differs;
    } cases[] = {
        {"nothing", [](TreeParams&, CurvePairs&) {}, false},
        {"a scalar", [](TreeParams& p, CurvePairs&) { p.treeAge = 1001; }, true},
        {"display leaves", [](TreeParams& p, CurvePairs&) { p.showLeaves = !p.showLeaves; }, true},
        {"a curve point", [](TreeParams&, CurvePairs& c) { c[2].weibull[0].y += 0.25; }, true},
        {"the bark image", [](TreeParams& p, CurvePairs&) { setPath(p.barkTexturePath, "img/oak.jpg"); }, true},
        {"the leaf image", [](TreeParams& p, CurvePairs&) { setPath(p.leafTexturePath, "img/oak.jpg"); }, true},
        // Changed and changed back, as Q then A leaves it.
        {"a value and back",
         [](TreeParams& p, CurvePairs&) {
             p.windSpeed = 9.0;
             // The case rests on 1.5 being the default wind speed; if that default changes, this
             // value has to change with it.
             p.windSpeed = 1.5;
         },
         false},
        // Only the tables that the curves give: not part of the file.
        {"a table", [](TreeParams& p, CurvePairs&) { p.strandTable.cells[3] += 1.0; }, false},
        {"a value no file can hold", [](TreeParams& p, CurvePairs&) { p.leafSize = std::nanf(""); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto params = zeroParams();
        CurvePairs curves;
        setDefaultDesign(*params, curves);
        SavedDesign saved;
        saved.remember(*params, curves);
        c.change(*params, curves);
        EXPECT_EQ(saved.differs(*params, curves), c.differs);
        // What was remembered last is the measure.
        saved.remember(*params, curves);
        // Remembering the changed design makes it the new measure, so the difference is gone. Only
        // the NaN leaf size still differs, even right after being remembered.
        EXPECT_EQ(saved.differs(*params, curves), c.differs && std::isnan(params->leafSize));
    }
}

// An object that has remembered nothing reports a difference even for the default design, so a
// caller has to call remember() once before differs() can be false.
TEST(SavedDesignTest, NothingRememberedDiffersFromEverything) {
    auto params = defaultParams();
    CurvePairs curves;
    setDefaultDesign(*params, curves);
    EXPECT_TRUE(SavedDesign().differs(*params, curves));
}

}  // namespace
}  // namespace fernwick
