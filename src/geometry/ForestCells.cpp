/*
 * Maps points of an area centred on the origin to row-major cell numbers and back to cell middles,
 * with the same side and column count in both directions.
 */
#include "geometry/ForestCells.h"

#include <algorithm>
#include <cmath>

namespace fernwick {

ForestCells::ForestCells(double width, double depth, double side)
    : width_(width),
      depth_(depth),
      // No side: one cell, the whole area.
      side_(side > 0 ? side : std::max(width, depth)),
      columns_(across(width, side_)),
      rows_(across(depth, side_)) {}

double ForestCells::defaultSide(double width, double depth, double widestRadius) {
    return std::max(kCrownsAcross * 2 * widestRadius, std::max(width, depth) / kMostAcross);
}

// A side no shorter than the length, zero included, gives one cell without dividing.
int ForestCells::across(double length, double side) {
    return length > side ? int(std::ceil(length / side)) : 1;
}

int ForestCells::indexAlong(double v, double length, double side, int cells) {
    if (cells == 1) return 0;
    // The far edge would fall one past the end: with length 100 and side 50, v = 50 gives 2,
    // clamped to 1.
    return std::clamp(int(std::floor((v + length / 2) / side)), 0, cells - 1);
}

double ForestCells::middleAlong(int index, double length, double side) {
    // With length 100 and side 40, cell 2 spans 80 to 100, so its middle is 40.
    const double low = std::min(index * side, length), high = std::min((index + 1) * side, length);
    return (low + high) / 2 - length / 2;
}

size_t ForestCells::cellOf(double x, double z) const {
    return size_t(indexAlong(z, depth_, side_, rows_)) * size_t(columns_) +
           size_t(indexAlong(x, width_, side_, columns_));
}

double ForestCells::centreX(size_t cell) const { return middleAlong(int(cell % size_t(columns_)), width_, side_); }

double ForestCells::centreZ(size_t cell) const { return middleAlong(int(cell / size_t(columns_)), depth_, side_); }

}  // namespace fernwick
