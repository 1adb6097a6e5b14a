#pragma once

#include <string>
#include <utility>
#include <vector>

#include "meshformats/ExportScene.h"

namespace fernwick {

enum class GltfContainer {
    Glb,           // one binary file
    GltfSeparate,  // NAME.gltf with NAME.bin and the images beside it
    GltfEmbedded,  // one .gltf with everything in data URIs
};

struct GltfOptions {
    GltfContainer container = GltfContainer::Glb;
    // KHR_mesh_quantization and EXT_meshopt_compression; without it the
    // attributes are floats, but still in vertex cache and fetch order.
    bool compress = false;
};

// A file and its bytes; names are relative to the folder of the main file.
using NamedFile = std::pair<std::string, std::string>;

// The files of a scene, the main one (baseName + ".glb" or ".gltf") first.
// Empty parts and materials no primitive uses are left out. False with the
// reason in *error only when encoding fails.
bool gltfSceneFiles(const ExportScene& scene, const GltfOptions& options, const std::string& baseName,
                    std::vector<NamedFile>& files, std::string* error);

// Writes the files beside path (whose name gives baseName) as one set: on
// any failure the earlier set stays whole and no new file is left.
bool writeGltfScene(const std::string& path, const ExportScene& scene, const GltfOptions& options,
                    std::string* error);

}  // namespace fernwick
