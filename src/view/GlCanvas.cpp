/*
 * Draws the tree's primitives with immediate-mode GL calls, passing on only state that differs
 * from what was last sent. Cylinders go to GLU under the camera times their own matrix, while
 * leaves are first turned into tree-space vertices and sent under the camera alone. Cylinders,
 * leaves and outlines add their size to one queue count, which now and then makes the canvas wait
 * for GL.
 */
#include "view/GlCanvas.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstring>

namespace fernwick {

GlCanvas::GlCanvas(const GlObjects& objects) : objects_(objects) {
    // Any rule but the exact one draws a leaf over its corners alone; the
    // canvas draws no cylinders through it.
    leaves_.setStackRule(StackRule{StackRule::Kind::One});
}

void GlCanvas::beginFrame(const Mat4& camera) {
    camera_ = camera;
    matrixKnown_ = colorKnown_ = textureKnown_ = false;
    texturing_.forget();
}

void GlCanvas::endFrame() { setTexturing(true); }

void GlCanvas::loadMatrix(const Mat4& m) {
    // Compared bit for bit, so 0 and -0 count as different, which costs only a repeated load.
    if (matrixKnown_ && std::memcmp(matrix_.m, m.m, sizeof m.m) == 0) return;
    glLoadMatrixf(m.m);
    matrix_ = m;
    matrixKnown_ = true;
}

void GlCanvas::loadPlaced(const Mat4& modelview) {
    placed_.load(camera_);
    placed_.multiply(modelview);
    loadMatrix(placed_.top());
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
    loadPlaced(modelview);
    gluCylinder(quadric, baseRadius, topRadius, height, slices, stacks);
    // Each slice of each stack is a quad of two triangles: 8 slices and 3 stacks count as 48.
    queue_.add(2 * int64_t(slices) * stacks);
}

void GlCanvas::disk(const Mat4& modelview, double innerRadius, double outerRadius, int slices, int loops) {
    if (!objects_.quadric) return;
    // The leaf mesh is started afresh for each disk, so it holds this leaf alone.
    leaves_.beginFrame();
    leaves_.disk(modelview, innerRadius, outerRadius, slices, loops);
    const TreeMesh& mesh = leaves_.mesh();
    if (mesh.indices.size() == 0) return;
    setTexturing(true);
    // The vertices already carry the leaf's own matrix; loading the placed one would apply it
    // twice.
    loadMatrix(camera_);
    auto send = [](const MeshVertex& v) {
        glNormal3fv(v.normal);
        glTexCoord2fv(v.texCoord);
        glVertex3fv(v.position);
    };
    if (leaves_.stackRule().leafAsQuad(innerRadius, slices, loops)) {
        // The mesh's two triangles (0 1 2, 0 2 3) as a fan of its corners.
        glBegin(GL_TRIANGLE_FAN);
        for (size_t i = 0; i < mesh.vertices.size(); ++i) send(mesh.vertices[i]);
    } else {
        glBegin(GL_TRIANGLES);
        for (size_t i = 0; i < mesh.indices.size(); ++i) send(mesh.vertices[mesh.indices[i]]);
    }
    glEnd();
    // What gluDisk leaves current, for an outline drawn after it.
    const QuadricVertex last = GluTessellation::diskLastVertex();
    glNormal3fv(last.normal);
    glTexCoord2fv(last.texCoord);
    queue_.add(int64_t(mesh.indices.size()) / 3);
}

void GlCanvas::beginLineLoop(const Mat4& modelview) {
    // Texturing and matrix must be set before glBegin, since GL rejects both changes until glEnd.
    setTexturing(false);
    loadPlaced(modelview);
    glBegin(GL_LINE_LOOP);
    loopVertices_ = 0;
}

void GlCanvas::lineVertex(double x, double y, double z) {
    glVertex3d(x, y, z);
    ++loopVertices_;
}

void GlCanvas::endLineLoop() {
    glEnd();
    // A closed loop has as many lines as corners. They are added only after glEnd because the
    // queue may call glFinish, which is not allowed inside a begin/end pair.
    queue_.add(loopVertices_);
}

}  // namespace fernwick
