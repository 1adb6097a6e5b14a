// The chain of levels of detail as assets builds it: each level within
// its budget and no larger than the one above, with nothing an importer drops.
#include "assets/LodLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "ScriptedPrompts.h"
#include "TexturedTree.h"
#include "images/DesignLoading.h"
#include "meshformats/ExportFrame.h"
#include "model/RandomDesign.h"

namespace fernwick {
namespace {

// Random designs, bare and leafy: where the simplifier welds a level's
// thin segments away, a level below it drawn whole would be the larger;
// in seed 131's lowest level the bark must leave the leaves their room.
TEST(LodLevelsTest, NoLevelHoldsMoreTrianglesThanTheOneAbove) {
    for (uint64_t seed : {1, 2, 8, 9, 23, 24, 30, 36, 131}) {
        for (bool leaves : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "seed " << seed << (leaves ? ", leaves" : ", bare"));
            auto model = defaultTree();
            CurvePairs curves;
            RandomDesign::make(seed, model->appliedParams, curves);
            model->appliedParams.showLeaves = leaves;
            const FrameSetup setup = prepareExportFrame(*model, ExportOptions());
            std::vector<TreeLevel> levels;
            buildLodLevels(*model, setup, ExportTessellation(), kMaxLodLevels, levels);
            ASSERT_EQ(levels.size(), size_t(kMaxLodLevels + 1));
            for (size_t k = 1; k < levels.size(); ++k) {
                EXPECT_LE(levels[k].mesh.triangleCount(), levels[k - 1].mesh.triangleCount()) << "LOD" << k;
                // Nor does a level lose all its bark while a coarser one keeps some.
                if (!levels[k].mesh.bark.empty()) {
                    EXPECT_FALSE(levels[k - 1].mesh.bark.empty()) << "LOD" << k;
                }
            }
        }
    }
}

// The default tree's chain keeps to the budgets engines set for the levels:
// LOD1 at most 35 % of LOD0's triangles, LOD2 at most 10 %.
TEST(LodLevelsTest, DefaultTreesLevelsKeepToTheirTriangleBudgets) {
    auto model = defaultTree();
    const FrameSetup setup = prepareExportFrame(*model, ExportOptions());
    std::vector<TreeLevel> levels;
    buildLodLevels(*model, setup, ExportTessellation(), 2, levels);
    ASSERT_EQ(levels.size(), 3u);
    const double full = double(levels[0].mesh.triangleCount());
    EXPECT_LE(levels[1].mesh.triangleCount(), 0.35 * full);
    EXPECT_LE(levels[2].mesh.triangleCount(), 0.10 * full);
    // The default leaf image is clear round its diamond: one triangle a leaf.
    EXPECT_TRUE(clearOutsideDiamond(model->leafPixels));
    EXPECT_EQ(levels[1].mesh.leaf.triangleCount(), levels[0].mesh.leaf.triangleCount() / 2);
    PixelBuffer opaque = model->leafPixels;
    std::fill(opaque.begin(), opaque.end(), uint8_t(255));
    EXPECT_FALSE(clearOutsideDiamond(opaque));
}

// Triangles that use the same three vertices as an earlier one, either winding.
size_t repeatedTriangles(const ExportPart& part) {
    std::set<std::array<uint32_t, 3>> seen;
    size_t repeated = 0;
    for (size_t t = 0; t + 3 <= part.indices.size(); t += 3) {
        std::array<uint32_t, 3> key = {part.indices[t], part.indices[t + 1], part.indices[t + 2]};
        std::sort(key.begin(), key.end());
        repeated += !seen.insert(key).second;
    }
    return repeated;
}

// The simplified levels hold no back-to-back pairs, which importers drop.
TEST(LodLevelsTest, LevelsHoldNoRepeatedTriangles) {
    for (const char* preset : {"", "oak.tree"}) {
        SCOPED_TRACE(preset);
        auto model = defaultTree();
        if (*preset) {
            CurvePairs curves;
            ScriptedPrompts prompts;
            ASSERT_TRUE(readParameterFile(std::string(FERNWICK_SOURCE_DIR) + "/presets/" + preset, *model, curves,
                                          prompts));
        }
        const FrameSetup setup = prepareExportFrame(*model, ExportOptions());
        std::vector<TreeLevel> levels;
        buildLodLevels(*model, setup, ExportTessellation(), 3, levels);
        for (size_t k = 0; k < levels.size(); ++k) {
            EXPECT_GT(levels[k].mesh.bark.triangleCount(), 0u) << "LOD" << k;
            EXPECT_EQ(repeatedTriangles(levels[k].mesh.bark), 0u) << "LOD" << k;
            EXPECT_EQ(repeatedTriangles(levels[k].mesh.leaf), 0u) << "LOD" << k;
        }
    }
}

}  // namespace
}  // namespace fernwick
