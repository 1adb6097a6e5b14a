// The atlas places each image with a wrap border, so that a coordinate in
// the image's window filters as the image alone would with repeat wrapping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "view/TextureAtlas.h"

namespace fernwick {
namespace {

TEST(TextureAtlasTest, TheBorderRepeatsTheOppositeEdges) {
    auto image = std::make_unique<PixelBuffer>();
    for (int y = 0; y < kTextureSize; ++y) {
        for (int x = 0; x < kTextureSize; ++x) {
            uint8_t* p = image->data() + (y * kTextureSize + x) * 4;
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = uint8_t(x ^ y);
            p[3] = 255;
        }
    }
    const std::vector<uint8_t> tile = TextureAtlas::borderedTile(*image);
    ASSERT_EQ(tile.size(), size_t(TextureAtlas::kTile) * TextureAtlas::kTile * 4);
    auto at = [&](int x, int y) { return &tile[(size_t(y) * TextureAtlas::kTile + x) * 4]; };
    const int last = TextureAtlas::kTile - 1;
    const struct {
        int x, y, sx, sy;  // tile texel and the image texel it holds
    } cases[] = {{1, 1, 0, 0}, {256, 256, 255, 255}, {0, 7, 255, 6}, {last, 7, 0, 6},
                 {9, 0, 8, 255}, {9, last, 8, 0}, {0, 0, 255, 255}, {last, last, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(std::memcmp(at(c.x, c.y), image->data() + (c.sy * kTextureSize + c.sx) * 4, 4), 0);
    }
}

TEST(TextureAtlasTest, AWindowPutsTexelCentresOnTheSameTexelsOfTheTile) {
    for (TextureSlot slot : {TextureSlot::Bark, TextureSlot::Leaf}) {
        const TextureWindow w = TextureAtlas::window(slot);
        // Texel i of the image has its centre at (i + 0.5) / 256; in the atlas
        // that lies on the centre of tile texel i + 1.
        for (int i : {0, 100, 255}) {
            const double s = (i + 0.5) / kTextureSize;
            const double u = (s * w.scale[0] + w.offset[0]) * TextureAtlas::kWidth - 0.5;
            const double v = (s * w.scale[1] + w.offset[1]) * TextureAtlas::kHeight - 0.5;
            const double tileX = slot == TextureSlot::Bark ? 0 : TextureAtlas::kTile;
            EXPECT_NEAR(u, tileX + i + 1, 1e-3);
            EXPECT_NEAR(v, i + 1, 1e-3);
        }
        // Both windows and their borders lie inside the atlas.
        EXPECT_LE((w.scale[0] + w.offset[0]) * TextureAtlas::kWidth + 1, TextureAtlas::kWidth);
        EXPECT_LE((w.scale[1] + w.offset[1]) * TextureAtlas::kHeight + 1, TextureAtlas::kHeight);
    }
}

}  // namespace
}  // namespace fernwick
