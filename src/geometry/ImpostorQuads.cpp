/*
 * Turns a mesh's extent into the textured quads that stand in for it, and measures how much those
 * quads overcover the tree. Bounds come first; the cell fill derived from them then sets both the
 * texture coordinates of the vertical quads and the atlas pixels the overlap measure samples. Both
 * therefore rely on the atlas having been drawn with the same bounds and layout.
 */
#include "geometry/ImpostorQuads.h"

#include <algorithm>
#include <cmath>

namespace fernwick {

// Takes two passes, because the radius is measured from the centre of the x and z extents, which
// is known only after the first. A mesh without vertices returns the default bounds, which count
// as empty.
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
    if (!any) return b;
    b.centre[0] = 0.5 * (lo[0] + hi[0]);
    b.centre[1] = 0.5 * (lo[2] + hi[2]);
    b.bottom = lo[1];
    b.top = hi[1];
    for (const ExportPart* part : {&mesh.bark, &mesh.leaf}) {
        for (size_t i = 0; i + 3 <= part->positions.size(); i += 3) {
            const double dx = part->positions[i] - b.centre[0], dz = part->positions[i + 2] - b.centre[1];
            b.radius = std::max(b.radius, std::sqrt(dx * dx + dz * dz));
        }
    }
    return b;
}

void ImpostorLayout::cellFill(const TreeBounds& b, double& width, double& height) {
    const double w = 2 * b.radius, h = b.top - b.bottom;
    // One divisor for both keeps the proportions: radius 3 and height 12 fill 0.5 of the width and
    // all of the height.
    const double side = std::max(w, h);
    width = side > 0 ? w / side : 0;
    height = side > 0 ? h / side : 0;
}

// Counts samples over 2 * planes views, spaced 90 / planes degrees apart, and divides what the
// quads cover together by what the tree covers. The result is at least 1, and exactly 1 when no
// sample of the tree is covered. The atlas must hold every plane's cell at cellSize.
double impostorOverlap(const uint8_t* rgba, const TreeBounds& bounds, const ImpostorLayout& layout) {
    double fillW, fillH;
    ImpostorLayout::cellFill(bounds, fillW, fillH);
    const int n = layout.cellSize, width = layout.columns * n;
    const int columns = std::max(1, int(std::lround(fillW * n)));
    const int firstRow = int((0.5 - fillH / 2) * n), lastRow = std::min(n, int(std::ceil((0.5 + fillH / 2) * n)));
    // Whether plane k's picture holds the tree at across (-1 to 1) in cell row y.
    auto covered = [&](int k, double across, int y) {
        // With a fill of 0.5 and 512 pixels, -1 to 1 maps to columns 128 to 384; the clamp matters
        // at a fill of 1, where across = 1 would land in the next cell.
        const int x = std::min(n - 1, std::max(0, int((0.5 + across * fillW / 2) * n)));
        const int cx = (k % layout.columns) * n, cy = (k / layout.columns) * n;
        return rgba[(size_t(cy + y) * width + cx + x) * 4 + 3] != 0;
    };
    double together = 0, tree = 0;
    for (int view = 0; view < 2 * layout.planes; ++view) {
        const double azimuth = 3.141592653589793 * view / (2 * layout.planes);
        const int front = view / 2, next = (front + 1) % layout.planes;
        for (int y = firstRow; y < lastRow; ++y) {
            for (int i = 0; i < columns; ++i) {
                const double x = (i + 0.5) / columns * 2 - 1;
                // The tree: the facing plane's picture, or halfway the mean of
                // the two beside (the first seen from the far side, mirrored).
                const double nextX = next == 0 ? -x : x;
                tree += view % 2 == 0 ? covered(front, x, y) : 0.5 * (covered(front, x, y) + covered(next, nextX, y));
                bool any = false;
                for (int k = 0; k < layout.planes && !any; ++k) {
                    const double c = std::cos(3.141592653589793 * k / layout.planes - azimuth);
                    // A plane turned away from the view is foreshortened by c, so screen position
                    // x lies at x / c on it: with c = 0.5, 0.4 reads the picture at 0.8, while 0.6
                    // gives 1.2 and misses. An edge-on plane gets 2, which the range test below
                    // rejects, instead of a division by nearly zero.
                    const double across = std::fabs(c) > 1e-6 ? x / c : 2.0;
                    any = std::fabs(across) <= 1 && covered(k, across, y);
                }
                together += any;
            }
        }
    }
    return tree > 0 ? std::max(1.0, together / tree) : 1.0;
}

