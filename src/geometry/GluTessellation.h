#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace fernwick {

// Where a quadric's vertices lie, in the quadric's own coordinates.
struct QuadricVertex {
    float position[3];
    float normal[3];  // unit length
    float texCoord[2];
};

// The filled, smooth-shaded, textured, outward-facing cylinders and disks of
// the GLU quadric, as libGLU emits them, but with each ring's vertices shared
// between the triangles that use them. The triangles keep GL's split of the
// quads and their winding, so lighting (two-sided) and interpolation match.
// Sine tables are kept per slice count, so a frame computes no trigonometry.
class GluTessellation {
public:
    // Whether GLU draws the primitive at all: it refuses too few slices,
    // stacks or loops, a negative size, and a disk without an outer radius
    // or with its inner radius outside it. NaN passes, as GLU's comparisons let it.
    // A cylinder of no height and equal radii has no side to take a normal
    // from, and GLU refuses it too.
    static bool drawsCylinder(double baseRadius, double topRadius, double height, int slices, int stacks) {
        if (slices < 2 || stacks < 1 || baseRadius < 0.0 || topRadius < 0.0 || height < 0.0) return false;
        const double delta = baseRadius - topRadius;
        return std::sqrt(delta * delta + height * height) != 0.0;
    }
    static bool drawsDisk(double innerRadius, double outerRadius, int slices, int loops) {
        return !(slices < 2 || loops < 1 || outerRadius <= 0.0 || innerRadius < 0.0 || innerRadius > outerRadius);
    }

    // The cylinder's vertices are those of ring j (0 at the base) and slice i
    // (0..slices, the last repeating the first position with texture s = 0),
    // at index j * (slices + 1) + i: slice i at angle 2 pi i / slices sits at
    // (r sin, r cos, z) with s = 1 - i / slices and t = j / stacks, its normal
    // (sin, cos, cylinderNormalZ) normalised. The mesh canvas computes them
    // transformed on the fly; these are the triangles over them.
    static void cylinderTriangles(int slices, int stacks, uint32_t firstVertex, std::vector<uint32_t>& out);
    static int cylinderVertexCount(int slices, int stacks) { return (slices + 1) * (stacks + 1); }
    static int cylinderTriangleCount(int slices, int stacks) { return 2 * slices * stacks; }

    // Loop k (0 at the inner radius) and slice i (0..slices-1) at index
    // k * slices + i; with an inner radius of 0 the centre is one vertex
    // (index 0) and the rings follow from index 1.
    void diskVertices(double innerRadius, double outerRadius, int slices, int loops,
                      std::vector<QuadricVertex>& out);
    static void diskTriangles(double innerRadius, int slices, int loops, uint32_t firstVertex,
                              std::vector<uint32_t>& out);
    static int diskVertexCount(double innerRadius, int slices, int loops);
    static int diskTriangleCount(double innerRadius, int slices, int loops);

    // The normal and texture coordinate GL is left with after GLU drew the
    // primitive (its last vertex): line loops drawn next inherit them.
    static QuadricVertex cylinderLastVertex(double baseRadius, double topRadius, double height);
    static QuadricVertex diskLastVertex();

    // sin and cos of 2 pi i / slices for i = 0..slices.
    const std::vector<double>& sines(int slices) { return table(slices).sin; }
    const std::vector<double>& cosines(int slices) { return table(slices).cos; }

    // The cylinder normal is (sin, cos, normalZ) scaled by normalScale; a
    // flat one (height 0) has no side, and GLU gives it (0, 0, +-1).
    static double cylinderNormalZ(double baseRadius, double topRadius, double height);
    static double cylinderNormalScale(double baseRadius, double topRadius, double height);
    static bool flatCylinder(double height) { return height == 0.0; }

private:
    struct Table {
        std::vector<double> sin;
        std::vector<double> cos;
    };
    const Table& table(int slices);
    std::vector<Table> tables_;  // indexed by slice count
};

}  // namespace fernwick
