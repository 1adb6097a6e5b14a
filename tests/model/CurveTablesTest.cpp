#include <gtest/gtest.h>

#include <cstring>

#include "model/DefaultParameters.h"
#include "model/DistributionTables.h"

namespace fernwick {
namespace {

TEST(EvaluateCurveTest, Polyline) {
    struct Case {
        ParamCurve curve;
        double x;
        double expected;
    };
    const Case cases[] = {
        {{{0, 0.2}, {1, 0.6}}, 0.0, 0.2},
        {{{0, 0.2}, {1, 0.6}}, 14.0 / 15.0, 0.2 + 0.4 * 14.0 / 15.0},
        {{{0, 0}, {0.5, 1}, {1, 0}}, 0.5, 1.0},
        {{{0, 0}, {0.5, 1}, {1, 0}}, 0.48, 0.96},
        {{{0, 0}, {0.5, 1}, {1, 0}}, 0.52, 0.96},
        // A vertical step: the later point's y at its x, the earlier one's just left of it.
        {{{0, 0}, {0.5, 0.2}, {0.5, 0.8}, {1, 0.8}}, 0.5, 0.8},
        {{{0, 0}, {0.5, 0.2}, {0.5, 0.8}, {1, 0.8}}, 0.25, 0.1},
        // Two last points at x = 1: the very last one never counts.
        {{{0, 0}, {1, 1}, {1, 5}}, 0.98, 0.98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x=" << c.x);
        EXPECT_NEAR(evaluateCurve(c.curve, c.x), c.expected, 1e-12);
    }
    EXPECT_NEAR(evaluateCurve({{0, 0.2}, {1, 0.6}}, 14.0 / 15.0), 0.5733, 1e-4);
}

TEST(EvaluateCurveTest, ShortCurvesStayInsideTheirPoints) {
    EXPECT_EQ(evaluateCurve({}, 0.3), 0.0);
    EXPECT_EQ(evaluateCurve({{0, 0.7}}, 0.3), 0.7);
}

TEST(CurveValidityTest, Invariants) {
    EXPECT_TRUE(isValidCurve({{0, 0}, {1, 1}}));
    EXPECT_TRUE(isValidCurve({{0, 0}, {0.5, 1}, {0.5, 2}, {1, 1}}));
    EXPECT_FALSE(isValidCurve({}));
    EXPECT_FALSE(isValidCurve({{0, 0}}));
    EXPECT_FALSE(isValidCurve({{0.1, 0}, {1, 1}}));
    EXPECT_FALSE(isValidCurve({{0, 0}, {0.9, 1}}));
    EXPECT_FALSE(isValidCurve({{0, 0}, {0.6, 1}, {0.4, 1}, {1, 1}}));
}

// A flat Weibull curve at 0.5 and a flat Gravelius curve at v make every cell
// that quantity's mapping of v (the Weibull value 0.5 is neutral).
double cellFor(DesignQuantity q, double v) {
    CurvePairs curves;
    for (CurvePair& pair : curves) pair = {{{0, 0.5}, {1, 0.5}}, {{0, 0.5}, {1, 0.5}}};
    // Strands maps its Gravelius value a to (a + 1) / 2 first, so invert that.
    const double g = q == DesignQuantity::Strands ? 2 * (v / 0.5) - 1 : v / 0.5;
    pairOf(curves, q).gravelius = {{0, g}, {1, g}};
    pairOf(curves, q).weibull = {{0, 0.5}, {1, 0.5}};
    TreeParams params{};
    buildTable(params, curves, q);
    return tableOf(params, q).at(3, 7);
}

TEST(BuildTableTest, PerQuantityMappingsAndClamps) {
    struct Case {
        DesignQuantity q;
        double v;
        double expected;
    };
    const Case cases[] = {
        {DesignQuantity::Strands, 0.2, 0.5},
        {DesignQuantity::Strands, 0.3, 0.6},
        {DesignQuantity::Strands, 0.5, 1.0},
        {DesignQuantity::Strands, 0.7, 1.0},
        {DesignQuantity::BranchingAngle, 0.25, 90.0},
        {DesignQuantity::BranchingAngle, 0.5, 180.0},
        {DesignQuantity::BranchingAngle, -0.1, -36.0},  // no lower limit
        {DesignQuantity::Gravimorphism, 0.0, -180.0},
        {DesignQuantity::Gravimorphism, -1.0, -180.0},
        {DesignQuantity::Gravimorphism, 0.25, 0.0},
        {DesignQuantity::Gravimorphism, 0.5, 180.0},
        {DesignQuantity::LengthMin, 0.05, 1.0},
        {DesignQuantity::LengthMax, 3.0, 60.0},  // no limits on lengths
        {DesignQuantity::LengthScaling, -0.5, -10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "quantity " << static_cast<int>(c.q) << " v=" << c.v);
        EXPECT_NEAR(cellFor(c.q, c.v), c.expected, 1e-9);
    }
}

TEST(BuildTableTest, StrandsWithGraveliusZeroAndNeutralWeibull) {
    CurvePairs curves;
    TreeParams params{};
    setDefaultDesign(params, curves);
    pairOf(curves, DesignQuantity::Strands).gravelius = {{0, 0}, {1, 0}};
    buildTable(params, curves, DesignQuantity::Strands);
    EXPECT_EQ(params.strandTable.at(0, 0), 0.5);
}

TEST(BuildTableTest, RebuildsOnlyItsOwnTable) {
    CurvePairs curves;
    TreeParams params{};
    setDefaultDesign(params, curves);
    const TreeParams before = params;
    pairOf(curves, DesignQuantity::Gravimorphism).weibull = {{0, 0.2}, {1, 0.9}};
    buildTable(params, curves, DesignQuantity::Gravimorphism);
    for (int q = 0; q < kDesignQuantityCount; ++q) {
        const auto dq = static_cast<DesignQuantity>(q);
        const bool same = std::memcmp(&tableOf(params, dq), &tableOf(before, dq), sizeof(DistributionTable)) == 0;
        EXPECT_EQ(same, dq != DesignQuantity::Gravimorphism) << "quantity " << q;
    }
    // The Weibull axis is sampled at w * 0.02 and the cell is 720 v - 180.
    EXPECT_NEAR(params.gravimorphismTable.at(0, 10), 720 * (0.2 + 0.7 * 0.2) * 0.5 - 180, 1e-9);
}

}  // namespace
}  // namespace fernwick
