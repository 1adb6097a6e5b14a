/*
 * Checks the starting state that the generator and painter read. The fixture fills a model's
 * parameters and a set of curves with the default design, then compares the six tables, cell by
 * cell, with values worked out from the curves. The other tests need no design: one looks at a
 * newly built model, the other at how a path is cut to fit its field.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "model/DefaultParameters.h"
#include "model/DistributionTables.h"
#include "model/TreeModel.h"

namespace fernwick {
namespace {

class DefaultDesignTest : public ::testing::Test {
protected:
    void SetUp() override { setDefaultDesign(model.appliedParams, curves); }
    TreeModel model;
    CurvePairs curves;
};

// What the default design draws is in tests/geometry/DefaultTreeTest.cpp,
// what it writes in ParameterWrite.DefaultsGiveTheFixedFile; here, what its
// curves make of the tables the generator reads.
TEST_F(DefaultDesignTest, TablesHoldTheDocumentedValues) {
    const TreeParams& p = model.appliedParams;
    // No expected value depends on w, so each row must be constant along the Weibull axis.
    for (int g = 0; g < kGraveliusOrders; ++g) {
        // The length minimum curve falls from 0.1 to 0.045 at x = 0.5 and rises back.
        const double x = g / 15.0;
        // The factor 20 scales the length and 0.5 is the flat Weibull value. For g = 7, x is
        // 0.4667 and 20 * 0.04867 * 0.5 gives 0.4867; g = 8 lies as far beyond the middle and
        // gives the same.
        const double expectedMin = x < 0.5 ? 20 * (0.1 - 0.11 * x) * 0.5 : 20 * (0.045 + 0.11 * (x - 0.5)) * 0.5;
        for (int w = 0; w < kWeibullOrders; ++w) {
            SCOPED_TRACE(testing::Message() << "g=" << g << " w=" << w);
            EXPECT_NEAR(p.strandTable.at(g, w), 0.75 + 0.01 * g, 1e-12);
            EXPECT_NEAR(p.angleTable.at(g, w), 45.0, 1e-12);
            EXPECT_NEAR(p.lengthMaxTable.at(g, w), 1.0, 1e-12);
            EXPECT_NEAR(p.lengthScaleTable.at(g, w), 1.0, 1e-12);
            EXPECT_NEAR(p.gravimorphismTable.at(g, w), 0.0, 1e-12);
            EXPECT_NEAR(p.lengthMinTable.at(g, w), expectedMin, 1e-12);
        }
    }
    EXPECT_NEAR(p.lengthMinTable.at(0, 0), 1.0, 1e-12);
    EXPECT_NEAR(p.lengthMinTable.at(7, 0), 0.4867, 1e-4);
    EXPECT_NEAR(p.lengthMinTable.at(8, 0), 0.4867, 1e-4);
    EXPECT_NEAR(p.lengthMinTable.at(14, 0), 0.9267, 1e-4);
}

TEST(TreeModelTest, StartsZeroWithThePainterLinkedToTheRenderState) {
    TreeModel model;
    // The pointer must lead to this model's own render state, so that the painter sees changes
    // made there.
    EXPECT_EQ(model.painter.renderState, &model.renderState);
    EXPECT_EQ(model.painter.leafFlutter, 0.0);
    EXPECT_EQ(model.appliedParams.treeAge, 0);
    EXPECT_EQ(model.barkPixels[12345], 0);
    const RenderState& rs = model.renderState;
    EXPECT_EQ(rs.growthStep, 0.001);
    EXPECT_TRUE(rs.highQuality);
    EXPECT_TRUE(rs.backgroundSky);
    EXPECT_FALSE(rs.wireframe || rs.colorByLevels || rs.windSway);
    EXPECT_EQ(rs.highlightGFrom, -1);
    EXPECT_EQ(rs.highlightWTo, -1);
}

TEST(TreeParamsTest, PathFieldHolds259Characters) {
    TreeParams params{};
    const std::string exact(259, 'a');
    setPath(params.barkTexturePath, exact.c_str());
    EXPECT_EQ(std::string(params.barkTexturePath), exact);
    // The longer path overwrites the first and is cut to 259 characters; strlen also relies on the
    // terminator still being written after them.
    const std::string longer(300, 'b');
    setPath(params.barkTexturePath, longer.c_str());
    EXPECT_EQ(std::strlen(params.barkTexturePath), 259u);
}

}  // namespace
}  // namespace fernwick
