// Alpha-tested pictures as a client draws them from its own averaged mipmaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TexturedTree.h"
#include "images/MaskedLeafImage.h"

namespace fernwick {
namespace {

// A square picture of size x size texels, four bytes each in the order red, green, blue, alpha,
// row by row from the top.
struct Level {
    int size;
    std::vector<uint8_t> rgba;
};

// The levels a client builds: each texel the rounded mean of four.
std::vector<Level> clientMipmaps(const std::vector<uint8_t>& rgba, int size) {
    std::vector<Level> levels{{size, rgba}};
    // Halving down to 1 needs a size that is a power of two; an odd side would lose its last row
    // and column. A side of 64 gives seven levels: 64, 32, 16, 8, 4, 2 and 1.
    while (levels.back().size > 1) {
        // This reference points into levels, so it must not be used after the push_back below,
        // which may move the elements.
        const Level& l = levels.back();
        Level next{l.size / 2, std::vector<uint8_t>(size_t(l.size / 2) * (l.size / 2) * 4)};
        for (int y = 0; y < next.size; ++y) {
            for (int x = 0; x < next.size; ++x) {
                for (int c = 0; c < 4; ++c) {
                    int s = 0;
                    // d runs through the 2 x 2 block: d / 2 picks the row and d % 2 the column.
                    for (int d = 0; d < 4; ++d) s += l.rgba[(size_t(2 * y + d / 2) * l.size + 2 * x + d % 2) * 4 + c];
                    // Adding 2 rounds to the nearest value, halves upwards: one opaque texel among
                    // three clear ones gives (255 + 2) / 4 = 64. The next level averages these
                    // rounded values, so rounding errors can build up.
                    next.rgba[(size_t(y) * next.size + x) * 4 + c] = static_cast<uint8_t>((s + 2) / 4);
                }
            }
        }
        levels.push_back(std::move(next));
    }
    return levels;
}

// The share of texels, 0 to 1, that an alpha test at this cutoff would draw. Equality passes. At
// 0.5 an alpha of 128 passes (0.502) and 127 does not (0.498).
double passingShare(const Level& l, double cutoff) {
    size_t n = 0;
    for (size_t i = 3; i < l.rgba.size(); i += 4) n += l.rgba[i] / 255.0 >= cutoff;
    return double(n) / (l.rgba.size() / 4);
}

// A leaf-green shape on a clear ground, 64 x 64.
std::vector<uint8_t> shape(const std::function<bool(int, int)>& inside) {
    // Clear texels start as black, not green, so a plain average would darken the leaf's edge
    // unless the image under test recolours them.
    std::vector<uint8_t> rgba(64 * 64 * 4, 0);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            if (!inside(x, y)) continue;
            uint8_t* t = &rgba[(size_t(y) * 64 + x) * 4];
            t[0] = 40, t[1] = 120, t[2] = 30, t[3] = 255;
        }
    }
    return rgba;
}

// A named square picture; the name shows in the trace of a failing check.
struct Fixture {
    std::string name;
    std::vector<uint8_t> rgba;
    int size;
};

std::vector<Fixture> fixtures() {
    std::vector<Fixture> out;
    out.push_back({"disc", shape([](int x, int y) { return std::hypot(x - 31.5, y - 31.5) < 20; }), 64});
    out.push_back({"thin ring", shape([](int x, int y) {
                       const double r = std::hypot(x - 31.5, y - 31.5);
                       return r > 24 && r < 27;
                   }), 64});
    out.push_back({"needles", shape([](int x, int y) { return x % 8 == 3 && y > 4 && y < 60; }), 64});
    const std::unique_ptr<TreeModel> model = defaultTree();
    out.push_back({"default leaf", std::vector<uint8_t>(model->leafPixels.begin(), model->leafPixels.end()),
                   kTextureSize});
    return out;
}

