/*
 * Gives the process a desktop OpenGL context that draws without a window, on EGL's surfaceless
 * platform with a framebuffer object as the target. create() works in a fixed order: open the
 * display, make a context current, fetch the framebuffer functions, then build and bind the
 * framebuffer. A failure at any step leaves the object without a context. The handles live in
 * Impl, whose release() is the one teardown path for create(), destroy() and the destructor.
 */
#include "view/HeadlessContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstdlib>
#include <cstring>

namespace fernwick {

namespace {

// Framebuffer object entry points: core since GL 3.0, so not in the 1.1
// headers we build against; fetched through EGL at run time.
using GenFn = void (*)(GLsizei, GLuint*);
using DeleteFn = void (*)(GLsizei, const GLuint*);
using BindFn = void (*)(GLenum, GLuint);
using StorageFn = void (*)(GLenum, GLenum, GLsizei, GLsizei);
using AttachFn = void (*)(GLenum, GLenum, GLenum, GLuint);
using StatusFn = GLenum (*)(GLenum);

constexpr GLenum kFramebuffer = 0x8D40;
constexpr GLenum kRenderbuffer = 0x8D41;
constexpr GLenum kColorAttachment0 = 0x8CE0;
constexpr GLenum kDepthAttachment = 0x8D00;
constexpr GLenum kFramebufferComplete = 0x8CD5;
constexpr GLenum kRgba8 = 0x8058;
constexpr GLenum kDepthComponent24 = 0x81A6;

// Matches whole words of a space-separated list, as one extension's name can begin another's.
// Looking for EGL_KHR_image in "EGL_KHR_image_base EGL_KHR_image", the hit at 0 is followed by '_'
// and rejected; the search goes on from 13 and accepts the hit at 19. A null list has no
// extensions.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    }
    return false;
}

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// Writes *out only on success. The 0 passed to setenv keeps a value that the environment already
// holds.
bool openDisplay(EGLDisplay* out, std::string* error) {
    // Software rendering: there is no GPU to look for, and probing for one
    // only adds noise and start-up time.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);

    // Without a display this asks for the client extensions, the only ones that can be known
    // before a display is opened.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        setError(error, "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)");
        return false;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        setError(error, "eglGetPlatformDisplayEXT is missing");
        return false;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    // Initialising a display that is already initialised succeeds and changes nothing, so repeated
    // create() and displayAvailable() calls may share it.
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        setError(error, "cannot initialise the surfaceless EGL display");
        return false;
    }
    *out = display;
    return true;
}

}  // namespace

// A context other than EGL_NO_CONTEXT marks the rest as held; release() and isValid() go by it
// alone.
struct HeadlessContext::Impl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    GLuint framebuffer = 0;
    GLuint renderbuffers[2] = {0, 0};
    // Kept beyond createFramebuffer() because release() and makeCurrent() call them later.
    DeleteFn deleteFramebuffers = nullptr;
    DeleteFn deleteRenderbuffers = nullptr;
    BindFn bindFramebuffer = nullptr;

    // The framebuffer object the context draws into, width x height, bound;
    // needs the context current.
    bool createFramebuffer(int width, int height, std::string* error);

    // May be called repeatedly: without a context it only resets fields. When it did hold one, no
    // context is current on the thread afterwards.
    void release() {
        if (context != EGL_NO_CONTEXT) {
            // GL names belong to their context, so it must be current while they are deleted.
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
            // createFramebuffer() may have failed before it fetched the functions or made the
            // names, hence both tests.
            if (framebuffer && deleteFramebuffers) deleteFramebuffers(1, &framebuffer);
            if (renderbuffers[0] && deleteRenderbuffers) deleteRenderbuffers(2, renderbuffers);
            // EGL puts off destroying a context that is still current, so it is let go first.
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, context);
        }
        // The display is shared by the whole process (EGL hands out one per
        // platform and device), so it is left initialised for other contexts.
        context = EGL_NO_CONTEXT;
        framebuffer = 0;
        renderbuffers[0] = renderbuffers[1] = 0;
    }
};

HeadlessContext::HeadlessContext() : impl_(new Impl) {}

HeadlessContext::~HeadlessContext() {
    impl_->release();
    delete impl_;
}

void HeadlessContext::destroy() {
    impl_->release();
    width_ = height_ = 0;
}

// Opens the display but makes no context, so true does not promise that create() will succeed.
bool HeadlessContext::displayAvailable(std::string* why) {
    EGLDisplay display = EGL_NO_DISPLAY;
    return openDisplay(&display, why);
}

bool HeadlessContext::isValid() const { return impl_->context != EGL_NO_CONTEXT; }

