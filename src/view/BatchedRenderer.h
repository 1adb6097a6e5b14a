#pragma once

#include "geometry/FrameDriver.h"
#include "geometry/Mat4.h"
#include "geometry/MeshFrameCache.h"
#include "model/TreeModel.h"
#include "view/MeshRenderer.h"
#include "view/TextureAtlas.h"

namespace fernwick {

// Which renderer draws the tree: GLU in immediate mode through the GL
// canvas (the reference), or the recorded mesh from buffers.
enum class RendererKind { Immediate, Batched };

// The fast renderer: records the frame into a lean mesh (see StackRule),
// reusing the last mesh when the frame's inputs did not change, and draws it
// with the atlas in one call (a few in wireframe). While the tree moves, the
// next frame is built on a worker thread as this one is drawn. The frames of
// a drag have a mesh and buffers of their own, so the exact mesh outlives a
// drag that only moved the camera and is drawn at once when it ends.
class BatchedRenderer {
public:
    BatchedRenderer();

    // Needs the view's context current; see MeshRenderer::init.
    void init(bool forceClientArrays = false);
    void release();

    // The per-frame steps and the tree, drawn under camera (the modelview
    // the immediate renderer would start from). Leaves the modelview at camera.
    FrameResult drawTree(TreeModel& model, const Mat4& camera, bool growing);

    // Frames drawn from here on take their detail from their size on screen
    // under the camera they are drawn with; see ScreenDetail.
    void setScreenDetail(bool on, double pixelsPerUnit);
    bool screenDetail() const { return screenDetail_; }

    bool lastFrameRebuilt() const { return rebuilt_; }
    // Whether the last frame, one of a drag, showed the inputs of the frame
    // before while its own were built (see MeshFrameCache::setLagBehind):
    // another frame must follow to catch up.
    bool lastFrameBehind() const { return screenDetail_ && screen_.cache.behind(); }
    // Whether it drew the mesh of the frame before it again.
    bool lastFrameRepeated() const { return screenDetail_ && screen_.cache.repeated(); }
    // The cache of the detail frames are drawn with now.
    const MeshFrameCache& cache() const { return active().cache; }
    MeshFrameCache& cache() { return active().cache; }
    // Forgets the meshes, for example after the context was recreated.
    void invalidate();
    bool usesBuffers() const { return exact_.renderer.usesBuffers(); }
    uint32_t atlasTexture() const { return atlas_.texture(); }
    bool meshInBuffers() const { return active().renderer.meshInBuffers(); }
    size_t bufferBytes() const { return exact_.renderer.bufferBytes() + screen_.renderer.bufferBytes(); }
    // See MeshRenderer::setBufferLimit.
    void setBufferLimit(size_t bytes);

    // Asks the C library to keep freed memory instead of returning it to the
    // system: a software GL allocates and frees large blocks every frame, and
    // their page faults cost it a fifth of a large frame. Process-wide; call
    // once at start.
    static void keepDriverMemory();

private:
    // A mesh, kept up to date from the model, and the buffers it is drawn from.
    struct Path {
        MeshFrameCache cache;
        MeshRenderer renderer;
        size_t largestMeshBytes = 0;
        // Returns kept memory to the system when a frame is much smaller
        // than the largest since the last time.
        void giveBackAfterShrinking();
    };
    const Path& active() const { return screenDetail_ ? screen_ : exact_; }
    Path& active() { return screenDetail_ ? screen_ : exact_; }

    Path exact_;
    Path screen_;
    TextureAtlas atlas_;
    bool rebuilt_ = false;
    bool screenDetail_ = false;
    bool lastScreenDetail_ = false;
    double pixelsPerUnit_ = 300;
};

}  // namespace fernwick
