#pragma once

#include <vector>

#include "geometry/Canvas.h"
#include "geometry/ExportMesh.h"
#include "geometry/ExportSink.h"
#include "geometry/ExportTessellation.h"
#include "geometry/GluTessellation.h"
#include "geometry/WeldedBark.h"

namespace fernwick {

// A canvas that builds the mesh a file export holds: bark and leaves apart,
// transformed on the CPU (normals by the cofactor matrix, made unit length),
// with a colour per vertex and optional wind data. Outlines are left out.
// Unless exact, a branch's segments share the rings at their joints
// (WeldedBark), written as the branch goes on: call finish() once the
// frame is drawn.
class ExportCanvas : public Canvas {
public:
    // What a frame appends to each part (bark, then leaf) by its finish.
    using Sizes = ExportSizes;

    ExportCanvas(const ExportTessellation& tessellation, ExportMesh& out);
    // A canvas that only adds up what each primitive would append, into
    // sizes, leaving out alone: a first pass, so that the arrays are
    // reserved once instead of grown (and copied) through the frame.
    ExportCanvas(const ExportTessellation& tessellation, ExportMesh& out, Sizes& sizes);
    // Reserves out's arrays for what a sizing canvas added up.
    void reserve(const Sizes& sizes);

    void setColor(float r, float g, float b, float a) override;
    void bindTexture(TextureSlot texture) override { texture_ = texture; }
    void beginBranch(int32_t graveliusOrder, int32_t weibullOrder, double distance) override;
    void cylinder(const Mat4& modelview, double baseRadius, double topRadius, double height, int slices,
                  int stacks) override;
    void disk(const Mat4& modelview, double innerRadius, double outerRadius, int slices, int loops) override;
    void beginLineLoop(const Mat4&) override {}
    void lineVertex(double, double, double) override {}
    void endLineLoop() override {}

    // Writes the bark still waiting for its branch to go on, and keeps one
    // colour per part where all its vertices share it.
    void finish();
    // Writes the bark still waiting, and nothing else.
    void flush() { welded_.flush(); }
    // Empties the mesh's arrays, numbering on from where they ended (see
    // ExportSink); first(k) is where part k's arrays now start.
    void release() { sink_.release(); }
    size_t first(int k) const { return sink_.first(k); }

    // The slices a cylinder of this radius gets under these settings (0: left out).
    static int slicesFor(const ExportTessellation& t, double radius, int slices);

private:
    int partIndex() const { return texture_ == TextureSlot::Bark ? 0 : 1; }
    ExportPart& part() { return sink_.part(partIndex()); }
    void setMatrix(const Mat4& m);
    // A point and normal of the primitive's own coordinates, placed by the matrix.
    void place(const float* p, const float* n, float* world, float* normal) const;
    // Appends a placed vertex; the normal is made unit length.
    void vertex(ExportPart& part, float* world, float* normal, float s, float t, float along);
    // Adds the triangles, leaving out those of no area unless exact.
    void triangles(ExportPart& part, const std::vector<uint32_t>& local, uint32_t base);
    // A lean segment under a matrix without scale or shear: to the welder.
    static bool rigid(const Mat4& m);
    void weld(double baseRadius, double topRadius, double height, int slices, double around, double along);

    // Sizing: counts what would be appended; true when it did.
    bool sized(size_t vertices, size_t indices);

    ExportTessellation options_;
    ExportMesh& out_;
    Sizes* sizes_ = nullptr;
    ExportSink sink_;
    WeldedBark welded_;
    GluTessellation tessellation_;
    Mat4 m_;
    float cof_[3][3];
    float color_[4] = {1, 1, 1, 1};
    TextureSlot texture_ = TextureSlot::Leaf;  // as the view leaves it bound
    float gravelius_ = 0, weibull_ = 0;
    double branchStart_ = 0, branchEnd_ = 0;
    long leafCount_ = 0;
    bool curved_[2] = {false, false};  // a part holds more than flat polygons
    std::vector<uint32_t> indices_;
    std::vector<QuadricVertex> disk_;
};

}  // namespace fernwick
