#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/ExportMesh.h"
#include "geometry/ImpostorQuads.h"
#include "model/TreeModel.h"

namespace fernwick {

// Draws the views an impostor's atlas holds. The pictures need GL, which
// this room does not link: the caller brings the renderer (the headless one
// of the view).
class AtlasRenderer {
public:
    virtual ~AtlasRenderer() = default;

    // RGBA rows of layout.columns x layout.rows() cells of layout.cellSize
    // pixels, of mesh within bounds. False with the reason in error.
    virtual bool drawAtlas(TreeModel& model, const ExportMesh& mesh, const TreeBounds& bounds,
                           const ImpostorLayout& layout, std::vector<uint8_t>& rgba, std::string& error) = 0;
};

}  // namespace fernwick
