/*
 * Fills a design with the built-in values and derives its tables from them. Both curves of all six
 * quantities are replaced, so nothing of earlier curves survives.
 */
#include "model/DefaultParameters.h"

#include "model/DistributionTables.h"

namespace fernwick {

const char* const kDefaultBarkTexturePath = "img\\bark256.jpg";
const char* const kDefaultLeafTexturePath = "img\\leaf256.jpg";

void setDefaultDesign(TreeParams& params, CurvePairs& curves) {
    setPath(params.barkTexturePath, kDefaultBarkTexturePath);
    setPath(params.leafTexturePath, kDefaultLeafTexturePath);

    params.treeAge = 1000;
    params.trunkHeight = 5.0;
    params.strandThickness = 0.01f;
    params.gravicentralism = 0.3;
    params.showLeaves = true;
    params.leafSize = 0.1f;
    params.phyllotaxisAngle = 85.0;
    params.leafDensity = 5;
    params.leafType = 0;
    params.windSpeed = 1.5;

    // Points are {x, y}, and each curve must run from x = 0 to x = 1 to satisfy isValidCurve.
    // LengthMin, for one, dips from 0.1 to 0.045 halfway and rises again.
    auto set = [&curves](DesignQuantity q, ParamCurve g, ParamCurve w) {
        pairOf(curves, q).gravelius = std::move(g);
        pairOf(curves, q).weibull = std::move(w);
    };
    set(DesignQuantity::Strands, {{0, 0.5}, {1, 0.8}}, {{0, 0.5}, {1, 0.5}});
    set(DesignQuantity::BranchingAngle, {{0, 0.25}, {1, 0.25}}, {{0, 0.5}, {1, 0.5}});
    set(DesignQuantity::LengthMin, {{0, 0.1}, {0.5, 0.045}, {1, 0.1}}, {{0, 0.5}, {1, 0.5}});
    set(DesignQuantity::LengthMax, {{0, 0.1}, {1, 0.1}}, {{0, 0.5}, {1, 0.5}});
    set(DesignQuantity::LengthScaling, {{0, 0.1}, {1, 0.1}}, {{0, 0.5}, {1, 0.5}});
    set(DesignQuantity::Gravimorphism, {{0, 0.5}, {1, 0.5}}, {{0, 0.5}, {1, 0.5}});

    // Stays last: the tables are computed from the curves set above.
    buildAllTables(params, curves);
}

}  // namespace fernwick
