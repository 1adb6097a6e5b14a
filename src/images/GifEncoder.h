#pragma once

#include <cstdint>
#include <string>

namespace fernwick {

// Encodes RGB pixels (3 bytes each, top row first) as a GIF of at most 256
// colours into out. An image with 256 colours or fewer keeps them exactly;
// others are reduced to a 6 x 7 x 6 colour cube.
bool encodeGif(const uint8_t* rgb, int width, int height, std::string& out, std::string* reason);

}  // namespace fernwick
