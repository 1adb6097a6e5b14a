#pragma once

#include <string>

#include "meshformats/ExportScene.h"
#include "meshformats/GltfFileWriter.h"

namespace fernwick {

// Writes a whole scene through the one glTF writer: the meshes its nodes
// place, each once, with the materials their primitives use. Empty parts
// are left out. On any failure the earlier file (or set) stays whole and
// no new file is left; false with the reason in *error.
bool writeGltfScene(const std::string& path, const ExportScene& scene, const GltfOptions& options,
                    std::string* error);

// The same scene as the bytes of a .glb.
bool glbSceneBytes(const ExportScene& scene, const GltfOptions& options, std::string& glb, std::string* error);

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

// Adds mesh m of scene to writer, its levels from source (or the scene's
// own when null), declaring the scene's materials to the writer as its
// primitives use them; chain gets the writer's index (-1: nothing in it).
// False with the reason in error.
bool addSceneMesh(GltfFileWriter& writer, const ExportScene& scene, size_t m, SceneLevelSource* source,
                  int& chain, std::string* error);

// writeGltfScene with the levels from source, so memory holds one level at
// a time. The bytes are those writeGltfScene writes. With glb given, the
// GLB is left there and nothing is written to path.
bool writeGltfSceneStreamed(const std::string& path, const ExportScene& scene, const GltfOptions& options,
                            SceneLevelSource& source, std::string* glb, std::string* error);

}  // namespace fernwick
