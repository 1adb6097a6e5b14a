#pragma once

#include <cstdint>

namespace fernwick {

// One texel of a bark or leaf image as the program keeps it: pure white is
// transparent (and black, so that filtering brings no white fringe), every
// other colour opaque. Where the image ends the texel counts as white.
inline void storeTexel(uint8_t* texel, uint8_t r, uint8_t g, uint8_t b) {
    const bool white = r == 255 && g == 255 && b == 255;
    texel[0] = white ? 0 : r;
    texel[1] = white ? 0 : g;
    texel[2] = white ? 0 : b;
    texel[3] = white ? 0 : 255;
}

}  // namespace fernwick
