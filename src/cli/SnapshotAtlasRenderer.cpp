/*
 * Draws an impostor atlas offscreen: a temporary snapshot covers the layout's whole grid, so 4
 * columns by 2 rows of cells of size 256 need 1024 by 512.
 */
#include "cli/SnapshotAtlasRenderer.h"

#include "view/MeshSnapshot.h"

namespace fernwick {

bool SnapshotAtlasRenderer::drawAtlas(TreeModel& model, const ExportMesh& mesh, const TreeBounds& bounds,
                                      const ImpostorLayout& layout, std::vector<uint8_t>& rgba, std::string& error) {
    MeshSnapshot snapshot;
    if (!snapshot.create(model, layout.columns * layout.cellSize, layout.rows() * layout.cellSize, &error)) {
        // Puts the prefix before the text create was given error for; rgba is still unchanged
        // here.
        error = "cannot render offscreen: " + error;
        return false;
    }
    rgba = snapshot.impostorAtlas(mesh, bounds, layout);
    return true;
}

}  // namespace fernwick
