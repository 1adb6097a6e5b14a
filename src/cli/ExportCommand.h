#pragma once

#include <string>
#include <vector>

#include "files/MeshExport.h"
#include "model/TreeVariation.h"

namespace fernwick {

struct ExportCommandOptions {
    std::string design;  // empty: the defaults
    bool allowMissingImages = false;
    std::vector<std::string> settings;  // NAME=VALUE, applied in order
    std::string output;  // .obj, .glb or .gltf; "-": GLB on standard output
    ExportOptions mesh;
    bool embed = false;     // .gltf: everything in data URIs
    bool compress = false;  // glTF: quantised and meshopt-compressed
    TreeVariation variation;
};

// fernwick-cli export: 0 when the mesh was written, else 1 (the reason
// printed).
int runExport(const ExportCommandOptions& options);

}  // namespace fernwick
