/*
 * Turns each pair of curves into a table whose cells are the product of the two curve values,
 * scaled and limited by quantity. The tables do not follow the curves by themselves, so a changed
 * curve needs buildTable or buildAllTables again.
 */
#include "model/DistributionTables.h"

namespace fernwick {

DistributionTable& tableOf(TreeParams& params, DesignQuantity q) {
    switch (q) {
    case DesignQuantity::Strands: return params.strandTable;
    case DesignQuantity::BranchingAngle: return params.angleTable;
    case DesignQuantity::LengthMin: return params.lengthMinTable;
    case DesignQuantity::LengthMax: return params.lengthMaxTable;
    case DesignQuantity::LengthScaling: return params.lengthScaleTable;
    // Leaves the switch for the return below, so every path yields a table.
    case DesignQuantity::Gravimorphism: break;
    }
    return params.gravimorphismTable;
}

const DistributionTable& tableOf(const TreeParams& params, DesignQuantity q) {
    // The cast only lets the other overload pick the member; nothing is written, and the result is
    // const again.
    return tableOf(const_cast<TreeParams&>(params), q);
}

namespace {

double cellValue(DesignQuantity q, double v) {
    switch (q) {
    case DesignQuantity::Strands: {
        const double t = 2.0 * v;
        if (t < 1.0) return t > 0.5 ? t : 0.5;
        return 1.0;
    }
    case DesignQuantity::BranchingAngle: {
        const double t = 360.0 * v;
        return t < 180.0 ? t : 180.0;
    }
    case DesignQuantity::Gravimorphism: {
        const double t = 720.0 * v - 180.0;
        if (t < 180.0) return t > -180.0 ? t : -180.0;
        return 180.0;
    }
    case DesignQuantity::LengthMin:
    case DesignQuantity::LengthMax:
    case DesignQuantity::LengthScaling:
        break;
    }
    return 20.0 * v;
}

}  // namespace

void buildTable(TreeParams& params, const CurvePairs& curves, DesignQuantity q) {
    const CurvePair& pair = pairOf(curves, q);
    DistributionTable& table = tableOf(params, q);
    // The samples end at 14/15 here and at 49 * 0.02 = 0.98 below, inside the x < 1 that
    // evaluateCurve expects.
    const double fifteenth = 1.0 / 15.0;
    for (int g = 0; g < kGraveliusOrders; ++g) {
        double a = evaluateCurve(pair.gravelius, g * fifteenth);
        // Moves the factor halfway towards 1: 0.5 becomes 0.75.
        if (q == DesignQuantity::Strands) a = (a + 1.0) * 0.5;
        for (int w = 0; w < kWeibullOrders; ++w) {
            const double b = evaluateCurve(pair.weibull, w * 0.02);
            table.at(g, w) = cellValue(q, b * a);
        }
    }
}

void buildAllTables(TreeParams& params, const CurvePairs& curves) {
    static const DesignQuantity order[] = {
        DesignQuantity::BranchingAngle, DesignQuantity::Strands,       DesignQuantity::LengthMin,
        DesignQuantity::LengthMax,      DesignQuantity::LengthScaling, DesignQuantity::Gravimorphism,
    };
    for (DesignQuantity q : order) buildTable(params, curves, q);
}

}  // namespace fernwick
