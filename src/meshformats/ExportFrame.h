#pragma once

#include "geometry/ExportMesh.h"
#include "geometry/ExportTessellation.h"
#include "geometry/FrameDriver.h"
#include "geometry/MeshBuffers.h"
#include "meshformats/ExportOptions.h"
#include "model/TreeModel.h"

namespace fernwick {

// Splits a recorded frame by bound texture into the two parts. Line runs are
// left out; vertices are renumbered per part.
void splitTreeMesh(const TreeMesh& mesh, ExportMesh& out);

// Sets the model up to draw filled with the given animations and runs the
// per-frame steps of every frame up to the exported one (the last), as the
// window's frames would; returns that frame's setup. Reads appliedParams.
FrameSetup prepareExportFrame(TreeModel& model, const ExportOptions& options);

// The prepared frame in the tree's own coordinates, split by material,
// tessellated as the options say.
void buildExportFrame(TreeModel& model, const FrameSetup& setup, const ExportTessellation& tessellation,
                      ExportMesh& out);

// prepareExportFrame, then buildExportFrame.
void buildExportMesh(TreeModel& model, const ExportOptions& options, ExportMesh& out);

}  // namespace fernwick
