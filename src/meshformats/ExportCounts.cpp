/*
 * Counts the vertices and triangles of an export by replaying a prepared frame through a counting
 * or measuring sink instead of keeping the mesh. Preparing advances the model, so it happens once
 * and the setup is passed to each pass.
 */
#include "meshformats/ExportCounts.h"

#include "geometry/MatrixStack.h"
#include "meshformats/ExportFootprint.h"
#include "meshformats/ExportFrame.h"
#include "meshformats/MeshExportCounter.h"

namespace fernwick {

MeshCounts countExportFrame(TreeModel& model, const FrameSetup& setup) {
    MatrixStack stack;
    stack.loadIdentity();
    MeshExportCounter counter;
    const FrameResult result = generateFrame(model, setup, stack, counter);
    // Finish before the totals are read. Truncation is known from the frame's result, not the
    // counter, so it is copied separately.
    counter.finish();
    MeshCounts counts = counter.counts;
    counts.truncated = result.truncated;
    return counts;
}

MeshCounts measureExportCounts(TreeModel& model, const ExportOptions& options) {
    const FrameSetup setup = prepareExportFrame(model, options);
    MeshCounts counts = countExportFrame(model, setup);
    // Which lean triangles have an area shows only once they are placed.
    ExportTessellation lean = options.tessellation;
    lean.exact = false;
    // The same setup is reused: preparing again would run the per-frame steps once more and might
    // measure a different frame.
    const MeshCounts measured = measureExportFrame(model, setup, lean).counts;
    counts.leanBarkVertices = measured.barkVertices;
    counts.leanBarkTriangles = measured.barkTriangles;
    counts.leanLeafVertices = measured.leafVertices;
    counts.leanLeafTriangles = measured.leafTriangles;
    return counts;
}

MeshCounts countExportMesh(TreeModel& model, const ExportOptions& options) {
    const FrameSetup setup = prepareExportFrame(model, options);
    return countExportFrame(model, setup);
}

}  // namespace fernwick