// Compares each averaged level with the full-size picture at the image's own cutoff. The cutoff
// must be above zero, since at zero the clear texels would pass too.
TEST(MaskedLeafImageTest, EveryAveragedLevelKeepsTheCoverageAHalfCutoffLoses) {
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        const MaskedLeafImage image(f.rgba.data(), f.size, f.size);
        const std::vector<Level> levels = clientMipmaps(image.pixels(), f.size);
        const double full = passingShare(levels[0], image.cutoff());
        EXPECT_GT(image.cutoff(), 0.0);
        EXPECT_LE(image.cutoff(), 0.5);
        bool halfLoses = false;
        for (size_t k = 1; k < levels.size(); ++k) {
            SCOPED_TRACE("level " + std::to_string(k));
            EXPECT_GE(passingShare(levels[k], image.cutoff()), full - 1e-9);
            // Guards the test itself: if 0.5 kept at least 80% of the coverage at each level, the
            // fixture would pass without needing a lower cutoff.
            halfLoses = halfLoses || passingShare(levels[k], 0.5) < 0.8 * full;
        }
        EXPECT_TRUE(halfLoses) << "the fixture does not show the fault";
        // The full-size picture passes exactly where it was visible.
        for (size_t i = 3; i < f.rgba.size(); i += 4) {
            ASSERT_EQ(image.pixels()[i], f.rgba[i]);
            // With alpha unchanged, this holds only if the cutoff is no higher than the faintest
            // visible alpha.
            ASSERT_EQ(image.pixels()[i] / 255.0 >= image.cutoff(), f.rgba[i] != 0);
        }
    }
}

// Tries a rule that stops at side 8, first keeping the whole coverage, then two thirds of it. Each
// cutoff is compared with the one before, starting from that of an image built without a rule.
TEST(MaskedLeafImageTest, ARuleKeepsTheCoverageAskedForDownToItsSmallestLevel) {
    // Whether some fixture's cutoff rises with each step of the rule.
    bool tighter[2] = {false, false};
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        const double everyLevel = MaskedLeafImage(f.rgba.data(), f.size, f.size).cutoff();
        double previous = everyLevel;
        for (int step = 0; step < 2; ++step) {
            const double scale = step == 0 ? 1.0 : 1.5;
            SCOPED_TRACE(scale);
            MaskCutoffRule rule;
            rule.smallestSide = 8;
            rule.coverageScale = scale;
            const MaskedLeafImage image(f.rgba.data(), f.size, f.size, nullptr, rule);
            // Fewer levels and less coverage to keep: never a looser cutoff.
            EXPECT_GE(image.cutoff(), previous);
            // The margin of 0.01 is between two and three steps of 8-bit alpha, so a difference of
            // a single step does not count as a rise.
            tighter[step] = tighter[step] || image.cutoff() > previous + 0.01;
            previous = image.cutoff();
            const std::vector<Level> levels = clientMipmaps(image.pixels(), f.size);
            const double full = passingShare(levels[0], image.cutoff());
            // For a side of 64 this checks 32, 16 and 8; smaller levels may lose coverage under
            // this rule.
            for (size_t k = 1; k < levels.size() && levels[k].size >= rule.smallestSide; ++k) {
                SCOPED_TRACE("level " + std::to_string(k));
                // With a scale of 1.5 the needles, which cover 440 of 4096 texels (10.7%), need
                // only 7.2% at each checked level.
                EXPECT_GE(passingShare(levels[k], image.cutoff()), full / scale - 1e-9);
            }
        }
    }
    // Checked after the loop because a single fixture that reacts is enough; the others may keep
    // the same cutoff.
    EXPECT_TRUE(tighter[0]) << "no fixture shows what leaving out the smallest levels changes";
    EXPECT_TRUE(tighter[1]) << "no fixture shows what keeping less coverage changes";
}

// The cutoff is the tightest that keeps the coverage: a few levels of
// alpha above it, some averaged level passes fewer texels than the
// full-size picture, so no fainter fringe shows than the coverage needs.
TEST(MaskedLeafImageTest, TheCutoffIsTheTightestThatKeepsTheCoverageAtEveryLevel) {
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        const MaskedLeafImage image(f.rgba.data(), f.size, f.size);
        // At 0.5, the highest cutoff the first test accepts, that ceiling and not the coverage
        // might be what stops it rising, and the check below would prove nothing.
        ASSERT_LT(image.cutoff(), 0.5) << "the fixture does not need a lower cutoff";
        const std::vector<Level> levels = clientMipmaps(image.pixels(), f.size);
        const double full = passingShare(levels[0], image.cutoff());
        // Six steps of alpha leave room for a cutoff found slightly below the exact limit. The
        // coverage to keep is still measured at the image's own cutoff.
        const double tighter = image.cutoff() + 6.0 / 255.0;
        bool loses = false;
        for (size_t k = 1; k < levels.size(); ++k) loses = loses || passingShare(levels[k], tighter) < full - 1e-9;
        EXPECT_TRUE(loses) << "a cutoff of " << tighter << " keeps the coverage too, not only " << image.cutoff();
    }
}

