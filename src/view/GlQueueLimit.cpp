/*
 * Counts primitives sent to GL and waits with glFinish whenever the count reaches a limit that
 * shrinks as the viewport grows.
 */
#include "view/GlQueueLimit.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace fernwick {

int64_t GlQueueLimit::primitivesBetweenWaits(int width, int height) {
    // The geometric mean of the sides, each at least 1. At twice kFullSide the limit is halved.
    const double side = std::sqrt(std::max(1.0, double(width)) * std::max(1.0, double(height)));
    if (side <= kFullSide) return kPrimitivesBetweenWaits;
    return std::max<int64_t>(1, int64_t(double(kPrimitivesBetweenWaits) * kFullSide / side));
}

void GlQueueLimit::add(int64_t primitives) {
    if (pending_ == 0) {
        // Once per interval: the viewport may change between frames.
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        limit_ = primitivesBetweenWaits(viewport[2], viewport[3]);
    }
    pending_ += primitives;
    // Checked after adding, so one large batch can overshoot the limit.
    if (pending_ >= limit_) wait();
}

void GlQueueLimit::wait() {
    glFinish();
    pending_ = 0;
}

}  // namespace fernwick
