#pragma once

#include <array>
#include <cstdint>

#include "model/BranchPainter.h"
#include "model/RenderState.h"
#include "model/TreeParams.h"
#include "model/TreeVariation.h"

namespace fernwick {

constexpr int kTextureSize = 256;
constexpr int kTextureBytes = kTextureSize * kTextureSize * 4;

// 256 x 256 texels of R, G, B, A bytes, row 0 the image's top row.
using PixelBuffer = std::array<uint8_t, kTextureBytes>;

// Byte offset of the texel at column 128, row 128: its colour is the bark's
// and the leaves' drawing colour.
constexpr int kCentreTexel = (128 * kTextureSize + 128) * 4;

// The one tree of the program: the design twice (applied, and the copy the
// generator reads), the render state and the texture pixels.
struct TreeModel {
    TreeModel();
    // The painter points into this object, so a copy would point into another.
    TreeModel(const TreeModel&) = delete;
    TreeModel& operator=(const TreeModel&) = delete;

    TreeParams workingParams;
    BranchPainter painter;
    float branchColor[3];
    TreeParams appliedParams;
    RenderState renderState;
    TreeVariation variation;  // off unless a command-line tool asks for it
    PixelBuffer barkPixels;
    PixelBuffer leafPixels;
};

}  // namespace fernwick
