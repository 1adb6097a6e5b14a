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

FrameResult BatchedRenderer::drawTree(TreeModel& model, const Mat4& camera, bool growing) {
    rebuilt_ = cache_.update(model, growing);
    if (rebuilt_) renderer_.upload(cache_.mesh());
    // The next frame is generated while GL draws this one.
    cache_.buildAhead(model, growing);
    atlas_.update(model.barkPixels, model.leafPixels);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(camera.m);
    renderer_.draw(cache_.mesh(), MeshRenderer::Textures::inAtlas(atlas_.texture()));
    return cache_.result();
}

void BatchedRenderer::keepDriverMemory() {
    // The largest mmap threshold glibc accepts on 64-bit systems.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
}

}  // namespace fernwick
