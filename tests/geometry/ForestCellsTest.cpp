// A forest's cells: every point of the area in the one cell that covers
// it, each cell's middle inside the area, and the default side that keeps
// both cells wide enough and few enough.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "geometry/ForestCells.h"

namespace fernwick {
namespace {

TEST(ForestCells, EachPointOfTheAreaIsInTheCellThatCoversIt) {
    struct Case {
        const char* what;
        double width, depth, side;
        int columns, rows;
    };
    const Case cases[] = {
        {"a side that divides the area", 300, 300, 100, 3, 3},
        {"last column and row cut", 250, 130, 100, 3, 2},
        {"a side wider than the area", 80, 60, 100, 1, 1},
        {"a long strip", 1000, 10, 50, 20, 1},
    };
    for (const Case& c : cases) {
        const ForestCells cells(c.width, c.depth, c.side);
        ASSERT_EQ(cells.columns(), c.columns) << c.what;
        ASSERT_EQ(cells.rows(), c.rows) << c.what;
        for (int i = 0; i <= 40; ++i) {
            for (int k = 0; k <= 40; ++k) {
                // The edges of the area included.
                const double x = -c.width / 2 + c.width * i / 40, z = -c.depth / 2 + c.depth * k / 40;
                const size_t cell = cells.cellOf(x, z);
                ASSERT_LT(cell, cells.count()) << c.what;
                const double left = -c.width / 2 + double(cell % size_t(c.columns)) * c.side;
                const double back = -c.depth / 2 + double(cell / size_t(c.columns)) * c.side;
                EXPECT_TRUE(x >= left - 1e-9 && x <= left + c.side + 1e-9) << c.what << " x " << x;
                EXPECT_TRUE(z >= back - 1e-9 && z <= back + c.side + 1e-9) << c.what << " z " << z;
                // The middle of the cell's part of the area is no further
                // than half a side from anything in it, and inside the area.
                EXPECT_LE(std::fabs(x - cells.centreX(cell)), c.side / 2 + 1e-9) << c.what;
                EXPECT_LE(std::fabs(z - cells.centreZ(cell)), c.side / 2 + 1e-9) << c.what;
                EXPECT_LE(std::fabs(cells.centreX(cell)), c.width / 2) << c.what;
                EXPECT_LE(std::fabs(cells.centreZ(cell)), c.depth / 2) << c.what;
            }
        }
    }
    // The cut cell's middle is its part's: cell 2 of 250 m spans 200..250.
    const ForestCells cut(250, 130, 100);
    EXPECT_DOUBLE_EQ(cut.centreX(2), 100.0);
    EXPECT_DOUBLE_EQ(cut.centreZ(5), 50.0);
}

TEST(ForestCells, TheDefaultSideKeepsCellsWideAndFew) {
    struct Case {
        double width, depth, radius;
    };
    // Small and large areas, long strips, small and wide crowns.
    const Case cases[] = {{150, 150, 8}, {1000, 800, 8}, {3000, 3000, 8}, {3000, 1200, 8},
                          {20000, 50, 3}, {400, 400, 40}, {100000, 100000, 0.5}};
    for (const Case& c : cases) {
        const double side = ForestCells::defaultSide(c.width, c.depth, c.radius);
        const ForestCells cells(c.width, c.depth, side);
        EXPECT_GE(side, ForestCells::kCrownsAcross * 2 * c.radius) << c.width << "x" << c.depth;
        EXPECT_LE(std::max(cells.columns(), cells.rows()), ForestCells::kMostAcross) << c.width << "x" << c.depth;
        // No wider than the narrower rule needs: either bound is met exactly.
        const ForestCells finer(c.width, c.depth, side * 0.99);
        EXPECT_TRUE(side * 0.99 < ForestCells::kCrownsAcross * 2 * c.radius ||
                    std::max(finer.columns(), finer.rows()) > ForestCells::kMostAcross)
            << c.width << "x" << c.depth;
    }
    // A forest no wider than the crowns' rule is one cell.
    EXPECT_EQ(ForestCells(150, 150, ForestCells::defaultSide(150, 150, 8)).count(), 1u);
}

}  // namespace
}  // namespace fernwick
