#include "view/BatchedRenderer.h"

#include <GL/gl.h>
#include <malloc.h>

namespace fernwick {

FrameResult BatchedRenderer::drawTree(TreeModel& model, const Mat4& camera, bool growing) {
    rebuilt_ = cache_.update(model, growing);
    if (rebuilt_) renderer_.upload(cache_.mesh());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(camera.m);
    renderer_.draw(cache_.mesh(), model.barkTexture, model.leafTexture);
    return cache_.result();
}

void BatchedRenderer::keepDriverMemory() {
    // The largest mmap threshold glibc accepts on 64-bit systems.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
}

}  // namespace fernwick
