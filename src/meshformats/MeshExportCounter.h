#pragma once

#include <cstdint>

#include "geometry/Canvas.h"
#include "meshformats/MeshCounts.h"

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

    // What the frame would hold; truncated is the generator's to say.
    MeshCounts counts;

private:
    void add(int64_t vertices, int64_t triangles, int64_t leanVertices, int64_t leanTriangles);
    // The mesh canvas starts with the leaf texture bound, as the view leaves it.
    TextureSlot texture_ = TextureSlot::Leaf;
};

}  // namespace fernwick
