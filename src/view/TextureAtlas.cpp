/*
 * Keeps both images in one GL texture and sends a tile only when its pixels have changed. update
 * makes the texture on first use, then upload compares each image with the copy in held_ and sends
 * the texels that borderedTile builds. window and upload both place a tile by tileX, so the
 * coordinates and the texels cannot drift apart.
 */
#include "view/TextureAtlas.h"

#include <GL/gl.h>

#include <cstring>

namespace fernwick {

namespace {
int tileX(TextureSlot slot) { return slot == TextureSlot::Bark ? 0 : TextureAtlas::kTile; }
}  // namespace

TextureWindow TextureAtlas::window(TextureSlot slot) {
    TextureWindow w;
    w.scale[0] = float(kTextureSize) / kWidth;
    w.scale[1] = float(kTextureSize) / kHeight;
    // The extra texel skips the border, so coordinate 0 falls on the edge of the image's first
    // texel and not on the wrapped copy.
    w.offset[0] = float(tileX(slot) + 1) / kWidth;
    w.offset[1] = 1.0f / kHeight;
    return w;
}

std::vector<uint8_t> TextureAtlas::borderedTile(const PixelBuffer& image) {
    std::vector<uint8_t> tile(size_t(kTile) * kTile * 4);
    for (int y = 0; y < kTile; ++y) {
        // Tile row 0 takes image row kTextureSize - 1, row 1 takes row 0 and the last row takes
        // row 0 again.
        const int sy = (y + kTextureSize - 1) % kTextureSize;
        for (int x = 0; x < kTile; ++x) {
            const int sx = (x + kTextureSize - 1) % kTextureSize;
            std::memcpy(&tile[(size_t(y) * kTile + x) * 4], image.data() + (sy * kTextureSize + sx) * 4, 4);
        }
    }
    return tile;
}

void TextureAtlas::init() {
    release();
    GLuint name = 0;
    glGenTextures(1, &name);
    texture_ = name;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The default minifying filter needs mipmaps, and only level 0 exists; without this the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
}

void TextureAtlas::release() {
    if (texture_) {
        const GLuint name = texture_;
        glDeleteTextures(1, &name);
    }
    texture_ = 0;
    // A new texture has no images, so stale copies here would make upload skip sending them.
    held_[0].clear();
    held_[1].clear();
}

void TextureAtlas::update(const PixelBuffer& bark, const PixelBuffer& leaf) {
    if (!texture_) init();
    upload(TextureSlot::Bark, bark);
    upload(TextureSlot::Leaf, leaf);
}

void TextureAtlas::upload(TextureSlot slot, const PixelBuffer& image) {
    std::vector<uint8_t>& held = held_[slot == TextureSlot::Bark ? 0 : 1];
    if (held.size() == image.size() && std::memcmp(held.data(), image.data(), image.size()) == 0) return;
    held.assign(image.begin(), image.end());
    const std::vector<uint8_t> tile = borderedTile(image);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, tileX(slot), 0, kTile, kTile, GL_RGBA, GL_UNSIGNED_BYTE, tile.data());
}

}  // namespace fernwick
