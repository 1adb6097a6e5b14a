#include "meshformats/GltfWriter.h"

#include <vector>

namespace fernwick {

namespace {

bool writeScene(ForestGltfWriter& writer, const ExportScene& scene, std::string* error) {
    writer.setDesignText(scene.designText);
    std::vector<int> materials;
    for (const SceneMaterial& m : scene.materials) materials.push_back(writer.addMaterial(m));
    // Each mesh once, whatever number of nodes place it, and only if one does.
    std::vector<int> chains(scene.meshes.size(), -2);
    for (const SceneNode& node : scene.nodes) {
        if (node.mesh < 0 || static_cast<size_t>(node.mesh) >= scene.meshes.size()) continue;
        int& chain = chains[node.mesh];
        if (chain == -2) {
            SceneMesh mesh = scene.meshes[node.mesh];
            for (SceneLevel& level : mesh.levels) {
                for (ScenePrimitive& p : level.primitives) {
                    const bool known = p.material >= 0 && static_cast<size_t>(p.material) < materials.size();
                    p.material = known ? materials[p.material] : -1;
                }
            }
            chain = writer.addMesh(mesh);
        }
        writer.addNode(node.name, chain, node.matrix);
    }
    return writer.finish(error);
}

}  // namespace

bool writeGltfScene(const std::string& path, const ExportScene& scene, const GltfOptions& options,
                    std::string* error) {
    ForestGltfWriter writer;
    // No room kept: a scene's JSON is padded to whole words only.
    return writer.open(path, options, 0, 0, error) && writeScene(writer, scene, error);
}

bool glbSceneBytes(const ExportScene& scene, const GltfOptions& options, std::string& glb, std::string* error) {
    ForestGltfWriter writer;
    if (!writer.open("", GltfOptions(GltfContainer::Glb, options.compress), 0, 0, error) ||
        !writeScene(writer, scene, error)) {
        return false;
    }
    glb = writer.bytes();
    return true;
}

}  // namespace fernwick
