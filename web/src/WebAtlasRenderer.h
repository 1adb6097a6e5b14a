#pragma once

#include "assets/AtlasRenderer.h"

namespace fernwick {

// The impostor's atlas drawn by the page: Module.drawAtlas(mesh, bounds,
// layout, textures), WebGL in the export worker (site/atlas.js), set on
// the module before an export asks for an impostor.
class WebAtlasRenderer : public AtlasRenderer {
public:
    bool drawAtlas(TreeModel& model, const ExportMesh& mesh, const TreeBounds& bounds, const ImpostorLayout& layout,
                   std::vector<uint8_t>& rgba, std::string& error) override;
};

}  // namespace fernwick
