#pragma once

#include "geometry/ExportMesh.h"

namespace fernwick {

// Where a tree stands and how far it reaches: the box the impostor covers.
struct TreeBounds {
    double centre[2] = {0, 0};  // x, z of the vertical axis the planes turn about
    double radius = 0;          // farthest reach from that axis
    double bottom = 0, top = 0; // y
    bool empty() const { return !(top > bottom) || !(radius > 0); }
};

TreeBounds boundsOf(const ExportMesh& mesh);

// A cross impostor: `planes` vertical quads through the tree's axis, plane k
// turned k * 180 / planes degrees about y from the x axis, each as wide as
// the tree and as tall, in cell k of an atlas of `columns` square cells a
// row (row 0 at the top). The tree is drawn into each cell centred at the
// same scale for width and height, so the quad's texture coordinates cover
// only the cell's part the tree fills.
struct ImpostorLayout {
    int planes = 4;
    int columns = 2;
    int cellSize = 512;  // pixels
    int rows() const { return (planes + columns - 1) / columns; }
    // The share of a cell's width and height the tree's width and height take.
    static void cellFill(const TreeBounds& b, double& width, double& height);
};

// The quads, two triangles each, white, facing +normal (the material is
// double-sided).
ExportPart impostorQuads(const TreeBounds& bounds, const ImpostorLayout& layout);

}  // namespace fernwick
