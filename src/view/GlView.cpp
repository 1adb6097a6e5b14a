#include "view/GlView.h"

#include <algorithm>

#include <GL/gl.h>
#include <GL/glu.h>

#include "geometry/MatrixStack.h"
#include "session/Camera.h"
#include "view/GlCanvas.h"

namespace fernwick {

namespace {

constexpr float kSkyRed = 68.0f / 255.0f;
constexpr float kSkyGreen = 121.0f / 255.0f;
constexpr float kSkyBlue = 137.0f / 255.0f;

void setTextureParameters() {
    // Linear filters without mipmaps: the images are uploaded as one level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

void setFixedState() {
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glShadeModel(GL_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_NORMALIZE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);

    // Positioned under an identity modelview, the light sits at the eye and
    // travels with the camera.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, position);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    const GLfloat ambient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);

    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);

    glAlphaFunc(GL_GREATER, 0.01f);
    glEnable(GL_ALPHA_TEST);

    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

void deleteQuadric(GlObjects& objects) {
    if (objects.quadric) gluDeleteQuadric(objects.quadric);
    objects.quadric = nullptr;
}

}  // namespace

struct GlView::Impl {
    MatrixStack stack;
    BatchedRenderer batched;
    RendererKind kind = RendererKind::Batched;
    GlObjects objects;
    int width = 1;
    int height = 1;
};

GlView::GlView() : impl_(new Impl) {}

GlView::~GlView() { delete impl_; }

void GlView::initGl(const TreeModel& model) {
    GlObjects& objects = impl_->objects;
    setFixedState();

    // A second initialisation (a new context) replaces the quadric; it is a
    // GLU object of the process, not of the context, so the old one is freed.
    deleteQuadric(objects);
    objects.quadric = gluNewQuadric();
    if (objects.quadric) gluQuadricDrawStyle(objects.quadric, GLU_FILL);

    // The old context's texture names went with it.
    GLuint names[2] = {0, 0};
    glGenTextures(2, names);
    objects.barkTexture = names[0];
    objects.leafTexture = names[1];
    for (TextureSlot slot : {TextureSlot::Bark, TextureSlot::Leaf}) {
        glBindTexture(GL_TEXTURE_2D, objects.texture(slot));
        setTextureParameters();
        uploadTexture(slot, slot == TextureSlot::Bark ? model.barkPixels : model.leafPixels);
    }

    glEnable(GL_TEXTURE_2D);
    if (objects.quadric) gluQuadricTexture(objects.quadric, GL_TRUE);
    impl_->batched.init();
}

void GlView::resizeGl(int width, int height) {
    impl_->width = width;
    impl_->height = height;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Aspect 1.0 whatever the window's shape: a wide window stretches the tree.
    gluPerspective(90.0, 1.0, 1.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The context stays current: commands between paints make GL calls too.
}

void GlView::shutdownGl() {
    impl_->batched.release();
    GlObjects& objects = impl_->objects;
    const GLuint names[2] = {objects.barkTexture, objects.leafTexture};
    glDeleteTextures(2, names);
    objects.barkTexture = 0;
    objects.leafTexture = 0;
    deleteQuadric(objects);
}

const GlObjects& GlView::objects() const { return impl_->objects; }

void GlView::uploadTexture(TextureSlot slot, const PixelBuffer& pixels) {
    glBindTexture(GL_TEXTURE_2D, impl_->objects.texture(slot));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureSize, kTextureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
}

void GlView::setRenderer(RendererKind kind) {
    impl_->kind = kind;
    impl_->batched.invalidate();
}

RendererKind GlView::renderer() const { return impl_->kind; }

void GlView::setScreenDetail(bool on) {
    // 90 degrees of view with the aspect held at 1: a unit at unit distance
    // spans half the viewport; the wider side keeps the more detail.
    impl_->batched.setScreenDetail(on, 0.5 * std::max(impl_->width, impl_->height));
}

bool GlView::lastFrameBehind() const {
    return impl_->kind == RendererKind::Batched && impl_->batched.lastFrameBehind();
}

bool GlView::lastFrameRepeated() const {
    return impl_->kind == RendererKind::Batched && impl_->batched.lastFrameRepeated();
}

int64_t GlView::meshTriangles() const {
    return impl_->kind == RendererKind::Batched ? impl_->batched.cache().mesh().triangleCount() : 0;
}

void GlView::finish() { glFinish(); }

void GlView::setLighting(bool enabled) {
    if (enabled) {
        glEnable(GL_LIGHTING);
    } else {
        glDisable(GL_LIGHTING);
    }
}

void GlView::clearBackground(const RenderState& state) {
    if (state.backgroundSky) {
        glClearColor(kSkyRed, kSkyGreen, kSkyBlue, 1.0f);
    } else {
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

FrameResult GlView::renderScene(TreeModel& model, double offsetY, double offsetX, double distance, double pitch,
                                double yaw, double orbit, bool growing) {
    return renderScene(model, modelviewOf({offsetX, offsetY, distance, pitch, yaw, orbit}), growing);
}

FrameResult GlView::renderScene(TreeModel& model, const Mat4& camera, bool growing) {
    clearBackground(model.renderState);

    // Both renderers generate the tree in tree space and leave the camera to GL.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(camera.m);
    if (impl_->kind == RendererKind::Batched) return impl_->batched.drawTree(model, camera, growing);

    MatrixStack& stack = impl_->stack;
    stack = MatrixStack();
    GlCanvas canvas(impl_->objects);
    canvas.beginFrame(camera);
    stack.loadIdentity();
    FrameResult result = drawTree(model, stack, canvas, growing);
    canvas.endFrame();
    return result;
}

void GlView::readRows(int width, int first, int count, uint8_t* out) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, first, width, count, GL_RGB, GL_UNSIGNED_BYTE, out);
}

std::vector<uint8_t> GlView::readPixels(int width, int height, bool alpha) {
    if (width <= 0 || height <= 0) return {};
    const size_t rowBytes = static_cast<size_t>(width) * (alpha ? 4 : 3);
    std::vector<uint8_t> pixels(rowBytes * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, alpha ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows run bottom to top; images are stored top row first. Turned
    // over in place: at the largest size a second copy is 200 MB.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(pixels.begin() + static_cast<ptrdiff_t>(top * rowBytes),
                         pixels.begin() + static_cast<ptrdiff_t>((top + 1) * rowBytes),
                         pixels.begin() + static_cast<ptrdiff_t>(bottom * rowBytes));
    }
    return pixels;
}

}  // namespace fernwick
