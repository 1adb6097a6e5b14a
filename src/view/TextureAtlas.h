#pragma once

#include <cstdint>
#include <vector>

#include "geometry/Canvas.h"
#include "geometry/MeshBuffers.h"
#include "model/TreeModel.h"

namespace fernwick {

// The bark and leaf images side by side in one texture, so the whole mesh
// draws with one binding. Each image has a border of one texel copied from
// its opposite edge: a coordinate in [0, 1] then filters exactly as with the
// image alone and repeat wrapping. Its sides are powers of two, for GL 1.1.
class TextureAtlas {
public:
    static constexpr int kTile = kTextureSize + 2;
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 512;

    // Where the slot's image lies in the atlas.
    static TextureWindow window(TextureSlot slot);
    // The image with its wrap border, kTile x kTile RGBA texels.
    static std::vector<uint8_t> borderedTile(const PixelBuffer& image);

    // Need the context current.
    void init();
    void release();
    // Uploads the images that differ from those it holds.
    void update(const PixelBuffer& bark, const PixelBuffer& leaf);
    uint32_t texture() const { return texture_; }

private:
    void upload(TextureSlot slot, const PixelBuffer& image);

    uint32_t texture_ = 0;
    std::vector<uint8_t> held_[2];  // the images in the atlas: bark, leaf
};

}  // namespace fernwick
