/*
 * Passes a texturing change to GL and then records it, so an equal request returns early.
 */
#include "view/TexturingSwitch.h"

#include <GL/gl.h>

namespace fernwick {

void TexturingSwitch::set(bool on) {
    if (known_ && on_ == on) return;
    if (on) {
        glEnable(GL_TEXTURE_2D);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    on_ = on;
    known_ = true;
}

}  // namespace fernwick
