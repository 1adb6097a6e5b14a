#pragma once

#include <cstdint>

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
// row (row 0 at the top); and a horizontal card across the tree at
// cardHeight() in cell `planes`, for views from above, where the vertical
// quads are edge-on. The tree is drawn into each plane's cell centred at
// the same scale for width and height, so the quad's texture coordinates
// cover only the cell's part the tree fills; the card's view from above
// fills its cell, +x to the right and -z up.
struct ImpostorLayout {
    int planes = 3;
    int columns = 2;
    int cellSize = 512;  // pixels
    int cells() const { return planes + 1; }
    int rows() const { return (cells() + columns - 1) / columns; }
    // The share of a cell's width and height the tree's width and height take.
    static void cellFill(const TreeBounds& b, double& width, double& height);
    // Where the card crosses the tree.
    static double cardHeight(const TreeBounds& b);
};

// How much more of a side view the vertical quads, textured with an atlas
// (RGBA, alpha 0 clear), cover together than the tree they show, over the
// views from the planes' directions and halfway between: above 1 where the
// pictures behind fill gaps in the one in front (a sparse crown), about 1
// for a dense one.
double impostorOverlap(const uint8_t* rgba, const TreeBounds& bounds, const ImpostorLayout& layout);

// The quads, two triangles each, white, facing +normal (the material is
// double-sided).
ExportPart impostorQuads(const TreeBounds& bounds, const ImpostorLayout& layout);

}  // namespace fernwick
