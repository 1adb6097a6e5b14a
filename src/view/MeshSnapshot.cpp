#include "view/MeshSnapshot.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "view/GlView.h"
#include "view/HeadlessContext.h"

namespace fernwick {

MeshSnapshot::MeshSnapshot() = default;

MeshSnapshot::~MeshSnapshot() {
    // A create that failed leaves no view to shut down. Otherwise the context has to be current
    // for the view's GL calls, and it is destroyed after the view because it is declared first.
    if (view_ && context_) {
        context_->makeCurrent();
        view_->shutdownGl();
    }
}

bool MeshSnapshot::create(const TreeModel& model, int width, int height, std::string* error) {
    context_ = std::make_unique<HeadlessContext>();
    if (!context_->create(width, height, error)) return false;
    view_ = std::make_unique<GlView>();
    view_->initGl(model);
    view_->resizeGl(width, height);
    return true;
}

void MeshSnapshot::drawMesh(const ExportMesh& mesh) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    const GlObjects& objects = view_->objects();
    const struct {
        const ExportPart& part;
        uint32_t texture;
    } parts[] = {{mesh.bark, objects.barkTexture}, {mesh.leaf, objects.leafTexture}};
    for (const auto& p : parts) {
        if (p.part.empty()) continue;
        glBindTexture(GL_TEXTURE_2D, p.texture);
        // As the file's sampler has it: leaves clamped, bark repeated.
        const GLint wrap = p.texture == objects.leafTexture ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        if (clientCutoff_ > 0) {
            // The vertex alpha scales the texel's; the file's material has none.
            const bool leaf = p.texture == objects.leafTexture;
            if (leaf) glAlphaFunc(GL_GEQUAL, static_cast<GLfloat>(clientCutoff_ * p.part.colorOf(0)[3]));
            if (leaf) {
                glEnable(GL_ALPHA_TEST);
            } else {
                glDisable(GL_ALPHA_TEST);
            }
        }
        // The bark's tubes hide their own back faces; an atlas of a large
        // tree is drawn the faster for not rasterising them.
        if (cullBark_ && p.texture == objects.barkTexture) {
            glEnable(GL_CULL_FACE);
        } else {
            glDisable(GL_CULL_FACE);
        }
        glVertexPointer(3, GL_FLOAT, 0, p.part.positions.data());
        glNormalPointer(GL_FLOAT, 0, p.part.normals.data());
        glTexCoordPointer(2, GL_FLOAT, 0, p.part.texCoords.data());
        if (p.part.colors.empty()) {
            glColor4fv(p.part.color);
        } else {
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_FLOAT, 0, p.part.colors.data());
        }
        // In runs of triangles, each sent on before the next: a software
        // driver holds a draw's copies of the arrays and its binned
        // triangles until then, which for a whole large part is gigabytes.
        constexpr size_t kRun = 3 * 65536;
        const size_t n = p.part.indices.size();
        for (size_t first = 0; first < n; first += kRun) {
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(std::min(kRun, n - first)), GL_UNSIGNED_INT,
                           p.part.indices.data() + first);
            glFinish();
        }
        glDisableClientState(GL_COLOR_ARRAY);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindTexture(GL_TEXTURE_2D, objects.leafTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

void MeshSnapshot::drawLikeClient(const TreeModel& model, const uint8_t* leafRgba, double cutoff, int samples) {
    context_->makeCurrent();
    const GlObjects& objects = view_->objects();
    const struct {
        uint32_t texture;
        const uint8_t* rgba;
    } images[] = {{objects.barkTexture, model.barkPixels.data()}, {objects.leafTexture, leafRgba}};
    for (const auto& image : images) {
        glBindTexture(GL_TEXTURE_2D, image.texture);
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, kTextureSize, kTextureSize, GL_RGBA, GL_UNSIGNED_BYTE,
                          image.rgba);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    }
    // A picture drawn 4 times larger picks mip levels 2 finer than the small one would; log2(4) =
    // 2 adds them back. Samples below 1 count as 1, a bias of 0.
    glTexEnvf(GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS, static_cast<GLfloat>(std::log2(std::max(1, samples))));
    glDisable(GL_BLEND);
    // A value above 0 is what makes drawMesh set the alpha test for each part.
    clientCutoff_ = cutoff;
}

