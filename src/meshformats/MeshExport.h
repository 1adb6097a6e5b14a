#pragma once

#include <cstdint>
#include <string>

#include "model/TreeModel.h"

namespace fernwick {

// A texture buffer as PNG bytes, keeping its alpha (pure white is already
// transparent in the buffer). False only when the encoder fails.
bool encodeTexturePng(const PixelBuffer& pixels, std::string& png);
// Any RGBA picture, top row first, as PNG bytes.
bool encodeRgbaPng(const uint8_t* rgba, int width, int height, std::string& png);

}  // namespace fernwick
