#pragma once

#include "geometry/FrameDriver.h"
#include "meshformats/ExportOptions.h"
#include "meshformats/MeshCounts.h"
#include "model/TreeModel.h"

namespace fernwick {

// The counts of the prepared frame, without building it: cheap whatever
// the size of the tree. The lean ones are an upper bound: they keep the
// triangles too thin to hold an area in floats, which the build leaves out.
MeshCounts countExportFrame(TreeModel& model, const FrameSetup& setup);

// What buildExportMesh would hold, exact and lean, to the vertex: the
// exact counts counted, the lean ones measured through the export canvas
// (a build's time, not its memory), since whether a thin triangle keeps
// its area shows only once it is placed. The counts stats report.
MeshCounts measureExportCounts(TreeModel& model, const ExportOptions& options);

// prepareExportFrame, then countExportFrame.
MeshCounts countExportMesh(TreeModel& model, const ExportOptions& options);

}  // namespace fernwick
