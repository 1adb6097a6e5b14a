/*
 * Fills both halves from one model: a frame drawn into a local canvas, then mesh counts taken with
 * default export options.
 */
#include "assets/TreeStats.h"

#include "geometry/CountingCanvas.h"
#include "geometry/MatrixStack.h"
#include "meshformats/ExportCounts.h"

namespace fernwick {

TreeStats treeStats(TreeModel& model) {
    TreeStats stats;
    MatrixStack stack;
    CountingCanvas canvas;
    stats.frame = drawTree(model, stack, canvas, false);
    stats.mesh = measureExportCounts(model, ExportOptions());
    return stats;
}

}  // namespace fernwick
