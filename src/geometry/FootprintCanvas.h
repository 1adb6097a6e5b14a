#pragma once

#include <cstdint>
#include <vector>

#include "geometry/Canvas.h"
#include "geometry/ExportCanvas.h"
#include "geometry/ExportMesh.h"

namespace fernwick {

// Measures the mesh the export canvas would build, keeping only what the
// primitive at hand wrote (a welded segment is written once its branch
// goes on): the widest reach of its vertices from the trunk's
// axis (the tree's footprint) and what each part would hold, to the vertex.
class FootprintCanvas : public Canvas {
public:
    explicit FootprintCanvas(const ExportTessellation& tessellation);

    void setColor(float r, float g, float b, float a) override { canvas_.setColor(r, g, b, a); }
    void bindTexture(TextureSlot texture) override { canvas_.bindTexture(texture); }
    void beginBranch(int32_t graveliusOrder, int32_t weibullOrder, double distance) override {
        canvas_.beginBranch(graveliusOrder, weibullOrder, distance);
    }
    void cylinder(const Mat4& modelview, double baseRadius, double topRadius, double height, int slices,
                  int stacks) override;
    void disk(const Mat4& modelview, double innerRadius, double outerRadius, int slices, int loops) override;
    void beginLineLoop(const Mat4&) override {}
    void lineVertex(double, double, double) override {}
    void endLineLoop() override {}

    // Takes in the bark still waiting for its branch to go on; call once
    // the frame is drawn, before reading the measures.
    void finish();

    double radius() const { return radius_; }
    int64_t vertices[2] = {0, 0};   // bark, leaf
    int64_t triangles[2] = {0, 0};

private:
    // Takes in what the last primitive added and lets it go.
    void measure();
    void measure(ExportPart& part, int which);

    bool exact_;
    ExportMesh scratch_;
    ExportCanvas canvas_;
    std::vector<char> used_;
    double radius_ = 0.0;
    double widestSquare_ = 0.0;
};

}  // namespace fernwick
