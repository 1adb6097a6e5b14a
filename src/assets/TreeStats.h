#pragma once

#include "geometry/FrameDriver.h"
#include "geometry/PrimitiveBudget.h"
#include "meshformats/ExportOptions.h"
#include "meshformats/MeshCounts.h"
#include "model/TreeModel.h"

namespace fernwick {

// What one still frame of a design generates: the generator's counts, and
// the mesh an export of the same frame would write, exact and lean.
struct TreeStats {
    FrameResult frame;
    MeshCounts mesh;
};

// The stats of model's prepared design (its variation set).
TreeStats treeStats(TreeModel& model);

}  // namespace fernwick
