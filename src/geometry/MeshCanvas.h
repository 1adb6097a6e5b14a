#pragma once

#include <vector>

#include "geometry/Canvas.h"
#include "geometry/GluTessellation.h"
#include "geometry/MeshBuffers.h"
#include "geometry/ScreenDetail.h"
#include "geometry/StackRule.h"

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
    void beginFrame() {
        mesh_.clear();
        twigs_.clear();
    }
    // Ends it: the twigs of a screen-sized frame go last, in one run.
    void endFrame();
    // After a frame: gives back the storage a much larger frame left.
    void releaseSpare() { mesh_.releaseSpare(); }
    const TreeMesh& mesh() const { return mesh_; }

    // GLU's stacks unless told otherwise; see StackRule.
    void setStackRule(const StackRule& rule) {
        stackRule_ = rule;
        diskVertices_.clear();  // the rule shapes leaves too
    }
    const StackRule& stackRule() const { return stackRule_; }
    // Off unless told: every cylinder as the stack rule gives it.
    void setScreenDetail(const ScreenDetail& detail) {
        screen_ = detail;
        screen_.eye(eye_);
    }
    // Where each texture's coordinates are written (a place in an atlas);
    // by default as GLU gives them.
    void setTextureWindow(TextureSlot slot, const TextureWindow& window);
    // Takes on the GL state another canvas's frames left behind, and its
    // settings, so this one can build the frame that follows them.
    void continueFrom(const MeshCanvas& other);

    void setColor(float r, float g, float b, float a) override;
    void bindTexture(TextureSlot texture) override;
    void cylinder(const Mat4& modelview, double baseRadius, double topRadius, double height, int slices,
                  int stacks) override;
    void disk(const Mat4& modelview, double innerRadius, double outerRadius, int slices, int loops) override;
    void beginLineLoop(const Mat4& modelview) override;
    void lineVertex(double x, double y, double z) override;
    void endLineLoop() override;

private:
    // The matrix's columns and the columns of its cofactor matrix, each
    // padded to four floats.
    struct Frame {
        alignas(16) float a[4][4];
        alignas(16) float cof[3][4];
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
    // Which end rings of a cylinder are one point (a cone's apex): the
    // triangles with two corners there cover nothing and are left out.
    enum Apex : int { kNoApex = 0, kApexTop = 1, kApexBase = 2 };
    const std::vector<uint32_t>& cylinderIndices(int slices, int stacks, int apex);
    // A segment as a line along its axis, lit as its side facing the eye is.
    void twig(const Frame& f, double height, double meanRadiusPixels);
    // A segment as GLU's cylinder, with the slices and stacks given; its
    // rings are those of GLU's requested stacks (StackRule::gluRing).
    void tube(const Frame& f, double baseRadius, double topRadius, double height, int slices, int stacks,
              int requestedStacks);

    // Per slice count: the slices' sines, cosines and s coordinates as floats.
    struct SliceTable {
        std::vector<float> sin, cos, s;
    };
    const SliceTable& sliceTable(int slices);
    struct IndexTemplate {
        int slices;
        int stacks;
        int apex;
        std::vector<uint32_t> indices;
    };
    // The local vertices and triangles of the last disk drawn: the leaves of
    // a branch are all one size.
    struct DiskShape {
        double innerRadius = 0;
        double outerRadius = 0;
        int slices = 0;
        int loops = 0;
    };

    const TextureWindow& window() const { return windows_[texture_ == TextureSlot::Bark ? 0 : 1]; }

    TreeMesh mesh_;
    StackRule stackRule_;
    ScreenDetail screen_;
    float eye_[3] = {0, 0, 0};  // tree space
    std::vector<uint32_t> twigs_;  // the frame's twig lines, drawn after the rest
    TextureWindow windows_[2];  // bark, leaf
    GluTessellation tessellation_;
    std::vector<SliceTable> sliceTables_;  // indexed by slice count
    std::vector<float> slice_;              // per slice: direction, normal, (ny, nz, s, 0)
    std::vector<IndexTemplate> indexTemplates_;
    DiskShape disk_;
    std::vector<QuadricVertex> diskVertices_;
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
