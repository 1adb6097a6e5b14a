#include "meshformats/TreeScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "meshformats/GltfWriter.h"
#include "meshformats/MeshExport.h"
#include "meshformats/MeshSimplify.h"
#include "images/MaskedLeafImage.h"
#include "geometry/LodChain.h"

namespace fernwick {

namespace {

int partMaterial(const MaterialAdder& addMaterial, const char* name, const ExportPart& part, const std::string& png,
                 bool masked, double cutoff) {
    SceneMaterial material;
    material.name = name;
    material.png = png;
    // A part of one colour carries it in the material; varying colours stay per vertex.
    if (part.colors.empty()) std::memcpy(material.color, part.color, sizeof material.color);
    material.masked = masked;
    if (masked) {
        // Under a mask the window's translucency cannot survive: what passes
        // is whole. The leaf's colour is already in its image.
        material.color[3] = 1.0f;
        if (std::string(name) == "leaf") std::fill(material.color, material.color + 3, 1.0f);
    }
    material.alphaCutoff = cutoff;
    // Leaves and impostors are pictures on a clear ground: nothing to repeat.
    material.clamp = masked;
    material.doubleSided = !part.backToBack;
    return addMaterial(material);
}

}  // namespace

void buildLodLevel(TreeModel& model, const FrameSetup& setup, const LodSettings& settings, TreeLevel& level,
                   size_t above) {
    buildLodFrame(model, setup, settings, level);
    const size_t leaves = level.mesh.leaf.triangleCount();
    const size_t room = above > leaves ? above - leaves : 0;
    ExportPart& bark = level.mesh.bark;
    simplifyPart(bark, lodBarkTarget(bark.triangleCount(), settings.barkKept, room), room);
}

void buildLodLevels(TreeModel& model, const FrameSetup& setup, const ExportTessellation& base, int lods,
                    std::vector<TreeLevel>& levels) {
    const std::vector<LodSettings> chain = lodLevelSettings(model, base, lods);
    levels.assign(chain.size(), TreeLevel());
    for (size_t k = 0; k < chain.size(); ++k) {
        buildLodLevel(model, setup, chain[k], levels[k], k ? levels[k - 1].mesh.triangleCount() : SIZE_MAX);
    }
}

SceneLevel treeSceneLevel(const MaterialAdder& addMaterial, TreeLevel level, const TreeImages& images) {
    SceneLevel out;
    out.screenCoverage = level.screenCoverage;
    if (!level.mesh.bark.empty()) {
        const int material = partMaterial(addMaterial, "bark", level.mesh.bark, images.barkPng, false, 0.5);
        out.primitives.push_back({material, std::move(level.mesh.bark)});
    }
    if (!level.mesh.leaf.empty()) {
        const bool impostor = !level.atlasPng.empty();
        const int material = partMaterial(addMaterial, impostor ? "impostor" : "leaf", level.mesh.leaf,
                                          impostor ? level.atlasPng : images.leafPng, true,
                                          impostor ? level.atlasCutoff : images.leafCutoff);
        out.primitives.push_back({material, std::move(level.mesh.leaf)});
    }
    return out;
}

SceneLevel treeSceneLevel(ExportScene& scene, TreeLevel level, const TreeImages& images) {
    return treeSceneLevel([&scene](const SceneMaterial& m) { return scene.addMaterial(m); }, std::move(level),
                          images);
}

SceneMesh treeSceneMesh(const std::string& name, const std::vector<TreeLevel>& levels, const TreeImages& images,
                        const MaterialAdder& addMaterial) {
    SceneMesh mesh;
    mesh.name = name;
    for (const TreeLevel& level : levels) mesh.levels.push_back(treeSceneLevel(addMaterial, level, images));
    return mesh;
}

int addTreeMesh(ExportScene& scene, const std::string& name, const std::vector<TreeLevel>& levels,
                const TreeImages& images) {
    return scene.addMesh(
        treeSceneMesh(name, levels, images, [&scene](const SceneMaterial& m) { return scene.addMaterial(m); }));
}

void addTreeNode(ExportScene& scene, const std::string& name, int mesh, const double* matrix) {
    SceneNode node;
    node.name = name;
    node.mesh = mesh;
    if (matrix) std::copy(matrix, matrix + 16, node.matrix);
    scene.nodes.push_back(node);
}

bool treeExportScene(const TreeModel& model, const std::vector<TreeLevel>& levels, const std::string& designText,
                     ExportScene& scene, std::string& error) {
    TreeImages images;
    if (!encodeTreeImages(model.barkPixels, model.leafPixels, images)) {
        error = "cannot encode the texture images as PNG";
        return false;
    }
    scene = ExportScene();
    scene.designText = designText;
    addTreeNode(scene, "tree", addTreeMesh(scene, "tree", levels, images));
    return true;
}

bool encodeTreeImages(const PixelBuffer& bark, const PixelBuffer& leafPixels, TreeImages& images) {
    // Leaves are drawn in the colour of the image's centre texel.
    const MaskedLeafImage leaf(leafPixels.data(), kTextureSize, kTextureSize, &leafPixels[kCentreTexel]);
    images.leafCutoff = leaf.cutoff();
    return encodeTexturePng(bark, images.barkPng) &&
           encodeRgbaPng(leaf.pixels().data(), kTextureSize, kTextureSize, images.leafPng);
}

}  // namespace fernwick
