// Variation: the design's own tree at an amount of 0, the same variant for
// the same seed, other variants for other seeds, and forks that stay within
// their spreads and valid splits.
#include <cmath>
#include <cstring>
#include <limits>

#include "TreeFixture.h"
#include "geometry/CounterRandom.h"
#include "geometry/Variation.h"

namespace fernwick {
namespace {

class VariationTest : public TreeFixture {
protected:
    void frameWith(RecordingCanvas& canvas, double amount, uint64_t seed) {
        model->variation = {amount, seed};
        MatrixStack stack;
        result = drawTree(*model, stack, canvas, false);
    }
    FrameResult result;
};

// Bit for bit: every matrix, size and colour.
bool identical(const RecordingCanvas& a, const RecordingCanvas& b) {
    if (a.primitives.size() != b.primitives.size() || a.total != b.total) return false;
    for (size_t i = 0; i < a.primitives.size(); ++i) {
        const auto &p = a.primitives[i], &q = b.primitives[i];
        if (p.kind != q.kind || std::memcmp(p.modelview.m, q.modelview.m, sizeof p.modelview.m) != 0 ||
            std::memcmp(&p.a, &q.a, sizeof p.a) != 0 || std::memcmp(&p.b, &q.b, sizeof p.b) != 0 ||
            std::memcmp(&p.c, &q.c, sizeof p.c) != 0 || std::memcmp(p.color, q.color, sizeof p.color) != 0 ||
            p.vertices != q.vertices) {
            return false;
        }
    }
    return true;
}

TEST(CounterRandom, IsSplitMix64AndStaysInItsRanges) {
    // The published first outputs of SplitMix64 seeded with 0.
    CounterRandom zero(0);
    EXPECT_EQ(zero.next(), 0xe220a8397b1dcdafull);
    EXPECT_EQ(zero.next(), 0x6e789e6aa1b965f4ull);
    CounterRandom random(CounterRandom::combine(7, 9));
    double low = 1, high = -1;
    for (int i = 0; i < 10000; ++i) {
        const double u = random.symmetric();
        ASSERT_GE(u, -1.0);
        ASSERT_LT(u, 1.0);
        low = std::min(low, u);
        high = std::max(high, u);
    }
    EXPECT_LT(low, -0.99);
    EXPECT_GT(high, 0.99);
    EXPECT_NE(CounterRandom::combine(1, 2), CounterRandom::combine(2, 1));
}

TEST_F(VariationTest, NoAmountIsTheDesignsOwnTreeBitForBit) {
    // With the wind on, so that its random draws are compared too.
    state().windSway = true;
    const RenderState start = state();
    RecordingCanvas own;
    frameWith(own, 0.0, 0);
    const double off[] = {0.0, -0.0, -1.0, std::numeric_limits<double>::quiet_NaN()};
    for (double amount : off) {
        for (uint64_t seed : {uint64_t(1), uint64_t(987654321), ~uint64_t(0)}) {
            SCOPED_TRACE(std::to_string(amount) + " seed " + std::to_string(seed));
            state() = start;
            RecordingCanvas canvas;
            frameWith(canvas, amount, seed);
            EXPECT_TRUE(identical(own, canvas));
        }
    }
}

TEST_F(VariationTest, ASeedGivesOneVariantAndOtherSeedsOthers) {
    RecordingCanvas own, first, again, other;
    frameWith(own, 0.0, 0);
    const GenerationStats design = result.stats;
    frameWith(first, 0.5, 3);
    frameWith(again, 0.5, 3);
    frameWith(other, 0.5, 4);
    EXPECT_TRUE(identical(first, again));
    EXPECT_FALSE(identical(first, other));
    EXPECT_FALSE(identical(first, own));

    // Strands only move between subbranches, so the counts stay the design's
    // but for branches cut at the deepest orders.
    for (double amount : {0.25, 0.5, 1.0}) {
        for (uint64_t seed = 1; seed <= 5; ++seed) {
            SCOPED_TRACE(std::to_string(amount) + " seed " + std::to_string(seed));
            RecordingCanvas canvas;
            frameWith(canvas, amount, seed);
            EXPECT_NEAR(result.stats.branches, design.branches, 0.03 * design.branches);
            EXPECT_NEAR(result.stats.leaves, design.leaves, 0.03 * design.leaves);
        }
    }
}

TEST_F(VariationTest, TheTrunkKeepsItsHeightAndTheCrownMoves) {
    RecordingCanvas own, varied;
    frameWith(own, 0.0, 0);
    frameWith(varied, 1.0, 11);
    ASSERT_FALSE(own.primitives.empty());
    ASSERT_FALSE(varied.primitives.empty());
    // The first primitive is the trunk's base segment: same base, same
    // length (only its turn about its own axis varies).
    EXPECT_EQ(own.primitives[0].c, varied.primitives[0].c);
    for (int k = 12; k < 15; ++k) EXPECT_EQ(own.primitives[0].modelview.m[k], varied.primitives[0].modelview.m[k]);
    // Many later primitives sit elsewhere.
    size_t moved = 0;
    const size_t n = std::min(own.primitives.size(), varied.primitives.size());
    for (size_t i = 0; i < n; ++i) {
        const float* p = own.primitives[i].modelview.m;
        const float* q = varied.primitives[i].modelview.m;
        if (std::fabs(p[12] - q[12]) + std::fabs(p[13] - q[13]) + std::fabs(p[14] - q[14]) > 0.05) ++moved;
    }
    EXPECT_GT(moved, n / 2);
}

TEST(Variation, ForksStayWithinTheirSpreads) {
    for (double amount : {0.5, 1.0}) {
        SCOPED_TRACE(amount);
        const Variation variation(TreeVariation{amount, 42});
        double angleLow = 2, angleHigh = 0, turnHigh = 0;
        int shiftLow = 0, shiftHigh = 0;
        uint64_t path = Variation::kRootPath;
        for (int i = 0; i < 5000; ++i) {
            const Variation::Fork f = variation.fork(path);
            ASSERT_TRUE(f.varied);
            ASSERT_LE(std::fabs(f.angleFactor - 1), Variation::kAngleSpread * amount);
            ASSERT_LE(std::fabs(f.lengthFactor - 1), Variation::kLengthSpread * amount);
            ASSERT_LE(std::fabs(f.phyllotaxisTurn), Variation::kPhyllotaxisSpread * amount);
            ASSERT_LE(std::abs(f.strandShift), std::lround(Variation::kStrandSpread * amount));
            angleLow = std::min(angleLow, f.angleFactor);
            angleHigh = std::max(angleHigh, f.angleFactor);
            turnHigh = std::max(turnHigh, f.phyllotaxisTurn);
            shiftLow = std::min(shiftLow, f.strandShift);
            shiftHigh = std::max(shiftHigh, f.strandShift);
            path = i % 3 ? Variation::majorPath(path) : Variation::minorPath(path);
        }
        // The whole spread is used, both ways.
        EXPECT_LT(angleLow, 1 - 0.9 * Variation::kAngleSpread * amount);
        EXPECT_GT(angleHigh, 1 + 0.9 * Variation::kAngleSpread * amount);
        EXPECT_GT(turnHigh, 0.9 * Variation::kPhyllotaxisSpread * amount);
        EXPECT_LT(shiftLow, 0);
        EXPECT_GT(shiftHigh, 0);
    }
    const Variation off;
    EXPECT_FALSE(off.fork(Variation::kRootPath).varied);
    EXPECT_EQ(off.fork(Variation::kRootPath).angle(37.5), 37.5);
}

TEST(Variation, AShiftedSplitStaysValid) {
    struct Case {
        int32_t n, major, shift, expected;
    };
    const Case cases[] = {
        {10, 6, 2, 8},   {10, 6, 5, 9},    // the minor keeps one strand
        {10, 6, -3, 5},  {9, 6, -3, 5},    // the major keeps half, rounded up
        {2, 1, 3, 1},    {1, 1, -1, 1},    // nothing to move
        {10, 10, -2, 10}, {10, 3, 1, 3},   // a split the design already put outside is left alone
        {1000, 900, 3, 903},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " " + std::to_string(c.major) + " " + std::to_string(c.shift));
        EXPECT_EQ(Variation::shiftMajor(c.n, c.major, c.shift), c.expected);
    }
}

}  // namespace
}  // namespace fernwick
