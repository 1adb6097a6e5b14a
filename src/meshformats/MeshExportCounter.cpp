#include "meshformats/MeshExportCounter.h"

#include "geometry/GluTessellation.h"

namespace fernwick {

void MeshExportCounter::add(int64_t vertices, int64_t triangles, int64_t leanVertices, int64_t leanTriangles) {
    if (texture_ == TextureSlot::Bark) {
        counts.barkVertices += vertices;
        counts.barkTriangles += triangles;
        counts.leanBarkVertices += leanVertices;
        counts.leanBarkTriangles += leanTriangles;
    } else {
        counts.leafVertices += vertices;
        counts.leafTriangles += triangles;
        counts.leanLeafVertices += leanVertices;
        counts.leanLeafTriangles += leanTriangles;
    }
}

void MeshExportCounter::cylinder(const Mat4&, double baseRadius, double topRadius, double height, int slices,
                                 int stacks) {
    if (!GluTessellation::drawsCylinder(baseRadius, topRadius, height, slices, stacks)) return;
    // Two rings; an end closed to a point takes its half of the triangles
    // with it, and a cylinder of no girth all of them, as does one of no
    // height unless it tapers (then it is a flat ring or disk). The
    // vertices are those the kept triangles use: a point's ring loses its
    // seam's twin, a cylinder of nothing every vertex.
    int64_t leanTriangles = GluTessellation::cylinderTriangleCount(slices, 1);
    int64_t leanVertices = GluTessellation::cylinderVertexCount(slices, 1);
    if ((height == 0.0 && baseRadius == topRadius) || (baseRadius == 0.0 && topRadius == 0.0)) {
        leanTriangles = 0;
        leanVertices = 0;
    } else {
        if (baseRadius == 0.0) leanTriangles -= slices, leanVertices -= 1;
        if (topRadius == 0.0) leanTriangles -= slices, leanVertices -= 1;
    }
    add(GluTessellation::cylinderVertexCount(slices, stacks), GluTessellation::cylinderTriangleCount(slices, stacks),
        leanVertices, leanTriangles);
}

void MeshExportCounter::disk(const Mat4&, double innerRadius, double outerRadius, int slices, int loops) {
    if (!GluTessellation::drawsDisk(innerRadius, outerRadius, slices, loops)) return;
    const int64_t vertices = GluTessellation::diskVertexCount(innerRadius, slices, loops);
    const int64_t triangles = GluTessellation::diskTriangleCount(innerRadius, slices, loops);
    if (innerRadius == 0.0 && loops == 1 && slices >= 3) {
        // A leaf: its corners alone.
        add(vertices, triangles, outerRadius == 0.0 ? 0 : slices, outerRadius == 0.0 ? 0 : slices - 2);
    } else {
        const bool empty = outerRadius == innerRadius;
        add(vertices, triangles, empty ? 0 : vertices, empty ? 0 : triangles);
    }
}

}  // namespace fernwick
