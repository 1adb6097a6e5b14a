#pragma once

#include <cstdint>

#include "geometry/Canvas.h"

namespace fernwick {

// Counts what the mesh canvas (and the lean export) would record for a frame, per material,
// without keeping any of it: a design's mesh can be sized before it is built.
class MeshExportCounter : public Canvas {
public:
    void setColor(float, float, float, float) override {}
    void bindTexture(TextureSlot texture) override { texture_ = texture; }
    void cylinder(const Mat4&, double baseRadius, double topRadius, double height, int slices,
                  int stacks) override;
    void disk(const Mat4&, double innerRadius, double outerRadius, int slices, int loops) override;
    // Outlines are not exported.
    void beginLineLoop(const Mat4&) override {}
    void lineVertex(double, double, double) override {}
    void endLineLoop() override {}

    int64_t barkVertices = 0;
    int64_t barkTriangles = 0;
    int64_t leafVertices = 0;
    int64_t leafTriangles = 0;
    // What the lean export keeps of the same (its default tessellation).
    int64_t leanBarkVertices = 0;
    int64_t leanBarkTriangles = 0;
    int64_t leanLeafVertices = 0;
    int64_t leanLeafTriangles = 0;

private:
    void add(int64_t vertices, int64_t triangles, int64_t leanVertices, int64_t leanTriangles);
    // The mesh canvas starts with the leaf texture bound, as the view leaves it.
    TextureSlot texture_ = TextureSlot::Leaf;
};

}  // namespace fernwick
