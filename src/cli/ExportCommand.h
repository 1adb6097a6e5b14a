#pragma once

#include <string>
#include <vector>

#include "meshformats/MeshExport.h"
#include "model/TreeVariation.h"

namespace fernwick {

struct ExportCommandOptions {
    std::string design;  // empty: the defaults
    std::vector<std::string> settings;  // NAME=VALUE, applied in order
    bool allowMissingImages = false;
    std::string output;  // .obj, .glb or .gltf; "-": GLB on standard output
    ExportOptions mesh;  // with the tessellation: exact, bark density, wind data
    bool embed = false;     // one .gltf with everything inside
    bool compress = false;  // quantised and meshopt-compressed
    long lods = 0;          // levels of detail below LOD0
    bool impostor = false;  // a last level of textured quads
    bool force = false;     // binary even to a terminal
    double height = 0.0;    // metres from the ground to the top; 0 keeps the scene's units
    TreeVariation variation;
};

// fernwick-cli export: 0 when the mesh was written, else 1 (the reason
// printed).
int runExport(const ExportCommandOptions& options);

}  // namespace fernwick
