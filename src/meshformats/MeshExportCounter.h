#pragma once

#include <cstdint>

#include "geometry/Canvas.h"
#include "geometry/ExportCanvas.h"
#include "meshformats/MeshCounts.h"

namespace fernwick {

// Counts what the mesh canvas (and the lean export) would record for a frame, per material,
// without keeping any of it: a design's mesh can be sized before it is built.
class MeshExportCounter : public Canvas {
public:
    // The lean figures are those of the export canvas's sizing pass, whose
    // shared rings depend on where the segments lie.
    void setColor(float r, float g, float b, float a) override { lean_.setColor(r, g, b, a); }
    void bindTexture(TextureSlot texture) override {
        texture_ = texture;
        lean_.bindTexture(texture);
    }
    void beginBranch(int32_t graveliusOrder, int32_t weibullOrder, double distance) override {
        lean_.beginBranch(graveliusOrder, weibullOrder, distance);
    }
    void cylinder(const Mat4&, double baseRadius, double topRadius, double height, int slices,
                  int stacks) override;
    void disk(const Mat4&, double innerRadius, double outerRadius, int slices, int loops) override;
    // Outlines are not exported.
    void beginLineLoop(const Mat4&) override {}
    void lineVertex(double, double, double) override {}
    void endLineLoop() override {}

    // Adds in the lean mesh's figures; call once the frame is drawn.
    void finish();

    // What the frame would hold; truncated is the generator's to say.
    MeshCounts counts;

private:
    void add(int64_t vertices, int64_t triangles);
    // The mesh canvas starts with the leaf texture bound, as the view leaves it.
    TextureSlot texture_ = TextureSlot::Leaf;
    ExportMesh unused_;
    ExportCanvas::Sizes leanSizes_;
    ExportCanvas lean_{ExportTessellation(), unused_, leanSizes_};
};

}  // namespace fernwick
