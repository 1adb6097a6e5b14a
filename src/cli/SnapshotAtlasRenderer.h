#pragma once

#include "assets/AtlasRenderer.h"

namespace fernwick {

// Impostor atlases drawn by the view's headless renderer.
class SnapshotAtlasRenderer : public AtlasRenderer {
public:
    bool drawAtlas(TreeModel& model, const ExportMesh& mesh, const TreeBounds& bounds, const ImpostorLayout& layout,
                   std::vector<uint8_t>& rgba, std::string& error) override;
};

}  // namespace fernwick