double ImpostorLayout::cardHeight(const TreeBounds& b) {
    return 0.5 * (b.bottom + b.top);
}

namespace {

// A quad of corners centre + a * across + b * up for (a, b) in
// (-1, -1), (1, -1), (1, 1), (-1, 1), the texture's s from s0 to s1
// across and its t (0 at the image's top row) from t1 to t0 up.
void addQuad(ExportPart& part, const double centre[3], const double across[3], const double up[3],
             const float normal[3], double s0, double s1, double t0, double t1) {
    // Read before any corner is added, so the indices stay right when the part already holds
    // quads.
    const uint32_t first = static_cast<uint32_t>(part.vertexCount());
    const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
        for (int k = 0; k < 3; ++k) part.positions.push_back(float(centre[k] + c[0] * across[k] + c[1] * up[k]));
        part.normals.insert(part.normals.end(), normal, normal + 3);
        part.texCoords.push_back(float(c[0] < 0 ? s0 : s1));
        part.texCoords.push_back(float(c[1] > 0 ? t0 : t1));
    }
    // Both triangles run counterclockwise seen from the side the normal points to, as long as
    // across x up points along it.
    part.indices.insert(part.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

}  // namespace

ExportPart impostorQuads(const TreeBounds& bounds, const ImpostorLayout& layout) {
    ExportPart part;
    // Also keeps the divisions by planes and columns below from meeting zero.
    if (bounds.empty() || layout.planes < 1 || layout.columns < 1) return part;
    double fillW, fillH;
    ImpostorLayout::cellFill(bounds, fillW, fillH);
    const int rows = layout.rows();
    const double r = bounds.radius, halfHeight = 0.5 * (bounds.top - bounds.bottom);
    const double middle[3] = {bounds.centre[0], bounds.bottom + halfHeight, bounds.centre[1]};
    for (int k = 0; k < layout.planes; ++k) {
        const double angle = 3.141592653589793 * k / layout.planes;
        // The plane's right-hand direction as its view sees it, and its normal towards that view.
        const double across[3] = {r * std::cos(angle), 0, -r * std::sin(angle)};
        const double up[3] = {0, halfHeight, 0};
        const float normal[3] = {float(std::sin(angle)), 0, float(std::cos(angle))};
        const int column = k % layout.columns, row = k / layout.columns;
        // With two columns and a fill of 0.5, plane 1 sits in column 1 and takes s from 0.625 to
        // 0.875.
        addQuad(part, middle, across, up, normal, (column + 0.5 - fillW / 2) / layout.columns,
                (column + 0.5 + fillW / 2) / layout.columns, (row + 0.5 - fillH / 2) / rows,
                (row + 0.5 + fillH / 2) / rows);
    }
    // Seen from above: +x to the right, -z up the picture.
    const double card[3] = {bounds.centre[0], ImpostorLayout::cardHeight(bounds), bounds.centre[1]};
    const double across[3] = {r, 0, 0}, up[3] = {0, 0, -r};
    const float normal[3] = {0, 1, 0};
    const int column = layout.planes % layout.columns, row = layout.planes / layout.columns;
    // The card is 2r square, so it takes its whole cell and needs no fill: with 3 planes and 2
    // columns, s and t both run from 0.5 to 1.
    addQuad(part, card, across, up, normal, double(column) / layout.columns, double(column + 1) / layout.columns,
            double(row) / rows, double(row + 1) / rows);
    return part;
}

}  // namespace fernwick
