#pragma once

#include "model/ParamCurve.h"
#include "model/TreeParams.h"

namespace fernwick {

// The table of params that quantity q fills.
DistributionTable& tableOf(TreeParams& params, DesignQuantity q);
const DistributionTable& tableOf(const TreeParams& params, DesignQuantity q);

// Rebuilds q's table of params from pair q of curves.
void buildTable(TreeParams& params, const CurvePairs& curves, DesignQuantity q);

// Rebuilds all six tables.
void buildAllTables(TreeParams& params, const CurvePairs& curves);

}  // namespace fernwick
