#pragma once

#include <cstdint>

#include "geometry/Canvas.h"

struct GLUquadric;

namespace fernwick {

// The GL objects the view makes in initGl and frees in shutdownGl: the two
// texture images and the GLU quadric of the immediate renderer. The view
// owns them; canvases and snapshots only draw with them.
struct GlObjects {
    GLUquadric* quadric = nullptr;
    uint32_t barkTexture = 0;
    uint32_t leafTexture = 0;

    uint32_t texture(TextureSlot slot) const { return slot == TextureSlot::Bark ? barkTexture : leafTexture; }
};

}  // namespace fernwick