namespace {

// The largest framebuffer side the software renderer takes.
constexpr int kMaxSide = 16384;

// A desktop-GL compatibility context on the display, current without a
// surface; EGL_NO_CONTEXT with the reason in *error when none can be had.
EGLContext createCurrentContext(EGLDisplay display, std::string* error) {
    // EGL's default API is OpenGL ES; without this call the contexts below would be of that kind.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        setError(error, "EGL offers no desktop OpenGL");
        return EGL_NO_CONTEXT;
    }
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                    EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Surfaceless contexts need no config at all where EGL_KHR_no_config_context is offered.
    const bool noConfig = hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_no_config_context");
    // eglChooseConfig can succeed with no match, so the count is tested too.
    if (!noConfig && (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1)) {
        setError(error, "no EGL configuration for desktop OpenGL");
        return EGL_NO_CONTEXT;
    }
    // The mesh drawing uses client-state vertex arrays, which a core profile does not have.
    const EGLint compatAttribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                    EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, noConfig ? EGL_NO_CONFIG_KHR : config, EGL_NO_CONTEXT,
                                          compatAttribs);
    if (context == EGL_NO_CONTEXT) {
        // Older EGL without the profile attribute: the default is a compatibility context.
        context = eglCreateContext(display, noConfig ? EGL_NO_CONFIG_KHR : config, EGL_NO_CONTEXT, nullptr);
    }
    if (context == EGL_NO_CONTEXT) {
        setError(error, "cannot create a desktop OpenGL context");
        return EGL_NO_CONTEXT;
    }
    // On failure the context is destroyed here, since the caller never receives its handle.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        eglDestroyContext(display, context);
        setError(error, "cannot make the OpenGL context current without a surface");
        return EGL_NO_CONTEXT;
    }
    return context;
}

}  // namespace

// On failure it leaves what it has made in the fields, for create() to free through release().
bool HeadlessContext::Impl::createFramebuffer(int width, int height, std::string* error) {
    auto gen = reinterpret_cast<GenFn>(eglGetProcAddress("glGenFramebuffers"));
    auto genRb = reinterpret_cast<GenFn>(eglGetProcAddress("glGenRenderbuffers"));
    auto bindRb = reinterpret_cast<BindFn>(eglGetProcAddress("glBindRenderbuffer"));
    auto storage = reinterpret_cast<StorageFn>(eglGetProcAddress("glRenderbufferStorage"));
    auto attach = reinterpret_cast<AttachFn>(eglGetProcAddress("glFramebufferRenderbuffer"));
    auto status = reinterpret_cast<StatusFn>(eglGetProcAddress("glCheckFramebufferStatus"));
    bindFramebuffer = reinterpret_cast<BindFn>(eglGetProcAddress("glBindFramebuffer"));
    deleteFramebuffers = reinterpret_cast<DeleteFn>(eglGetProcAddress("glDeleteFramebuffers"));
    deleteRenderbuffers = reinterpret_cast<DeleteFn>(eglGetProcAddress("glDeleteRenderbuffers"));
    if (!gen || !genRb || !bindRb || !storage || !attach || !status || !bindFramebuffer || !deleteFramebuffers ||
        !deleteRenderbuffers) {
        setError(error, "the OpenGL context has no framebuffer objects");
        return false;
    }
    gen(1, &framebuffer);
    genRb(2, renderbuffers);
    // The attach and status calls below act on the bound framebuffer, and storage on the bound
    // renderbuffer, so each bind must come first.
    bindFramebuffer(kFramebuffer, framebuffer);
    bindRb(kRenderbuffer, renderbuffers[0]);
    storage(kRenderbuffer, kRgba8, width, height);
    attach(kFramebuffer, kColorAttachment0, kRenderbuffer, renderbuffers[0]);
    // The second renderbuffer holds depth; without a depth attachment the depth test would have no
    // effect.
    bindRb(kRenderbuffer, renderbuffers[1]);
    storage(kRenderbuffer, kDepthComponent24, width, height);
    attach(kFramebuffer, kDepthAttachment, kRenderbuffer, renderbuffers[1]);
    if (status(kFramebuffer) != kFramebufferComplete) {
        setError(error, "the offscreen framebuffer is incomplete");
        return false;
    }
    return true;
}

// The old context goes first, so a failed call also loses the previous one.
bool HeadlessContext::create(int width, int height, std::string* error) {
    impl_->release();
    width_ = height_ = 0;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        // The text repeats kMaxSide, so the two must change together.
        setError(error, "the size must be between 1 and 16384 pixels each way");
        return false;
    }
    EGLDisplay display = EGL_NO_DISPLAY;
    if (!openDisplay(&display, error)) return false;
    const EGLContext context = createCurrentContext(display, error);
    if (context == EGL_NO_CONTEXT) return false;
    // Stored before the framebuffer is made, so that release() can free the context if that fails.
    impl_->display = display;
    impl_->context = context;
    if (!impl_->createFramebuffer(width, height, error)) {
        impl_->release();
        return false;
    }
    // Reads and draws go to the framebuffer object's one colour attachment.
    glDrawBuffer(kColorAttachment0);
    glReadBuffer(kColorAttachment0);
    // A context first made current without a surface starts with an empty viewport, so nothing
    // would show without this.
    glViewport(0, 0, width, height);
    width_ = width;
    height_ = height;
    return true;
}

// Binds the framebuffer again in case other code bound another one in this context.
// bindFramebuffer is set whenever create() has left a context.
void HeadlessContext::makeCurrent() {
    if (impl_->context == EGL_NO_CONTEXT) return;
    eglMakeCurrent(impl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, impl_->context);
    impl_->bindFramebuffer(kFramebuffer, impl_->framebuffer);
}

void HeadlessContext::doneCurrent() {
    if (impl_->context == EGL_NO_CONTEXT) return;
    eglMakeCurrent(impl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

}  // namespace fernwick
