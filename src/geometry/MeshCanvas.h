#pragma once

#include <vector>

#include "geometry/Canvas.h"
#include "geometry/GluTessellation.h"
#include "geometry/MeshBuffers.h"

namespace fernwick {

// A canvas that records a frame as indexed triangles and lines instead of
// drawing it. Each primitive is transformed by its matrix on the CPU; the
// normals by the matrix's cofactors, which GL's normalisation makes
// equivalent to the inverse transpose. It tracks the GL state a frame leaves
// behind (colour, bound texture, normal and texture coordinate of the last
// vertex) across frames, since the outlines drawn without either inherit it.
class MeshCanvas : public Canvas {
public:
    MeshCanvas();

    // Starts a new frame; the arrays keep their storage.
    void beginFrame() { mesh_.clear(); }
    const TreeMesh& mesh() const { return mesh_; }

    void setColor(float r, float g, float b, float a) override;
    void bindTexture(TextureSlot texture) override;
    void cylinder(const Mat4& modelview, double baseRadius, double topRadius, double height, int slices,
                  int stacks) override;
    void disk(const Mat4& modelview, double innerRadius, double outerRadius, int slices, int loops) override;
    void beginLineLoop(const Mat4& modelview) override;
    void lineVertex(double x, double y, double z) override;
    void endLineLoop() override;

private:
    struct Frame {
        float a[12];    // the matrix's three columns and translation
        float cof[9];   // the columns of its cofactor matrix
        void set(const Mat4& m);
        void point(const float* p, float* out) const;
        void normal(const float* n, float* out) const;
    };
    // Makes the last run one of this primitive with the current texture and
    // colour, opening a new run when any of them changed.
    void useRun(MeshPrimitive primitive);
    void appendTransformed(const Frame& f, const std::vector<QuadricVertex>& local);
    // Appends local indices shifted by base to the last run.
    void appendIndices(const std::vector<uint32_t>& local, uint32_t base);
    const std::vector<uint32_t>& cylinderIndices(int slices, int stacks);

    struct Slice {
        float direction[3];  // the slice's unit direction, transformed
        float normal[3];
        float s;
    };
    struct IndexTemplate {
        int slices;
        int stacks;
        std::vector<uint32_t> indices;
    };

    TreeMesh mesh_;
    GluTessellation tessellation_;
    std::vector<QuadricVertex> scratch_;
    std::vector<Slice> slice_;
    std::vector<IndexTemplate> indexTemplates_;
    std::vector<uint32_t> diskIndices_;
    float color_[4];
    TextureSlot texture_;
    float normal_[3];    // object space, as GL keeps the current normal
    float texCoord_[2];
    Frame lineFrame_;
    uint32_t lineFirst_ = 0;
    bool inLineLoop_ = false;
};

}  // namespace fernwick
