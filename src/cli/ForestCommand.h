#pragma once

#include <string>
#include <vector>

#include "meshformats/MeshExport.h"
#include "model/TreeVariation.h"

namespace fernwick {

struct ForestOptions {
    std::vector<std::string> designs;  // none: the defaults
    std::string output;                // .glb or .gltf; may be empty with list
    long count = 10;
    TreeVariation variation{0.5, 0};   // the seed is the forest's; each tree gets its own
    double width = 0.0;                // 0: an area that fits the crowns
    double depth = 0.0;
    bool list = false;
    long jobs = 0;  // 0: one per core
    long lods = 0;  // levels of detail below LOD0 per tree
    ExportOptions mesh;
    std::vector<std::string> settings;  // NAME=VALUE, applied to every design in order
    bool allowMissingImages = false;
    bool quiet = false;  // no progress, even on a terminal
};

// fernwick-cli forest: 0 when the forest was written (or listed), else 1
// (the reason printed).
int runForest(const ForestOptions& options);

}  // namespace fernwick
