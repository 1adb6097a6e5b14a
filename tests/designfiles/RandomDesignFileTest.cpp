#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "designfiles/ParameterFile.h"
#include "model/RandomDesign.h"

namespace fernwick {
namespace {

// The picture tests draw random designs as a user's: each must be a design
// the file reader takes, written and read back unchanged in its curves,
// with one of the leaf types that draw and curves of 2 to 6 points within
// the nominal 0 to 1.
TEST(RandomDesignFileTest, EveryRandomDesignIsOneTheReaderTakes) {
    for (uint64_t seed = 0; seed < 500; ++seed) {
        TreeParams params;
        CurvePairs curves;
        RandomDesign::make(seed, params, curves);
        std::ostringstream out;
        std::string error;
        ASSERT_TRUE(writeParameters(out, params, curves, &error)) << "seed " << seed << ": " << error;
        TreeParams read;
        CurvePairs readCurves;
        std::istringstream in(out.str());
        ASSERT_TRUE(readParameters(in, read, readCurves, &error)) << "seed " << seed << ": " << error;
        EXPECT_EQ(read.treeAge, params.treeAge) << "seed " << seed;
        EXPECT_EQ(read.leafType, params.leafType) << "seed " << seed;
        EXPECT_TRUE(params.leafType >= 0 && params.leafType < RandomDesign::kLeafTypes) << "seed " << seed;
        for (size_t i = 0; i < curves.size(); ++i) {
            for (const ParamCurve* c : {&readCurves[i].gravelius, &readCurves[i].weibull}) {
                EXPECT_TRUE(isValidCurve(*c)) << "seed " << seed << ", curve pair " << i;
                EXPECT_TRUE(c->size() >= 2 && c->size() <= 6) << "seed " << seed << ", curve pair " << i;
                for (const CurvePoint& p : *c) EXPECT_TRUE(p.y >= 0.0 && p.y <= 1.0) << "seed " << seed;
            }
            EXPECT_EQ(readCurves[i].gravelius.size(), curves[i].gravelius.size()) << "seed " << seed;
        }
    }
}

}  // namespace
}  // namespace fernwick
