/*
 * Feeds an ExportScene through a GltfFileWriter and finishes it, as files or as .glb bytes in
 * memory. writeScene walks the nodes and has addSceneMesh write a mesh when the first node needs
 * it; later nodes reuse the stored chain index. Levels are copied from the scene or built by a
 * SceneLevelSource, and both ways share the same material mapping and the same call to the writer.
 */
#include "meshformats/GltfWriter.h"

#include <vector>

namespace fernwick {

bool addSceneMesh(GltfFileWriter& writer, const ExportScene& scene, size_t m, SceneLevelSource* source,
                  int& chain, std::string* error) {
    // The writer's index of each of the scene's materials; a source adds
    // materials to the scene as it builds its levels.
    std::vector<int> materials;
    // Catches up with materials added since the last call, then maps a scene index to the
    // writer's. An index out of range gives -1.
    auto materialOf = [&](int material) {
        while (materials.size() < scene.materials.size()) {
            materials.push_back(writer.addMaterial(scene.materials[materials.size()]));
        }
        return material >= 0 && static_cast<size_t>(material) < materials.size() ? materials[material] : -1;
    };
    const SceneMesh& mesh = scene.meshes[m];
    std::vector<double> coverage;
    for (const SceneLevel& level : mesh.levels) coverage.push_back(level.screenCoverage);
    QuantGrid grid;
    std::string failure;
    if (!source) {
        grid = quantGridOf(mesh);
    } else if (writer.compressed()) {
        // Quantising needs the box of the whole chain before the first level is encoded, so the
        // source must tell it without the levels.
        double low[3], high[3];
        if (!source->box(m, low, high, failure)) {
            if (error) *error = failure;
            return false;
        }
        grid = quantGridOfBox(low, high);
    }
    auto build = [&](size_t k, SceneLevel& out, std::string& why) {
        if (source) {
            if (!source->build(m, k, out, why)) return false;
        } else {
            // A copy, since the material numbers are rewritten below and the scene must stay as it
            // is.
            out = mesh.levels[k];
        }
        // Only after the level is built, when the materials it uses are in the scene.
        for (ScenePrimitive& p : out.primitives) p.material = materialOf(p.material);
        return true;
    };
    return writer.addMesh(mesh.name, coverage, grid, build, chain, error);
}

namespace {

// Feeds the meshes the scene's nodes place, each once, to the writer, the
// levels from source when given, and finishes it.
bool writeScene(GltfFileWriter& writer, const ExportScene& scene, SceneLevelSource* source, std::string* error) {
    writer.setDesignText(scene.designText);
    // -2 means not written yet; it differs from -1, the index of a mesh with nothing in it, so an
    // empty mesh is not tried again.
    std::vector<int> chains(scene.meshes.size(), -2);
    for (const SceneNode& node : scene.nodes) {
        if (node.mesh < 0 || static_cast<size_t>(node.mesh) >= scene.meshes.size()) continue;
        // A reference, so the index addSceneMesh sets is remembered for later nodes.
        int& chain = chains[node.mesh];
        if (chain == -2 && !addSceneMesh(writer, scene, static_cast<size_t>(node.mesh), source, chain, error)) {
            return false;
        }
        writer.addNode(node.name, chain, node.matrix);
    }
    return writer.finish(error);
}

}  // namespace

bool writeGltfScene(const std::string& path, const ExportScene& scene, const GltfOptions& options,
                    std::string* error) {
    GltfFileWriter writer;
    return writer.open(path, options, error) && writeScene(writer, scene, nullptr, error);
}

bool glbSceneBytes(const ExportScene& scene, const GltfOptions& options, std::string& glb, std::string* error) {
    GltfFileWriter writer;
    // The empty path keeps the result in memory, which only a .glb can do, so the container in
    // options is ignored.
    if (!writer.open("", GltfOptions(GltfContainer::Glb, options.compress), error) ||
        !writeScene(writer, scene, nullptr, error)) {
        return false;
    }
    glb = writer.bytes();
    return true;
}

bool writeGltfSceneStreamed(const std::string& path, const ExportScene& scene, const GltfOptions& options,
                            SceneLevelSource& source, std::string* glb, std::string* error) {
    GltfFileWriter writer;
    // When glb is given, path and the chosen container are ignored and only compress is kept.
    const GltfOptions encoding = glb ? GltfOptions(GltfContainer::Glb, options.compress) : options;
    if (!writer.open(glb ? "" : path, encoding, error) || !writeScene(writer, scene, &source, error)) {
        return false;
    }
    // Copied only after finish has succeeded; on failure the caller's string is untouched.
    if (glb) *glb = writer.bytes();
    return true;
}

}  // namespace fernwick
