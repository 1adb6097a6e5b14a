/*
 * Measures a tree's mesh, then makes crossed vertical quads of that size about its axis, each
 * textured from its own atlas cell. boundsOf supplies the box, cellFill turns its proportions into
 * the share of a cell the tree takes, and impostorQuads uses both for corners and texture
 * coordinates. Whatever draws the atlas has to use the same layout and fill, or the image will not
 * line up with the quads.
 */
#include "geometry/ImpostorQuads.h"

#include <algorithm>
#include <cmath>

namespace fernwick {

TreeBounds boundsOf(const ExportMesh& mesh) {
    TreeBounds b;
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool any = false;
    for (const ExportPart* part : {&mesh.bark, &mesh.leaf}) {
        for (size_t i = 0; i + 3 <= part->positions.size(); i += 3) {
            for (int k = 0; k < 3; ++k) {
                const double v = part->positions[i + k];
                if (!any || v < lo[k]) lo[k] = v;
                if (!any || v > hi[k]) hi[k] = v;
            }
            any = true;
        }
    }
    // Without vertices the default bounds go back, which count as empty, so impostorQuads makes
    // nothing of them.
    if (!any) return b;
    b.centre[0] = 0.5 * (lo[0] + hi[0]);
    b.centre[1] = 0.5 * (lo[2] + hi[2]);
    b.bottom = lo[1];
    b.top = hi[1];
    // A second pass, since the distances need the finished centre. The radius reaches the farthest
    // vertex in any horizontal direction, so it can exceed half the box's width.
    for (const ExportPart* part : {&mesh.bark, &mesh.leaf}) {
        for (size_t i = 0; i + 3 <= part->positions.size(); i += 3) {
            const double dx = part->positions[i] - b.centre[0], dz = part->positions[i + 2] - b.centre[1];
            b.radius = std::max(b.radius, std::sqrt(dx * dx + dz * dz));
        }
    }
    return b;
}

// The longer side fills the cell: a radius of 2 and a height of 8 give width 0.5 and height 1. A
// box without size gives 0 for both instead of dividing by zero.
void ImpostorLayout::cellFill(const TreeBounds& b, double& width, double& height) {
    const double w = 2 * b.radius, h = b.top - b.bottom;
    const double side = std::max(w, h);
    width = side > 0 ? w / side : 0;
    height = side > 0 ? h / side : 0;
}

ExportPart impostorQuads(const TreeBounds& bounds, const ImpostorLayout& layout) {
    ExportPart part;
    if (bounds.empty() || layout.planes < 1 || layout.columns < 1) return part;
    double fillW, fillH;
    ImpostorLayout::cellFill(bounds, fillW, fillH);
    const int rows = layout.rows();
    for (int k = 0; k < layout.planes; ++k) {
        // Half a turn is enough, as a plane turned by 180 degrees would coincide with the first.
        const double angle = 3.141592653589793 * k / layout.planes;
        // The plane's right-hand direction as its view sees it, and its normal towards that view.
        const double right[2] = {std::cos(angle), -std::sin(angle)};
        const double normal[3] = {std::sin(angle), 0, std::cos(angle)};
        const int column = k % layout.columns, row = k / layout.columns;
        // For 4 planes in 2 columns, k = 3 is column 1, row 1; a fill of 0.5 by 1 then gives s
        // from 0.625 to 0.875 and t from 0.5 to 1.
        const double s0 = (column + 0.5 - fillW / 2) / layout.columns, s1 = (column + 0.5 + fillW / 2) / layout.columns;
        const double t0 = (row + 0.5 - fillH / 2) / rows, t1 = (row + 0.5 + fillH / 2) / rows;
        // Taken before this plane's corners are added, so its indices start at its own first
        // vertex.
        const uint32_t first = static_cast<uint32_t>(part.vertexCount());
        const double corners[4][2] = {{-1, 0}, {1, 0}, {1, 1}, {-1, 1}};  // (across, up)
        for (const auto& c : corners) {
            const double x = bounds.centre[0] + c[0] * bounds.radius * right[0];
            const double z = bounds.centre[1] + c[0] * bounds.radius * right[1];
            const double y = bounds.bottom + c[1] * (bounds.top - bounds.bottom);
            part.positions.insert(part.positions.end(), {float(x), float(y), float(z)});
            part.normals.insert(part.normals.end(), {float(normal[0]), float(normal[1]), float(normal[2])});
            // t = 0 is the image's top row.
            part.texCoords.push_back(float(c[0] < 0 ? s0 : s1));
            part.texCoords.push_back(float(c[1] > 0 ? t0 : t1));
        }
        // This order runs counter-clockwise seen from the side the normal points to.
        part.indices.insert(part.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    return part;
}

}  // namespace fernwick
