#pragma once

#include <cstdint>

#include "geometry/Canvas.h"
#include "view/GlObjects.h"
#include "view/GlQueueLimit.h"
#include "view/TexturingSwitch.h"

namespace fernwick {

// The canvas that draws with OpenGL 1.1 and the view's GLU quadric. It
// remembers the matrix, colour, texture and texturing switch it last gave
// GL and skips calls that would not change them; beginFrame forgets all of
// it, since anything may have happened to GL between frames.
class GlCanvas : public Canvas {
public:
    explicit GlCanvas(const GlObjects& objects) : objects_(objects) {}

    void beginFrame();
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
    // Outlines carry no texture coordinates, so they are drawn untextured.
    void setTexturing(bool on);

    const GlObjects& objects_;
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
