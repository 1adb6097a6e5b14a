#pragma once

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "assets/AtlasRenderer.h"

namespace fernwick {

// Paints every cell opaque green, with a red that tells trees of different
// shape apart, or fails as a renderer without a display would.
class FakeAtlasRenderer : public AtlasRenderer {
public:
    bool fail = false;
    int calls = 0;
    int width = 0, height = 0;
    std::vector<std::thread::id> threads;  // where each call ran

    bool drawAtlas(TreeModel&, const ExportMesh& mesh, const TreeBounds&, const ImpostorLayout& layout,
                   std::vector<uint8_t>& rgba, std::string& error) override {
        ++calls;
        threads.push_back(std::this_thread::get_id());
        if (fail) {
            error = "no display for the atlas";
            return false;
        }
        width = layout.columns * layout.cellSize;
        height = layout.rows() * layout.cellSize;
        rgba.assign(size_t(width) * size_t(height) * 4, 0);
        double sum = 0;
        for (float v : mesh.bark.positions) sum += std::fabs(v);
        const uint8_t red = uint8_t(std::fmod(sum * 1000, 251));
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = red;
            rgba[i + 1] = rgba[i + 3] = 255;
        }
        return true;
    }
};

}  // namespace fernwick
