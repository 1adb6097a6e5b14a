#pragma once

#include <cstdint>
#include <string>

#include "model/TreeModel.h"

namespace fernwick {

// Any RGBA picture, top row first, as PNG bytes; false only when the
// encoder fails. One seam: natively Qt's encoder, in the page an npm one
// (see web/src), so the files differ in their compressed bytes alone.
bool encodeRgbaPng(const uint8_t* rgba, int width, int height, std::string& png);

// A texture buffer as PNG bytes, keeping its alpha (pure white is already
// transparent in the buffer).
inline bool encodeTexturePng(const PixelBuffer& pixels, std::string& png) {
    return encodeRgbaPng(pixels.data(), kTextureSize, kTextureSize, png);
}

}  // namespace fernwick
