#pragma once

#include <cstdint>
#include <vector>

#include "geometry/FrameDriver.h"
#include "model/TreeModel.h"
#include "view/BatchedRenderer.h"
#include "view/GlObjects.h"

namespace fernwick {

// The fixed GL state, the textures, the projection and the drawing of one
// frame. Every call needs the view's GL context current; the view does not
// care which surface (window, pbuffer, framebuffer object) that is.
class GlView {
public:
    GlView();
    ~GlView();
    GlView(const GlView&) = delete;
    GlView& operator=(const GlView&) = delete;

    // Sets the fixed state and makes the view's GL objects (the two textures,
    // filled from the model's pixels, and the GLU quadric). A second call,
    // for a new context, makes them anew.
    void initGl(const TreeModel& model);
    void resizeGl(int width, int height);
    // Frees the GL objects; needs the context initGl saw current.
    void shutdownGl();
    void uploadTexture(TextureSlot slot, const PixelBuffer& pixels);
    void setLighting(bool enabled);

    // All zero before initGl and after shutdownGl.
    const GlObjects& objects() const;

    // The batched renderer draws by default; the immediate one is the
    // reference it is compared with.
    void setRenderer(RendererKind kind);
    RendererKind renderer() const;
    // While the user drags: the batched renderer's mesh takes the detail of
    // its size on screen (see ScreenDetail). Off by default, so every still
    // frame, render and picture is exact.
    void setScreenDetail(bool on);
    // Whether the last frame showed a drag's input of the frame before; see
    // BatchedRenderer::lastFrameBehind.
    bool lastFrameBehind() const;
    bool lastFrameRepeated() const;
    // The triangles of the batched renderer's mesh (0 with the immediate one).
    int64_t meshTriangles() const;
    // Waits until the frame's commands are drawn, so that it can be timed.
    static void finish();

    // Clears the colour and depth buffers to the sky or to white.
    static void clearBackground(const RenderState& state);

    // Clears to the background, loads the camera's modelview (see Camera)
    // and draws the tree.
    FrameResult renderScene(TreeModel& model, const Mat4& camera, bool growing);
    // The same under a camera pose given value by value, in frame units.
    FrameResult renderScene(TreeModel& model, double offsetY, double offsetX, double distance, double pitch,
                            double yaw, double orbit, bool growing);

    // The colour buffer of the current frame as RGB (or RGBA) bytes, top row first.
    // Reads the current context alone, so it may be called after the view
    // has given its mesh back.
    static std::vector<uint8_t> readPixels(int width, int height, bool alpha = false);
    // RGB rows first to first + count - 1 as GL numbers them (bottom up),
    // into out, which holds width * count * 3 bytes.
    static void readRows(int width, int first, int count, uint8_t* out);

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace fernwick
