#include "view/BatchedRenderer.h"

#include <GL/gl.h>
#include <malloc.h>

namespace fernwick {

BatchedRenderer::BatchedRenderer() {
    cache_.setStackRule(StackRule::Kind::Adaptive);
    cache_.setTextureWindow(TextureSlot::Bark, TextureAtlas::window(TextureSlot::Bark));
    cache_.setTextureWindow(TextureSlot::Leaf, TextureAtlas::window(TextureSlot::Leaf));
}

void BatchedRenderer::init(bool forceClientArrays) {
    renderer_.init(forceClientArrays);
    atlas_.init();
    cache_.invalidate();
}

void BatchedRenderer::release() {
    cache_.invalidate();
    atlas_.release();
    renderer_.release();
}

void BatchedRenderer::setScreenDetail(bool on, double pixelsPerUnit) {
    screenDetail_ = on;
    pixelsPerUnit_ = pixelsPerUnit;
}

FrameResult BatchedRenderer::drawTree(TreeModel& model, const Mat4& camera, bool growing) {
    if (screenDetail_ || cache_.screenDetail()) {
        // The camera of each frame, for the next rebuild: moving it alone rebuilds nothing.
        ScreenDetail detail;
        detail.on = screenDetail_;
        detail.camera = camera;
        detail.pixelsPerUnit = pixelsPerUnit_;
        cache_.setScreenDetail(detail);
    }
    rebuilt_ = cache_.update(model, growing);
    if (rebuilt_) {
        renderer_.upload(cache_.mesh());
        giveBackAfterShrinking(cache_.mesh().bytes());
    }
    // The next frame is generated while GL draws this one.
    cache_.buildAhead(model, growing);
    atlas_.update(model.barkPixels, model.leafPixels);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(camera.m);
    renderer_.draw(cache_.mesh(), MeshRenderer::Textures::inAtlas(atlas_.texture()));
    return cache_.result();
}

void BatchedRenderer::giveBackAfterShrinking(size_t meshBytes) {
    // The mesh and the buffers have given their storage back by now; what
    // the C library keeps of it (keepDriverMemory asks it to) goes too.
    constexpr size_t kWorthTrimming = size_t(64) << 20;
    if (largestMeshBytes_ > kWorthTrimming && meshBytes < largestMeshBytes_ / 4) {
        malloc_trim(0);
        largestMeshBytes_ = meshBytes;
    } else if (meshBytes > largestMeshBytes_) {
        largestMeshBytes_ = meshBytes;
    }
}

void BatchedRenderer::keepDriverMemory() {
    // The largest mmap threshold glibc accepts on 64-bit systems.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
}

}  // namespace fernwick
