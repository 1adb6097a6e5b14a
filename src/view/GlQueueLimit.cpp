/*
 * Blocks until GL has finished, then counts again from zero.
 */
#include "view/GlQueueLimit.h"

#include <GL/gl.h>

namespace fernwick {

void GlQueueLimit::wait() {
    glFinish();
    pending_ = 0;
}

}  // namespace fernwick
