#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/ExportMesh.h"
#include "geometry/ExportTessellation.h"
#include "geometry/FrameDriver.h"
#include "geometry/MeshBuffers.h"
#include "meshformats/MeshCounts.h"
#include "meshformats/PngEncoder.h"
#include "model/TreeModel.h"

namespace fernwick {

struct ExportOptions {
    long frames = 1;  // the last of this many frames is exported
    bool wind = false;
    bool grow = false;
    bool lowQuality = false;
    bool noLeaves = false;
    ExportTessellation tessellation;
};

// Splits a recorded frame by bound texture into the two parts. Line runs are
// left out; vertices are renumbered per part.
void splitTreeMesh(const TreeMesh& mesh, ExportMesh& out);

// Sets the model up to draw filled with the given animations and runs the
// per-frame steps of every frame up to the exported one (the last), as the
// window's frames would; returns that frame's setup. Reads appliedParams.
FrameSetup prepareExportFrame(TreeModel& model, const ExportOptions& options);

// The counts of the prepared frame, without building it: cheap whatever
// the size of the tree. The lean ones are an upper bound: they keep the
// triangles too thin to hold an area in floats, which the build leaves out.
MeshCounts countExportFrame(TreeModel& model, const FrameSetup& setup);

// The prepared frame in the tree's own coordinates, split by material,
// tessellated as the options say.
void buildExportFrame(TreeModel& model, const FrameSetup& setup, const ExportTessellation& tessellation,
                      ExportMesh& out);

// What buildExportMesh would give, measured without keeping the mesh:
// the LOD0 counts, to the vertex, and the widest reach of its vertices
// from the trunk's axis.
struct TreeFootprint {
    MeshCounts counts;  // the built mesh's (its lean counts are left 0)
    double radius = 0.0;
};
TreeFootprint measureExportMesh(TreeModel& model, const ExportOptions& options);
TreeFootprint measureExportFrame(TreeModel& model, const FrameSetup& setup, const ExportTessellation& tessellation);

// What buildExportMesh would hold, exact and lean, to the vertex: the
// exact counts counted, the lean ones measured through the export canvas
// (a build's time, not its memory), since whether a thin triangle keeps
// its area shows only once it is placed. The counts stats report.
MeshCounts measureExportCounts(TreeModel& model, const ExportOptions& options);

// prepareExportFrame, then buildExportFrame or countExportFrame.
void buildExportMesh(TreeModel& model, const ExportOptions& options, ExportMesh& out);
MeshCounts countExportMesh(TreeModel& model, const ExportOptions& options);

}  // namespace fernwick
