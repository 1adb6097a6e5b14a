/*
 * Sizes a frame two ways from the same draw calls. Exact counts come from formulas and add up at
 * once, while the lean ones gather in the export canvas and reach counts only in finish.
 */
#include "meshformats/MeshExportCounter.h"

#include "geometry/GluTessellation.h"

namespace fernwick {

// Any texture other than Bark counts as leaf.
void MeshExportCounter::add(int64_t vertices, int64_t triangles) {
    if (texture_ == TextureSlot::Bark) {
        counts.barkVertices += vertices;
        counts.barkTriangles += triangles;
    } else {
        counts.leafVertices += vertices;
        counts.leafTriangles += triangles;
    }
}

void MeshExportCounter::cylinder(const Mat4& modelview, double baseRadius, double topRadius, double height,
                                 int slices, int stacks) {
    // A shape that draws nothing returns before either tally, so exact and lean counts see the
    // same shapes.
    if (!GluTessellation::drawsCylinder(baseRadius, topRadius, height, slices, stacks)) return;
    add(GluTessellation::cylinderVertexCount(slices, stacks), GluTessellation::cylinderTriangleCount(slices, stacks));
    lean_.cylinder(modelview, baseRadius, topRadius, height, slices, stacks);
}

void MeshExportCounter::disk(const Mat4& modelview, double innerRadius, double outerRadius, int slices, int loops) {
    if (!GluTessellation::drawsDisk(innerRadius, outerRadius, slices, loops)) return;
    add(GluTessellation::diskVertexCount(innerRadius, slices, loops),
        GluTessellation::diskTriangleCount(innerRadius, slices, loops));
    lean_.disk(modelview, innerRadius, outerRadius, slices, loops);
}

void MeshExportCounter::finish() {
    // The flush must precede the reads of leanSizes_ below.
    lean_.flush();
    counts.leanBarkVertices = int64_t(leanSizes_.vertices[0]);
    // Three indices make a triangle: 36 indices give 12.
    counts.leanBarkTriangles = int64_t(leanSizes_.indices[0] / 3);
    counts.leanLeafVertices = int64_t(leanSizes_.vertices[1]);
    counts.leanLeafTriangles = int64_t(leanSizes_.indices[1] / 3);
}

}  // namespace fernwick
