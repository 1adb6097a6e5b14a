/*
 * Runs the frame generator from an identity matrix into mesh arrays emptied first, finishes the
 * canvas, and copies the result's truncated flag onto the mesh for its readers.
 */
#include "geometry/LeanFrameBuilder.h"

#include "geometry/ExportCanvas.h"
#include "geometry/MatrixStack.h"

namespace fernwick {

FrameResult LeanFrameBuilder::build(TreeModel& model, const FrameSetup& setup) {
    mesh_.bark.clear();
    mesh_.leaf.clear();
    MatrixStack stack;
    stack.loadIdentity();
    const ExportTessellation lean;
    ExportCanvas canvas(lean, mesh_);
    const FrameResult result = generateFrame(model, setup, stack, canvas);
    canvas.finish();
    mesh_.truncated = result.truncated;
    return result;
}

}  // namespace fernwick
