#pragma once

#include "geometry/ExportTessellation.h"
#include "geometry/FrameDriver.h"
#include "meshformats/ExportOptions.h"
#include "meshformats/MeshCounts.h"
#include "model/TreeModel.h"

namespace fernwick {

// What buildExportMesh would give, measured without keeping the mesh:
// the LOD0 counts, to the vertex, and the widest reach of its vertices
// from the trunk's axis.
struct TreeFootprint {
    MeshCounts counts;  // the built mesh's (its lean counts are left 0)
    double radius = 0.0;
};
TreeFootprint measureExportMesh(TreeModel& model, const ExportOptions& options);
TreeFootprint measureExportFrame(TreeModel& model, const FrameSetup& setup, const ExportTessellation& tessellation);

}  // namespace fernwick
