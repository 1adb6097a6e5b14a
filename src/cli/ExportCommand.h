#pragma once

#include <string>
#include <vector>

#include "assets/ExportLevels.h"
#include "model/TreeVariation.h"

namespace fernwick {

// The library's options, and what only the command line reads.
struct ExportCommandOptions : TreeExportOptions {
    std::string design;  // empty: the defaults
    std::vector<std::string> settings;  // NAME=VALUE, applied in order
    bool allowMissingImages = false;
    std::string output;  // .obj, .glb or .gltf; "-": GLB on standard output
    bool force = false;  // binary even to a terminal
    TreeVariation variation;
};

// fernwick-cli export: 0 when the mesh was written, else 1 (the reason
// printed).
int runExport(const ExportCommandOptions& options);

}  // namespace fernwick
