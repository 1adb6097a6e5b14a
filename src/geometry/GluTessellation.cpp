/*
 * Builds vertices and triangle indices for cylinders and disks, taking sines and cosines from
 * tables filled on first use for each slice count. The triangle functions append indices that
 * assume a fixed vertex order, so vertices and triangles must be made with the same slices and,
 * for a disk, the same loops and inner radius. A cylinder ring has slices + 1 vertices with a
 * repeated seam; a disk ring has just slices and wraps round.
 */
#include "geometry/GluTessellation.h"

#include <cmath>

namespace fernwick {

namespace {

constexpr double kTwoPi = 6.283185307179586;

void set(QuadricVertex& v, double x, double y, double z, double nx, double ny, double nz, double s, double t) {
    v.position[0] = static_cast<float>(x);
    v.position[1] = static_cast<float>(y);
    v.position[2] = static_cast<float>(z);
    v.normal[0] = static_cast<float>(nx);
    v.normal[1] = static_cast<float>(ny);
    v.normal[2] = static_cast<float>(nz);
    v.texCoord[0] = static_cast<float>(s);
    v.texCoord[1] = static_cast<float>(t);
}

}  // namespace

// The reference points into tables_, so a later call with a larger slice count, which resizes the
// vector, can leave it dangling. A negative count is taken as 0, whose single entry is angle 0 and
// needs no division.
const GluTessellation::Table& GluTessellation::table(int slices) {
    if (slices < 0) slices = 0;
    if (static_cast<size_t>(slices) >= tables_.size()) tables_.resize(slices + 1);
    Table& t = tables_[slices];
    if (t.sin.empty()) {
        t.sin.resize(slices + 1);
        t.cos.resize(slices + 1);
        for (int i = 0; i <= slices; ++i) {
            // The closing slice repeats the first exactly, so the seam has no crack.
            const double a = (i == slices) ? 0.0 : kTwoPi * i / slices;
            t.sin[i] = std::sin(a);
            t.cos[i] = std::cos(a);
        }
    }
    return t;
}

// The slope of the side: radii 2 and 1 over height 2 give 0.5, so the normal leans towards the
// narrower top. Height 0 would divide by zero, so there only the sign of the taper counts.
double GluTessellation::cylinderNormalZ(double baseRadius, double topRadius, double height) {
    if (flatCylinder(height)) return baseRadius > topRadius ? 1.0 : -1.0;
    return (baseRadius - topRadius) / height;
}

double GluTessellation::cylinderNormalScale(double baseRadius, double topRadius, double height) {
    if (flatCylinder(height)) return 1.0;
    const double nz = cylinderNormalZ(baseRadius, topRadius, height);
    return 1.0 / std::sqrt(1.0 + nz * nz);
}

// Appends to out without clearing it. With 4 slices a row is 5 vertices, so the first quad from
// vertex 0 gives (1, 0, 6) and (0, 5, 6). The index i + 1 needs no wrap, because the seam vertex
// closes each row.
void GluTessellation::cylinderTriangles(int slices, int stacks, uint32_t firstVertex, std::vector<uint32_t>& out) {
    if (slices < 1 || stacks < 1) return;
    const uint32_t row = static_cast<uint32_t>(slices + 1);
    for (int j = 0; j < stacks; ++j) {
        const uint32_t lo = firstVertex + j * row;
        const uint32_t hi = lo + row;
        for (uint32_t i = 0; i < static_cast<uint32_t>(slices); ++i) {
            out.push_back(lo + i + 1);
            out.push_back(lo + i);
            out.push_back(hi + i + 1);
            out.push_back(lo + i);
            out.push_back(hi + i);
            out.push_back(hi + i + 1);
        }
    }
}

int GluTessellation::diskVertexCount(double innerRadius, int slices, int loops) {
    if (slices < 1 || loops < 1) return 0;
    return innerRadius == 0.0 ? 1 + slices * loops : slices * (loops + 1);
}

// With a centre vertex the innermost loop is a fan of one triangle per slice and each further loop
// has two: 8 slices and 2 loops give 8 + 16 = 24.
int GluTessellation::diskTriangleCount(double innerRadius, int slices, int loops) {
    if (slices < 1 || loops < 1) return 0;
    return innerRadius == 0.0 ? slices * (2 * loops - 1) : 2 * slices * loops;
}

// Replaces the contents of out, where diskTriangles appends to its own.
void GluTessellation::diskVertices(double innerRadius, double outerRadius, int slices, int loops,
                                   std::vector<QuadricVertex>& out) {
    out.clear();
    if (slices < 1 || loops < 1) return;
    const Table& t = table(slices);
    // Maps the outer diameter onto 0..1: an outer radius of 2 gives 0.25, so x from -2 to 2
    // becomes s from 0 to 1.
    const double texScale = outerRadius != 0.0 ? 0.5 / outerRadius : 0.0;
    out.resize(diskVertexCount(innerRadius, slices, loops));
    size_t k = 0;
    if (innerRadius == 0.0) set(out[k++], 0, 0, 0, 0, 0, 1, 0.5, 0.5);
    // Ring 0 would collapse onto the centre vertex already written, so it is skipped.
    const int firstLoop = innerRadius == 0.0 ? 1 : 0;
    for (int l = firstLoop; l <= loops; ++l) {
        const double r = innerRadius + (outerRadius - innerRadius) * l / loops;
        for (int i = 0; i < slices; ++i) {
            // The disk runs the other way round from the cylinder.
            const double x = -r * t.sin[i];
            const double y = r * t.cos[i];
            set(out[k++], x, y, 0, 0, 0, 1, 0.5 + x * texScale, 0.5 + y * texScale);
        }
    }
}

void GluTessellation::diskTriangles(double innerRadius, int slices, int loops, uint32_t firstVertex,
                                    std::vector<uint32_t>& out) {
    if (slices < 1 || loops < 1) return;
    const uint32_t n = static_cast<uint32_t>(slices);
    uint32_t ring = firstVertex;
    if (innerRadius == 0.0) {
        const uint32_t centre = firstVertex;
        ring = firstVertex + 1;
        for (uint32_t i = 0; i < n; ++i) {
            out.push_back(centre);
            out.push_back(ring + i);
            // The last slice joins back to the ring's first vertex, as a disk stores no seam copy.
            out.push_back(ring + (i + 1) % n);
        }
        // The fan has used up the innermost loop; with one loop in all, no strips follow.
        loops -= 1;
    }
    for (int l = 0; l < loops; ++l) {
        const uint32_t in = ring + l * n;
        const uint32_t outer = in + n;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t i1 = (i + 1) % n;
            out.push_back(in + i);
            out.push_back(outer + i);
            out.push_back(outer + i1);
            out.push_back(in + i);
            out.push_back(outer + i1);
            out.push_back(in + i1);
        }
    }
}

// The end of the top ring is the seam, where sine is 0 and cosine 1, so the normal has no x and
// its y is the scale alone.
QuadricVertex GluTessellation::cylinderLastVertex(double baseRadius, double topRadius, double height) {
    const double nz = cylinderNormalZ(baseRadius, topRadius, height);
    const double scale = cylinderNormalScale(baseRadius, topRadius, height);
    const double ny = flatCylinder(height) ? 0.0 : scale;
    QuadricVertex v;
    set(v, 0, topRadius, height, 0, ny, nz * scale, 0, 1);
    return v;
}

// The texture coordinate is that of the rim point at angle 0; the position stays at the origin and
// is not that point.
QuadricVertex GluTessellation::diskLastVertex() {
    QuadricVertex v;
    set(v, 0, 0, 0, 0, 0, 1, 0.5, 1);
    return v;
}

}  // namespace fernwick
