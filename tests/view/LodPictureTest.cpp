// Each level of detail of the default tree, drawn by the headless renderer
// as a client draws the exported file (mipmapped, leaves alpha-tested) at
// the distance where it takes over, against LOD0 drawn there; and the
// impostor's atlas shows the tree in every cell, drawn the cheap way as
// from LOD0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "RenderSupport.h"
#include "TexturedTree.h"
#include "meshformats/ExportFrame.h"
#include "images/MaskedLeafImage.h"
#include "images/TextureImage.h"
#include "assets/LodLevels.h"
#include "assets/LodFrames.h"
#include "meshformats/TreeScene.h"
#include "view/PictureDiff.h"
#include "model/DefaultParameters.h"
#include "view/MeshSnapshot.h"
#include "GlRequirement.h"

namespace fernwick {
namespace {

constexpr int kSide = 512;
// Drawn at four times the size and averaged down, as an engine's
// multisampling and mipmaps would show it; without that, the aliasing of
// sub-pixel twigs and leaves alone differs in a third of the pixels.
constexpr int kSamples = 4;

std::vector<uint8_t> downsampled(const std::vector<uint8_t>& big) {
    const int bigSide = kSide * kSamples;
    std::vector<uint8_t> out(size_t(kSide) * kSide * 3);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < kSamples; ++dy) {
                    for (int dx = 0; dx < kSamples; ++dx) {
                        sum += big[(size_t(y * kSamples + dy) * bigSide + x * kSamples + dx) * 3 + c];
                    }
                }
                out[(size_t(y) * kSide + x) * 3 + c] = uint8_t((sum + kSamples * kSamples / 2) / (kSamples * kSamples));
            }
        }
    }
    return out;
}

class LodPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        FERNWICK_REQUIRE_GL();
        model = defaultTree();
        ASSERT_FALSE(HasFailure());
        const FrameSetup setup = prepareExportFrame(*model, ExportOptions());
        buildLodLevels(*model, setup, ExportTessellation(), 2, levels);
    }

    std::unique_ptr<TreeModel> model;
    std::vector<TreeLevel> levels;
};

TEST_F(LodPictureTest, LevelsWhereTheyTakeOverStayCloseToLod0) {
    ASSERT_EQ(levels.size(), 3u);
    MeshSnapshot snapshot;
    std::string error;
    ASSERT_TRUE(snapshot.create(*model, kSide * kSamples, kSide * kSamples, &error)) << error;
    // The lower levels are files' levels: only clients draw them, all with
    // mipmaps, where a far leaf shows its whole shape.
    const MaskedLeafImage leaf(model->leafPixels.data(), kTextureSize, kTextureSize);
    snapshot.drawLikeClient(*model, leaf.pixels().data(), leaf.cutoff(), kSamples);
    const TreeBounds bounds = boundsOf(levels[0].mesh);
    for (size_t k = 1; k < levels.size(); ++k) {
        SCOPED_TRACE("LOD" + std::to_string(k));
        const double coverage = levels[k - 1].screenCoverage;
        viewtest::Image full{kSide, kSide, downsampled(snapshot.atCoverage(levels[0].mesh, bounds, coverage))};
        viewtest::Image low{kSide, kSide, downsampled(snapshot.atCoverage(levels[k].mesh, bounds, coverage))};
        long tree = 0;
        for (size_t i = 0; i < full.rgb.size(); i += 3) {
            bool either = false;
            for (int c = 0; c < 3; ++c) either = either || full.rgb[i + c] != 255 || low.rgb[i + c] != 255;
            tree += either;
        }
        const long over8 = viewtest::countDiffering(full, low, 8);
        const long over32 = viewtest::countDiffering(full, low, 32);
        RecordProperty("LOD" + std::to_string(k) + "_tree_pixels", std::to_string(tree));
        RecordProperty("LOD" + std::to_string(k) + "_over8", std::to_string(over8));
        RecordProperty("LOD" + std::to_string(k) + "_over32", std::to_string(over32));
        std::printf("LOD%zu at %.2f of the height: %ld tree pixels, %ld differ by more than 8, %ld by more than 32\n",
                    k, coverage, tree, over8, over32);
        EXPECT_GT(tree, kSide * kSide * coverage * coverage / 40) << "the tree is drawn";
        // Alpha-tested, a leaf is whole or absent, so every leaf the thinning
        // moves differs in each pixel it covers: LOD1 (a quarter of the
        // leaves) differs in about a seventh of the tree's pixels and is
        // held to a fifth (as drawn at full size its leaves would differ in
        // two fifths); LOD2, a few dozen pixels tall, in about a third.
        EXPECT_LE(over32, k == 1 ? tree / 5 : tree * 2 / 5);
        if (HasFailure()) {
            viewtest::keepImage(full, "lod0_at_" + std::to_string(k));
            viewtest::keepImage(low, "lod" + std::to_string(k));
        }
    }
}

