#include "view/BatchedRenderer.h"

#include <GL/gl.h>
#include <malloc.h>

namespace fernwick {

BatchedRenderer::BatchedRenderer() {
    for (Path* p : {&exact_, &screen_}) {
        p->cache.setStackRule(StackRule::Kind::Adaptive);
        p->cache.setTextureWindow(TextureSlot::Bark, TextureAtlas::window(TextureSlot::Bark));
        p->cache.setTextureWindow(TextureSlot::Leaf, TextureAtlas::window(TextureSlot::Leaf));
    }
    screen_.cache.setLagBehind(true);
}

void BatchedRenderer::init(bool forceClientArrays) {
    for (Path* p : {&exact_, &screen_}) p->renderer.init(forceClientArrays);
    atlas_.init();
    invalidate();
}

void BatchedRenderer::release() {
    invalidate();
    atlas_.release();
    for (Path* p : {&exact_, &screen_}) p->renderer.release();
}

void BatchedRenderer::invalidate() {
    for (Path* p : {&exact_, &screen_}) p->cache.invalidate();
}

void BatchedRenderer::setBufferLimit(size_t bytes) {
    for (Path* p : {&exact_, &screen_}) p->renderer.setBufferLimit(bytes);
}

void BatchedRenderer::setScreenDetail(bool on, double pixelsPerUnit) {
    screenDetail_ = on;
    pixelsPerUnit_ = pixelsPerUnit;
}

FrameResult BatchedRenderer::drawTree(TreeModel& model, const Mat4& camera, bool growing) {
    Path& path = active();
    if (screenDetail_ && !lastScreenDetail_) {
        // A drag's first frame shows its input at once, and the exact mesh
        // of that input is built beside it: after a tap it comes next.
        screen_.cache.restartBehind();
        exact_.cache.buildAhead(model, growing);
    }
    lastScreenDetail_ = screenDetail_;
    if (screenDetail_) {
        // The camera of each frame, for the next rebuild: moving it alone rebuilds nothing.
        ScreenDetail detail;
        detail.on = true;
        detail.camera = camera;
        detail.pixelsPerUnit = pixelsPerUnit_;
        path.cache.setScreenDetail(detail);
    }
    rebuilt_ = path.cache.update(model, growing);
    if (rebuilt_) {
        path.renderer.upload(path.cache.mesh());
        path.giveBackAfterShrinking();
    }
    // The next frame is generated while GL draws this one.
    path.cache.buildAhead(model, growing);
    atlas_.update(model.barkPixels, model.leafPixels);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(camera.m);
    path.renderer.draw(path.cache.mesh(), MeshRenderer::Textures::inAtlas(atlas_.texture()));
    return path.cache.result();
}

void BatchedRenderer::Path::giveBackAfterShrinking() {
    // The mesh and the buffers have given their storage back by now; what
    // the C library keeps of it (keepDriverMemory asks it to) goes too.
    constexpr size_t kWorthTrimming = size_t(64) << 20;
    const size_t meshBytes = cache.mesh().bytes();
    if (largestMeshBytes > kWorthTrimming && meshBytes < largestMeshBytes / 4) {
        malloc_trim(0);
        largestMeshBytes = meshBytes;
    } else if (meshBytes > largestMeshBytes) {
        largestMeshBytes = meshBytes;
    }
}

void BatchedRenderer::keepDriverMemory() {
    // The largest mmap threshold glibc accepts on 64-bit systems.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
}

}  // namespace fernwick
