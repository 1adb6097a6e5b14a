/*
 * Adds up the vertices and triangles that cylinders and disks would produce, without building any
 * geometry. The current texture slot decides which totals a shape goes to, and anything other than
 * bark counts as leaf.
 */
#include "files/MeshExportCounter.h"

#include "geometry/GluTessellation.h"

namespace fernwick {

void MeshExportCounter::add(int64_t vertices, int64_t triangles) {
    if (texture_ == TextureSlot::Bark) {
        barkVertices += vertices;
        barkTriangles += triangles;
    } else {
        leafVertices += vertices;
        leafTriangles += triangles;
    }
}

void MeshExportCounter::cylinder(const Mat4&, double baseRadius, double topRadius, double height, int slices,
                                 int stacks) {
    // Shapes that would not be drawn must add nothing. The matrix is ignored, since placing a
    // shape does not change its counts.
    if (!GluTessellation::drawsCylinder(baseRadius, topRadius, height, slices, stacks)) return;
    add(GluTessellation::cylinderVertexCount(slices, stacks),
        GluTessellation::cylinderTriangleCount(slices, stacks));
}

void MeshExportCounter::disk(const Mat4&, double innerRadius, double outerRadius, int slices, int loops) {
    if (!GluTessellation::drawsDisk(innerRadius, outerRadius, slices, loops)) return;
    // Unlike a cylinder's, a disk's counts also take a radius, the inner one.
    add(GluTessellation::diskVertexCount(innerRadius, slices, loops),
        GluTessellation::diskTriangleCount(innerRadius, slices, loops));
}

}  // namespace fernwick
