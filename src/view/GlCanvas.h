#pragma once

#include <cstdint>

#include "geometry/Canvas.h"
#include "geometry/MatrixStack.h"
#include "geometry/MeshCanvas.h"
#include "view/GlObjects.h"
#include "view/GlQueueLimit.h"
#include "view/TexturingSwitch.h"

namespace fernwick {

// The canvas that draws with OpenGL 1.1 and the view's GLU quadric. It
// remembers the matrix, colour, texture and texturing switch it last gave
// GL and skips calls that would not change them; beginFrame forgets all of
// it, since anything may have happened to GL between frames.
//
// The matrices it is given place primitives in tree space; the camera set
// for the frame takes them to the eye. Leaves are placed on the CPU by the
// mesh canvas's own arithmetic, as the same two triangles over their four
// corners, and sent to GL under the camera alone: where two leaves almost
// coincide, which one is in front is decided by rounding, and both
// renderers then round alike.
class GlCanvas : public Canvas {
public:
    explicit GlCanvas(const GlObjects& objects);

    void beginFrame(const Mat4& camera = Mat4::identity());
    // Leaves texturing enabled again, as the fixed state has it.
    void endFrame();

    void setColor(float r, float g, float b, float a) override;
    void bindTexture(TextureSlot texture) override;
    void cylinder(const Mat4& modelview, double baseRadius, double topRadius, double height, int slices,
                  int stacks) override;
    void disk(const Mat4& modelview, double innerRadius, double outerRadius, int slices, int loops) override;
    void beginLineLoop(const Mat4& modelview) override;
    void lineVertex(double x, double y, double z) override;
    void endLineLoop() override;

private:
    void loadMatrix(const Mat4& m);
    // The camera times a primitive's matrix, as GL would multiply them.
    void loadPlaced(const Mat4& modelview);
    // Outlines carry no texture coordinates, so they are drawn untextured.
    void setTexturing(bool on);

    const GlObjects& objects_;
    Mat4 camera_ = Mat4::identity();
    MatrixStack placed_;
    MeshCanvas leaves_;  // GLU's own disk, placed on the CPU
    Mat4 matrix_{};
    float color_[4] = {0, 0, 0, 0};
    uint32_t boundTexture_ = 0;
    bool matrixKnown_ = false;
    bool colorKnown_ = false;
    bool textureKnown_ = false;
    TexturingSwitch texturing_;
    GlQueueLimit queue_;
    int32_t loopVertices_ = 0;
};

}  // namespace fernwick