TEST_F(LodPictureTest, ImpostorAtlasShowsTheTreeInEveryCellOnTransparency) {
    ImpostorLayout layout;
    layout.cellSize = 128;
    MeshSnapshot snapshot;
    std::string error;
    ASSERT_TRUE(snapshot.create(*model, layout.columns * 128, layout.rows() * 128, &error)) << error;
    const TreeBounds bounds = boundsOf(levels[0].mesh);
    const std::vector<uint8_t> rgba = snapshot.impostorAtlas(levels[0].mesh, bounds, layout);
    const int width = layout.columns * 128;
    double fillW, fillH;
    ImpostorLayout::cellFill(bounds, fillW, fillH);
    for (int k = 0; k < layout.cells(); ++k) {
        SCOPED_TRACE(k);
        const int x0 = (k % layout.columns) * 128, y0 = (k / layout.columns) * 128;
        // The card's view from above fills its cell; a plane's stays within the tree's width.
        const bool card = k == layout.planes;
        long opaque = 0, outside = 0;
        for (int y = y0; y < y0 + 128; ++y) {
            for (int x = x0; x < x0 + 128; ++x) {
                const uint8_t alpha = rgba[(size_t(y) * width + x) * 4 + 3];
                EXPECT_TRUE(alpha == 0 || alpha == 255);
                opaque += alpha != 0;
                const double across = std::abs((x - x0 + 0.5) / 128 - 0.5);
                const double up = std::abs((y - y0 + 0.5) / 128 - 0.5);
                // Beyond the crown's reach from the axis the cell stays clear.
                const double reach = card ? std::hypot(across, up) * 2 : across * 2 / fillW;
                outside += alpha != 0 && reach > 1 + 4.0 / 128;
            }
        }
        EXPECT_GT(opaque, 128 * 128 / 50);
        EXPECT_EQ(outside, 0);
    }
}

// The atlas as exports draw it (the atlas's tessellation, bark culled)
// against LOD0 drawn whole, on trees young and old (older, more of the
// twigs are thin) and on a leaf image no triangle can hold: the same
// coverage in every cell, the colours within a few hundred pixels of a
// million, for well under LOD0's triangles.
TEST(ImpostorAtlasCostTest, TheCheapAtlasIsLod0s) {
    FERNWICK_REQUIRE_GL();
    const struct {
        int age;
        bool squareLeaf;
    } cases[] = {{0, false}, {3000, false}, {3000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "age " << c.age << (c.squareLeaf ? ", square leaf" : ""));
        std::unique_ptr<TreeModel> model = defaultTree();
        ASSERT_TRUE(model);
        if (c.age > 0) model->appliedParams.treeAge = c.age;
        if (c.squareLeaf) {
            for (size_t i = 3; i < model->leafPixels.size(); i += 4) model->leafPixels[i] = 255;
        }
        const FrameSetup setup = prepareExportFrame(*model, ExportOptions());
        ExportMesh lod0, cheap;
        buildExportFrame(*model, setup, ExportTessellation(), lod0);
        const TreeBounds bounds = boundsOf(lod0);
        const ImpostorLayout layout;
        buildExportFrame(*model, setup, atlasTessellation(*model, ExportTessellation(), bounds, layout), cheap);
        EXPECT_LT(cheap.triangleCount(), 0.75 * lod0.triangleCount());

        MeshSnapshot snapshot;
        std::string error;
        const int width = layout.columns * layout.cellSize, height = layout.rows() * layout.cellSize;
        ASSERT_TRUE(snapshot.create(*model, width, height, &error)) << error;
        const std::vector<uint8_t> exact = snapshot.impostorAtlas(lod0, bounds, layout, true);
        const std::vector<uint8_t> fast = snapshot.impostorAtlas(cheap, bounds, layout);
        std::vector<uint8_t> exactRgb, fastRgb;
        for (size_t i = 0; i < exact.size(); ++i) {
            if (i % 4 == 3) continue;
            exactRgb.push_back(exact[i]);
            fastRgb.push_back(fast[i]);
        }
        // Measured: at most 4,700 and 270 (age 3,000); three-sided twigs give 8,200 and 480.
        const PictureDiff d = PictureDiff::between(exactRgb, fastRgb);
        EXPECT_LT(d.over8, 6000);
        EXPECT_LT(d.over32, 400);
        for (int k = 0; k < layout.cells(); ++k) {
            const int x0 = (k % layout.columns) * layout.cellSize, y0 = (k / layout.columns) * layout.cellSize;
            long exactCover = 0, fastCover = 0;
            for (int y = y0; y < y0 + layout.cellSize; ++y) {
                for (int x = x0; x < x0 + layout.cellSize; ++x) {
                    exactCover += exact[(size_t(y) * width + x) * 4 + 3] != 0;
                    fastCover += fast[(size_t(y) * width + x) * 4 + 3] != 0;
                }
            }
            EXPECT_NEAR(double(fastCover) / exactCover, 1.0, 0.01) << "cell " << k;
        }
    }
}

}  // namespace
}  // namespace fernwick
