/*
 * Runs a prepared frame through a canvas that tallies vertices, triangles and reach, then copies
 * the tallies out once the canvas is finished.
 */
#include "meshformats/ExportFootprint.h"

#include "geometry/FootprintCanvas.h"
#include "geometry/MatrixStack.h"
#include "meshformats/ExportFrame.h"

namespace fernwick {

TreeFootprint measureExportFrame(TreeModel& model, const FrameSetup& setup, const ExportTessellation& tessellation) {
    MatrixStack stack;
    stack.loadIdentity();
    FootprintCanvas canvas(tessellation);
    const FrameResult result = generateFrame(model, setup, stack, canvas);
    canvas.finish();
    TreeFootprint footprint;
    footprint.radius = canvas.radius();
    // The canvas keeps its tallies per part, bark at 0 and leaf at 1; swapping the indices would
    // still compile.
    footprint.counts.barkVertices = canvas.vertices[0];
    footprint.counts.leafVertices = canvas.vertices[1];
    footprint.counts.barkTriangles = canvas.triangles[0];
    footprint.counts.leafTriangles = canvas.triangles[1];
    footprint.counts.truncated = result.truncated;
    return footprint;
}

TreeFootprint measureExportMesh(TreeModel& model, const ExportOptions& options) {
    return measureExportFrame(model, prepareExportFrame(model, options), options.tessellation);
}

}  // namespace fernwick
