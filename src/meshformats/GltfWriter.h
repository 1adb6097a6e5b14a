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

// Makes a scene's levels as the writer comes to them, so that a long chain
// is never held whole: each level is built just before it is encoded and
// let go right after. The scene's meshes then hold only their levels'
// screen coverages.
class SceneLevelSource {
public:
    virtual ~SceneLevelSource() = default;
    // Level `level` of mesh `mesh`; the materials its primitives name must be
    // in the scene by then. False with the reason in error.
    virtual bool build(size_t mesh, size_t level, SceneLevel& out, std::string& error) = 0;
    // The box of the positions of every level of the mesh, for the grid of
    // a compressed export (asked for only then).
    virtual bool box(size_t mesh, double* low, double* high, std::string& error) = 0;
};

// writeGltfScene with the levels from source and the binary data written to
// a spool on disk as it is encoded, an embedded buffer's text too, so memory
// holds one level at a time. The bytes are those writeGltfScene writes. With
// glb given, the GLB is left there and nothing is written to path.
bool writeGltfSceneStreamed(const std::string& path, const ExportScene& scene, const GltfOptions& options,
                            SceneLevelSource& source, std::string* glb, std::string* error);

}  // namespace fernwick
