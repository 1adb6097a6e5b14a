#include "meshformats/MeshExportCounter.h"

#include "geometry/GluTessellation.h"

namespace fernwick {

void MeshExportCounter::add(int64_t vertices, int64_t triangles, int64_t leanVertices, int64_t leanTriangles) {
    if (texture_ == TextureSlot::Bark) {
        barkVertices += vertices;
        barkTriangles += triangles;
        leanBarkVertices += leanVertices;
        leanBarkTriangles += leanTriangles;
    } else {
        leafVertices += vertices;
        leafTriangles += triangles;
        leanLeafVertices += leanVertices;
        leanLeafTriangles += leanTriangles;
    }
}

void MeshExportCounter::cylinder(const Mat4&, double baseRadius, double topRadius, double height, int slices,
                                 int stacks) {
    if (!GluTessellation::drawsCylinder(baseRadius, topRadius, height, slices, stacks)) return;
    // A lean segment is its two end rings joined by triangles. An end of
    // radius 0 makes half of them empty, so they are left out; a segment of
    // no height or with both radii 0 has no triangles at all.
    int64_t leanTriangles = GluTessellation::cylinderTriangleCount(slices, 1);
    if (height == 0.0 || (baseRadius == 0.0 && topRadius == 0.0)) {
        leanTriangles = 0;
    } else {
        if (baseRadius == 0.0) leanTriangles -= slices;
        if (topRadius == 0.0) leanTriangles -= slices;
    }
    add(GluTessellation::cylinderVertexCount(slices, stacks), GluTessellation::cylinderTriangleCount(slices, stacks),
        GluTessellation::cylinderVertexCount(slices, 1), leanTriangles);
}

void MeshExportCounter::disk(const Mat4&, double innerRadius, double outerRadius, int slices, int loops) {
    if (!GluTessellation::drawsDisk(innerRadius, outerRadius, slices, loops)) return;
    const int64_t vertices = GluTessellation::diskVertexCount(innerRadius, slices, loops);
    const int64_t triangles = GluTessellation::diskTriangleCount(innerRadius, slices, loops);
    if (innerRadius == 0.0 && loops == 1 && slices >= 3) {
        // A leaf: its corners alone.
        add(vertices, triangles, slices, outerRadius == 0.0 ? 0 : slices - 2);
    } else {
        add(vertices, triangles, vertices, outerRadius == innerRadius ? 0 : triangles);
    }
}

}  // namespace fernwick
