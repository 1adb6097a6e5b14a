#pragma once

#include <cstddef>

namespace fernwick {

// The forest's area cut into square cells, so that a client can leave out
// the trees of the cells the camera does not see. Cells run from the area's
// corner at (-width/2, -depth/2); the last column and row are cut by its
// edges. Cell (column, row) is number row * columns + column.
class ForestCells {
public:
    // Cells of side metres over width by depth, centred on the origin.
    ForestCells(double width, double depth, double side);

    // A side that keeps a cell several crowns across (fewer trees per
    // batch than that would cost a draw call each for little culled) and
    // the grid at most a few cells across, whatever the area.
    static double defaultSide(double width, double depth, double widestRadius);
    static constexpr double kCrownsAcross = 10.0;
    static constexpr int kMostAcross = 8;

    size_t cellOf(double x, double z) const;
    size_t count() const { return size_t(columns_) * size_t(rows_); }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    double side() const { return side_; }
    // The middle of the part of the area that the cell covers.
    double centreX(size_t cell) const;
    double centreZ(size_t cell) const;

private:
    static int across(double length, double side);
    static int indexAlong(double v, double length, double side, int cells);
    static double middleAlong(int index, double length, double side);

    double width_, depth_, side_;
    int columns_, rows_;
};

}  // namespace fernwick
