#include "meshformats/TreeScene.h"

#include <gtest/gtest.h>

#include "TexturedTree.h"
#include "meshformats/MeshExport.h"
#include "model/RandomDesign.h"

namespace fernwick {
namespace {

// Random designs, bare and leafy: where the simplifier welds a level's
// thin segments away, a level below it drawn whole would be the larger.
TEST(TreeSceneTest, NoLevelHoldsMoreTrianglesThanTheOneAbove) {
    for (uint64_t seed : {1, 2, 8, 9, 23, 24, 30, 36}) {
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

}  // namespace
}  // namespace fernwick
