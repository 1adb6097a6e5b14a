#include "meshformats/ExportScene.h"

#include <cstring>

namespace fernwick {

bool SceneMaterial::operator==(const SceneMaterial& o) const {
    return name == o.name && png == o.png && std::memcmp(color, o.color, sizeof color) == 0 &&
           masked == o.masked && alphaCutoff == o.alphaCutoff && clamp == o.clamp &&
           doubleSided == o.doubleSided;
}

size_t SceneLevel::triangleCount() const {
    size_t n = 0;
    for (const ScenePrimitive& p : primitives) n += p.part.triangleCount();
    return n;
}

int ExportScene::addMaterial(const SceneMaterial& material) {
    for (size_t i = 0; i < materials.size(); ++i) {
        if (materials[i] == material) return static_cast<int>(i);
    }
    materials.push_back(material);
    return static_cast<int>(materials.size() - 1);
}

int ExportScene::addMesh(const SceneMesh& mesh) {
    for (size_t i = 0; i < meshes.size(); ++i) {
        if (meshes[i] == mesh) return static_cast<int>(i);
    }
    meshes.push_back(mesh);
    return static_cast<int>(meshes.size() - 1);
}

}  // namespace fernwick
