#pragma once

#include <string>
#include <vector>

#include "geometry/ExportMesh.h"

namespace fernwick {

// What a glTF file's meshes hold, independent of how they are encoded:
// materials with their images, and meshes each with a chain of levels of
// detail. The writer keeps the one table of materials (GltfFileWriter::
// addMaterial) and places the meshes by its nodes.
struct SceneMaterial {
    std::string name;
    std::string png;                   // the base colour image as PNG bytes; empty for none
    float color[4] = {1, 1, 1, 1};     // sRGB tint from 0 to 1, converted to linear when written
    bool masked = false;               // alpha-tested (leaves, impostors) rather than opaque
    double alphaCutoff = 0.5;
    bool clamp = false;                // the image is clamped at its edges rather than repeated
    bool doubleSided = true;           // false for back-to-back triangles (ExportPart::backToBack)
    bool operator==(const SceneMaterial& o) const;
};

// One material's triangles within a level.
struct ScenePrimitive {
    int material = 0;  // index into ExportScene::materials
    ExportPart part;
    bool operator==(const ScenePrimitive& o) const { return material == o.material && part == o.part; }
};

// One level of detail. screenCoverage is the share of the viewport's height
// below which the next level takes over (the last level's: below which the
// tree is not drawn at all).
struct SceneLevel {
    std::vector<ScenePrimitive> primitives;
    double screenCoverage = 0.0;
    bool operator==(const SceneLevel& o) const {
        return screenCoverage == o.screenCoverage && primitives == o.primitives;
    }
    size_t triangleCount() const;
};

// A mesh and its chain: levels[0] is the full mesh (LOD0).
struct SceneMesh {
    std::string name;
    std::vector<SceneLevel> levels;
    bool operator==(const SceneMesh& o) const { return levels == o.levels; }
};

}  // namespace fernwick
