#include "assets/TreeExport.h"

#include <gtest/gtest.h>

#include "TexturedTree.h"

namespace fernwick {
namespace {

// Paints every cell opaque green, or fails as a renderer without a display would.
class FakeAtlasRenderer : public AtlasRenderer {
public:
    bool fail = false;
    int calls = 0;
    int width = 0, height = 0;

    bool drawAtlas(TreeModel&, const ExportMesh&, const TreeBounds&, const ImpostorLayout& layout,
                   std::vector<uint8_t>& rgba, std::string& error) override {
        ++calls;
        if (fail) {
            error = "no display for the atlas";
            return false;
        }
        width = layout.columns * layout.cellSize;
        height = layout.rows() * layout.cellSize;
        rgba.assign(size_t(width) * size_t(height) * 4, 0);
        for (size_t i = 1; i < rgba.size(); i += 4) rgba[i] = rgba[i + 2] = 255;
        return true;
    }
};

TreeExportOptions withLevels(long lods, bool impostor) {
    TreeExportOptions options;
    options.lods = lods;
    options.impostor = impostor;
    return options;
}

TEST(TreeExportTest, LevelsAndTheImpostorComeFromTheRendererGiven) {
    auto model = defaultTree();
    model->appliedParams.treeAge = 8;
    FakeAtlasRenderer renderer;
    TreeExportResult result;
    ASSERT_TRUE(exportTree(*model, "design", withLevels(2, true), "tree.glb", true, &renderer, result))
        << result.error;
    EXPECT_EQ(renderer.calls, 1);
    EXPECT_GT(renderer.width, 0);
    EXPECT_GT(renderer.height, 0);
    ASSERT_EQ(result.lowerLevels.size(), 3u);  // two levels and the quads
    EXPECT_LT(result.lowerLevels[0].triangles, result.barkTriangles + result.leafTriangles);
    for (size_t k = 1; k < result.lowerLevels.size(); ++k) {
        EXPECT_LT(result.lowerLevels[k].fromCoverage, result.lowerLevels[k - 1].fromCoverage);
    }
    ASSERT_GE(result.glb.size(), 12u);
    EXPECT_EQ(result.glb.substr(0, 4), "glTF");
}

TEST(TreeExportTest, ARendererThatFailsRefusesTheExportWithItsReason) {
    auto model = defaultTree();
    model->appliedParams.treeAge = 8;
    FakeAtlasRenderer renderer;
    renderer.fail = true;
    TreeExportResult result;
    EXPECT_FALSE(exportTree(*model, "design", withLevels(0, true), "tree.glb", true, &renderer, result));
    EXPECT_EQ(result.failure, TreeExportResult::Failure::Refused);
    EXPECT_NE(result.error.find("no display for the atlas"), std::string::npos) << result.error;
    EXPECT_TRUE(result.glb.empty());

    // Without an impostor there is nothing to draw and no renderer needed.
    TreeExportResult plain;
    EXPECT_TRUE(exportTree(*model, "design", withLevels(1, false), "tree.glb", true, nullptr, plain)) << plain.error;
    EXPECT_EQ(plain.lowerLevels.size(), 1u);
}

}  // namespace
}  // namespace fernwick