std::vector<uint8_t> MeshSnapshot::read(bool alpha) const {
    return GlView::readPixels(context_->width(), context_->height(), alpha);
}

std::vector<uint8_t> MeshSnapshot::atCoverage(const ExportMesh& mesh, const TreeBounds& bounds, double coverage) {
    context_->makeCurrent();
    view_->resizeGl(context_->width(), context_->height());
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The window's 90-degree field shows twice the distance in height.
    const double height = bounds.top - bounds.bottom;
    // A tree 10 high at coverage 0.25 is put 20 away, where the field is 40 high. The lower bound
    // keeps a coverage of 0 from dividing by zero.
    const double distance = height / (2 * std::max(coverage, 1e-6));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The near plane must stay positive, yet close up the margin of four radii can reach behind
    // the eye; 0.01 is then used.
    gluPerspective(90.0, 1.0, std::max(0.01, distance - 4 * bounds.radius - 1), distance + 4 * bounds.radius + 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(-bounds.centre[0], -0.5 * (bounds.bottom + bounds.top), -distance - bounds.centre[1]);
    drawMesh(mesh);
    return read(false);
}

namespace {

// For the atlas: coverage, not blending (a texel is tree or not, as the
// mask will be), and a light from the viewer, which an orthographic view
// has at no point. Otherwise the view's own state.
void useAtlasState(bool atlas) {
    if (atlas) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
    }
    glAlphaFunc(GL_GREATER, atlas ? 0.5f : 0.01f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat fromViewer[4] = {0, 0, 1, 0};
    const GLfloat atEye[4] = {0, 0, 0, 1};
    // GL transforms a light's position by the modelview matrix current at this call. Under the
    // identity it stays fixed to the viewer, however the planes are turned later.
    glLightfv(GL_LIGHT0, GL_POSITION, atlas ? fromViewer : atEye);
}

}  // namespace

std::vector<uint8_t> MeshSnapshot::impostorAtlas(const ExportMesh& mesh, const TreeBounds& bounds,
                                                 const ImpostorLayout& layout, bool allFaces) {
    context_->makeCurrent();
    glClearColor(0, 0, 0, 0);
    glViewport(0, 0, context_->width(), context_->height());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    useAtlasState(true);
    cullBark_ = !allFaces;

    const double side = std::max(2 * bounds.radius, bounds.top - bounds.bottom) / 2;
    const double midY = 0.5 * (bounds.bottom + bounds.top);
    const int rows = layout.rows();
    for (int k = 0; k < layout.cells(); ++k) {
        const int column = k % layout.columns, row = k / layout.columns;
        // GL's rows count from the bottom; the atlas's from the top.
        glViewport(column * layout.cellSize, (rows - 1 - row) * layout.cellSize, layout.cellSize, layout.cellSize);
        const bool card = k == layout.planes;
        const double half = card ? bounds.radius : side;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-half, half, -half, half, -4 * side - 1, 4 * side + 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (card) {
            // Looking down: +x to the right, -z up.
            glRotated(90.0, 1, 0, 0);
        } else {
            glRotated(-180.0 * k / layout.planes, 0, 1, 0);
        }
        glTranslated(-bounds.centre[0], -midY, -bounds.centre[1]);
        drawMesh(mesh);
    }
    std::vector<uint8_t> rgba = read(true);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = rgba[i] ? 255 : 0;

    useAtlasState(false);
    cullBark_ = false;
    glDisable(GL_CULL_FACE);
    return rgba;
}

}  // namespace fernwick
