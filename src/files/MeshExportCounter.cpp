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

void MeshExportCounter::cylinder(const Mat4&, double, double, double, int slices, int stacks) {
    if (slices < 1 || stacks < 1) return;
    add(GluTessellation::cylinderVertexCount(slices, stacks),
        GluTessellation::cylinderTriangleCount(slices, stacks));
}

void MeshExportCounter::disk(const Mat4&, double innerRadius, double, int slices, int loops) {
    if (slices < 1 || loops < 1) return;
    add(GluTessellation::diskVertexCount(innerRadius, slices, loops),
        GluTessellation::diskTriangleCount(innerRadius, slices, loops));
}

}  // namespace fernwick
