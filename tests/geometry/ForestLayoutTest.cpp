// Forest placement: every footprint inside the area and clear of all the
// others, the same spots for the same seed, and a clear refusal when the
// area is too small.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geometry/ForestLayout.h"

namespace fernwick {
namespace {

void expectNoOverlap(const std::vector<double>& radii, const std::vector<ForestLayout::Spot>& spots, double width,
                     double depth) {
    ASSERT_EQ(spots.size(), radii.size());
    for (size_t i = 0; i < spots.size(); ++i) {
        EXPECT_LE(std::fabs(spots[i].x) + radii[i], width / 2 + 1e-9) << i;
        EXPECT_LE(std::fabs(spots[i].z) + radii[i], depth / 2 + 1e-9) << i;
        for (size_t k = 0; k < i; ++k) {
            const double d = std::hypot(spots[i].x - spots[k].x, spots[i].z - spots[k].z);
            ASSERT_GE(d, radii[i] + radii[k]) << i << " and " << k;
        }
    }
}

TEST(ForestLayout, FootprintsStayInsideAndApart) {
    struct Case {
        const char* what;
        std::vector<double> radii;
        double width, depth;  // 0: the fitting side
    };
    std::vector<double> mixed, equal(1000, 2.5);
    for (int i = 0; i < 300; ++i) mixed.push_back(1.0 + (i * 37 % 100) / 25.0);
    const std::vector<Case> cases = {
        {"one tree", {3.0}, 0, 0},
        {"a thousand equal crowns", equal, 0, 0},
        {"mixed crowns", mixed, 0, 0},
        {"a long strip", std::vector<double>(40, 1.0), 200, 4.5},
        {"a roomy field", std::vector<double>(50, 1.0), 1000, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double side = ForestLayout::fittingSide(c.radii);
        const double width = c.width > 0 ? c.width : side, depth = c.depth > 0 ? c.depth : side;
        std::vector<ForestLayout::Spot> spots;
        size_t placed = 0;
        ASSERT_TRUE(ForestLayout::place(c.radii, width, depth, 7, spots, &placed));
        EXPECT_EQ(placed, c.radii.size());
        expectNoOverlap(c.radii, spots, width, depth);
    }
}

TEST(ForestLayout, TheSeedDecidesTheSpots) {
    const std::vector<double> radii(60, 1.5);
    const double side = ForestLayout::fittingSide(radii);
    std::vector<ForestLayout::Spot> a, b, c;
    ASSERT_TRUE(ForestLayout::place(radii, side, side, 5, a));
    ASSERT_TRUE(ForestLayout::place(radii, side, side, 5, b));
    ASSERT_TRUE(ForestLayout::place(radii, side, side, 6, c));
    size_t same = 0, moved = 0;
    for (size_t i = 0; i < radii.size(); ++i) {
        same += a[i].x == b[i].x && a[i].z == b[i].z;
        moved += a[i].x != c[i].x || a[i].z != c[i].z;
    }
    EXPECT_EQ(same, radii.size());
    EXPECT_EQ(moved, radii.size());
}

TEST(ForestLayout, AnAreaTooSmallIsRefused) {
    struct Case {
        const char* what;
        std::vector<double> radii;
        double width, depth;
        size_t placed;
        // What the bound sees before any dart: a crown too wide, crowns too
        // many, or nothing (the darts alone find no room).
        bool tooWide, tooMany;
    };
    const Case cases[] = {
        // Centres within 1 x 1 are never 2 apart: the second tree has no room.
        {"room for one", std::vector<double>(10, 1.0), 3, 3, 1, false, true},
        {"a crown wider than the area", {1.0, 5.0}, 8, 30, 0, true, false},
        {"no area", {1.0}, 0, 0, 0, true, true},
        {"room by area, but the darts miss it", {1.0, 1.0}, 2, 4.5, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ForestLayout::Spot> spots;
        size_t placed = 99;
        EXPECT_FALSE(ForestLayout::place(c.radii, c.width, c.depth, 1, spots, &placed));
        EXPECT_EQ(placed, c.placed);
        ForestLayout::Bound bound(c.width, c.depth);
        bool admitted = true;
        for (double r : c.radii) admitted = bound.add(r) && admitted;
        EXPECT_EQ(bound.tooWide(), c.tooWide);
        EXPECT_EQ(bound.tooMany(), c.tooMany);
        EXPECT_EQ(admitted, !c.tooWide && !c.tooMany);
    }
}

// The bound refuses only what cannot be placed: crowns that the darts
// place, right up to a snug fit, pass it.
TEST(ForestLayout, TheBoundAdmitsEveryAreaThatIsFilled) {
    const std::vector<double> radii = {2.0, 1.5, 1.0, 0.5, 0.5, 0.25};
    for (const double side : {4.0, 8.0, 30.0}) {
        SCOPED_TRACE(side);
        std::vector<ForestLayout::Spot> spots;
        size_t placed = 0;
        ForestLayout::place(radii, side, side, 2, spots, &placed);
        ForestLayout::Bound bound(side, side);
        // radii are widest first, as place takes them: the first placed were placed.
        for (size_t i = 0; i < placed; ++i) EXPECT_TRUE(bound.add(radii[i])) << "crown " << i;
    }
}

}  // namespace
}  // namespace fernwick