// An anti-aliased leaf: every texel with any alpha counts towards the
// coverage each averaged level must keep, not the opaque ones alone.
TEST(MaskedLeafImageTest, SoftEdgesCountTowardsTheCoverageKept) {
    std::vector<uint8_t> rgba = shape([](int x, int y) { return std::hypot(x - 31.5, y - 31.5) < 22; });
    size_t visible = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Alpha climbs from 0 at radius 22 to full strength three texels further in. At a
            // distance of 20.5 the edge is 0.5, which rounds to an alpha of 128.
            const double edge = std::min(1.0, std::max(0.0, (22 - std::hypot(x - 31.5, y - 31.5)) / 3));
            uint8_t& a = rgba[(size_t(y) * 64 + x) * 4 + 3];
            a = static_cast<uint8_t>(std::lround(255 * edge));
            // Counted after rounding, so a rim texel whose alpha rounds to 0 is not expected to be
            // covered.
            visible += a != 0;
        }
    }
    const MaskedLeafImage image(rgba.data(), 64, 64);
    const std::vector<Level> levels = clientMipmaps(image.pixels(), 64);
    for (size_t k = 1; k < levels.size(); ++k) {
        EXPECT_GE(passingShare(levels[k], image.cutoff()), double(visible) / (64 * 64) - 1e-9) << "level " << k;
    }
}

// Colour is checked in clear texels as well, at full size and at each level. If the ground stayed
// black, a texel averaged from one green and three clear ones would have a green of 30 instead of
// 120. The tolerance of 1 allows for rounding.
TEST(MaskedLeafImageTest, AveragedTexelsKeepTheLeafColour) {
    for (const Fixture& f : fixtures()) {
        if (f.name == "default leaf") continue;  // not of one colour
        SCOPED_TRACE(f.name);
        const MaskedLeafImage image(f.rgba.data(), f.size, f.size);
        for (const Level& l : clientMipmaps(image.pixels(), f.size)) {
            for (size_t i = 0; i < l.rgba.size(); i += 4) {
                ASSERT_NEAR(l.rgba[i], 40, 1);
                ASSERT_NEAR(l.rgba[i + 1], 120, 1);
                ASSERT_NEAR(l.rgba[i + 2], 30, 1);
            }
        }
    }
}

TEST(MaskedLeafImageTest, ClearTexelsTakeTheNearestColour) {
    // Left half red, right half blue, a clear column between and a clear top row.
    std::vector<uint8_t> rgba(16 * 16 * 4, 0);
    for (int y = 1; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if (x == 7 || x == 8) continue;
            uint8_t* t = &rgba[(size_t(y) * 16 + x) * 4];
            t[x < 8 ? 0 : 2] = 200;
            t[3] = 255;
        }
    }
    // Works in place on the caller's pixels.
    MaskedLeafImage::spreadColour(rgba.data(), 16, 16);
    // Column 7 is one step from red and two from blue, and column 8 the other way round, so each
    // must take its own side's colour with none of the other's. The third texel, in the clear top
    // row, has red directly below it.
    const uint8_t* left = &rgba[(5 * 16 + 7) * 4];
    const uint8_t* right = &rgba[(5 * 16 + 8) * 4];
    const uint8_t* top = &rgba[(0 * 16 + 2) * 4];
    // Spreading must leave alpha alone, or the clear texel would become visible.
    EXPECT_EQ(left[3], 0);
    EXPECT_GT(left[0], 150);
    EXPECT_EQ(left[2], 0);
    EXPECT_GT(right[2], 150);
    EXPECT_EQ(right[0], 0);
    EXPECT_GT(top[0], 150);
}

// With no visible texel there is no colour to spread, and with no clear texel there is nowhere to
// spread it, so in both cases the pixels must come back byte for byte.
TEST(MaskedLeafImageTest, PicturesWithNothingToMaskKeepTheUsualCutoff) {
    std::vector<uint8_t> clear(8 * 8 * 4, 0);
    std::vector<uint8_t> opaque(8 * 8 * 4, 255);
    for (const std::vector<uint8_t>* rgba : {&clear, &opaque}) {
        const MaskedLeafImage image(rgba->data(), 8, 8);
        EXPECT_EQ(image.cutoff(), 0.5);
        EXPECT_EQ(image.pixels(), *rgba);
    }
}

}  // namespace
}  // namespace fernwick
