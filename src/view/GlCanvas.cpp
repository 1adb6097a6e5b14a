#include "view/GlCanvas.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstring>

namespace fernwick {

void GlCanvas::beginFrame() {
    matrixKnown_ = colorKnown_ = textureKnown_ = false;
    texturing_.forget();
}

void GlCanvas::endFrame() { setTexturing(true); }

void GlCanvas::loadMatrix(const Mat4& m) {
    if (matrixKnown_ && std::memcmp(matrix_.m, m.m, sizeof m.m) == 0) return;
    glLoadMatrixf(m.m);
    matrix_ = m;
    matrixKnown_ = true;
}

void GlCanvas::setTexturing(bool on) {
    texturing_.set(on);
}

void GlCanvas::setColor(float r, float g, float b, float a) {
    const float c[4] = {r, g, b, a};
    if (colorKnown_ && std::memcmp(color_, c, sizeof c) == 0) return;
    glColor4f(r, g, b, a);
    std::memcpy(color_, c, sizeof c);
    colorKnown_ = true;
}

void GlCanvas::bindTexture(TextureSlot texture) {
    const uint32_t name = objects_.texture(texture);
    if (textureKnown_ && boundTexture_ == name) return;
    glBindTexture(GL_TEXTURE_2D, name);
    boundTexture_ = name;
    textureKnown_ = true;
}

void GlCanvas::cylinder(const Mat4& modelview, double baseRadius, double topRadius, double height, int slices,
                        int stacks) {
    GLUquadric* quadric = objects_.quadric;
    if (!quadric) return;
    setTexturing(true);
    loadMatrix(modelview);
    gluCylinder(quadric, baseRadius, topRadius, height, slices, stacks);
    queue_.add(2 * int64_t(slices) * stacks);
}

void GlCanvas::disk(const Mat4& modelview, double innerRadius, double outerRadius, int slices, int loops) {
    GLUquadric* quadric = objects_.quadric;
    if (!quadric) return;
    setTexturing(true);
    loadMatrix(modelview);
    gluDisk(quadric, innerRadius, outerRadius, slices, loops);
    queue_.add(2 * int64_t(slices) * loops);
}

void GlCanvas::beginLineLoop(const Mat4& modelview) {
    setTexturing(false);
    loadMatrix(modelview);
    glBegin(GL_LINE_LOOP);
    loopVertices_ = 0;
}

void GlCanvas::lineVertex(double x, double y, double z) {
    glVertex3d(x, y, z);
    ++loopVertices_;
}

void GlCanvas::endLineLoop() {
    glEnd();
    queue_.add(loopVertices_);
}

}  // namespace fernwick
