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
// next frame is built on a worker thread as this one is drawn.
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
    const MeshFrameCache& cache() const { return cache_; }
    MeshFrameCache& cache() { return cache_; }
    // Forgets the mesh, for example after the context was recreated.
    void invalidate() { cache_.invalidate(); }
    bool usesBuffers() const { return renderer_.usesBuffers(); }
    uint32_t atlasTexture() const { return atlas_.texture(); }
    bool meshInBuffers() const { return renderer_.meshInBuffers(); }
    size_t bufferBytes() const { return renderer_.bufferBytes(); }
    // See MeshRenderer::setBufferLimit.
    void setBufferLimit(size_t bytes) { renderer_.setBufferLimit(bytes); }

    // Asks the C library to keep freed memory instead of returning it to the
    // system: a software GL allocates and frees large blocks every frame, and
    // their page faults cost it a fifth of a large frame. Process-wide; call
    // once at start.
    static void keepDriverMemory();

private:
    // Returns kept memory to the system when a frame is much smaller than
    // the largest since the last time.
    void giveBackAfterShrinking(size_t meshBytes);

    MeshFrameCache cache_;
    MeshRenderer renderer_;
    TextureAtlas atlas_;
    bool rebuilt_ = false;
    bool screenDetail_ = false;
    double pixelsPerUnit_ = 300;
    size_t largestMeshBytes_ = 0;
};

}  // namespace fernwick
