#pragma once

#include <string>

#include "meshformats/ExportScene.h"
#include "meshformats/ForestGltfWriter.h"

namespace fernwick {

// Writes a whole scene through the one glTF writer: the meshes its nodes
// place, each once, with the materials their primitives use. Empty parts
// are left out. On any failure the earlier file (or set) stays whole and
// no new file is left; false with the reason in *error.
bool writeGltfScene(const std::string& path, const ExportScene& scene, const GltfOptions& options,
                    std::string* error);

// The same scene as the bytes of a .glb.
bool glbSceneBytes(const ExportScene& scene, const GltfOptions& options, std::string& glb, std::string* error);

}  // namespace fernwick
