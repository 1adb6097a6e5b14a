/*
 * Turns generated tree levels, impostor quads and PNG bytes into the meshes, materials and nodes
 * of an ExportScene. A tree's mesh is added first, because the index returned for it is what the
 * impostor and node steps take. Tree parts and impostor quads get their materials through the same
 * helper, so colour and masking follow one rule.
 */
#include "files/TreeScene.h"

#include <algorithm>
#include <cstring>

#include "files/GltfWriter.h"
#include "files/MeshExport.h"

namespace fernwick {

namespace {

int partMaterial(ExportScene& scene, const char* name, const ExportPart& part, const std::string& png,
                 bool masked) {
    SceneMaterial material;
    material.name = name;
    material.png = png;
    // A part of one colour carries it in the material; varying colours stay per vertex.
    if (part.colors.empty()) std::memcpy(material.color, part.color, sizeof material.color);
    material.masked = masked;
    material.alphaCutoff = kLeafAlphaCutoff;
    return scene.addMaterial(material);
}

}  // namespace

int addTreeMesh(ExportScene& scene, const std::string& name, const std::vector<TreeLevel>& levels,
                const std::string& barkPng, const std::string& leafPng) {
    SceneMesh mesh;
    mesh.name = name;
    for (const TreeLevel& level : levels) {
        SceneLevel out;
        out.screenCoverage = level.screenCoverage;
        // An empty part gets neither primitive nor material, but its level is still appended, so
        // the chain keeps its length and coverages.
        if (!level.mesh.bark.empty()) {
            out.primitives.push_back(
                {partMaterial(scene, "bark", level.mesh.bark, barkPng, false), level.mesh.bark});
        }
        if (!level.mesh.leaf.empty()) {
            out.primitives.push_back(
                {partMaterial(scene, "leaf", level.mesh.leaf, leafPng, true), level.mesh.leaf});
        }
        mesh.levels.push_back(std::move(out));
    }
    return scene.addMesh(mesh);
}

void addImpostorLevel(ExportScene& scene, int mesh, const ExportPart& quads, const std::string& atlasPng,
                      double screenCoverage) {
    SceneLevel level;
    level.screenCoverage = screenCoverage;
    level.primitives.push_back({partMaterial(scene, "impostor", quads, atlasPng, true), quads});
    // The level goes into the stored mesh, so nodes sharing this index share it too; at() throws
    // on an index out of range.
    scene.meshes.at(mesh).levels.push_back(std::move(level));
}

void addTreeNode(ExportScene& scene, const std::string& name, int mesh, const double* matrix) {
    SceneNode node;
    node.name = name;
    node.mesh = mesh;
    // A given matrix must hold 16 doubles.
    if (matrix) std::copy(matrix, matrix + 16, node.matrix);
    scene.nodes.push_back(node);
}

bool encodeTreeImages(const TreeModel& model, std::string& barkPng, std::string& leafPng) {
    // When the bark fails to encode, the leaf is not tried and leafPng stays untouched.
    return encodeTexturePng(model.barkPixels, barkPng) && encodeTexturePng(model.leafPixels, leafPng);
}

}  // namespace fernwick
