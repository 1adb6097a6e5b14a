#include "meshformats/TreeScene.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "meshformats/GltfWriter.h"
#include "meshformats/MeshExport.h"
#include "meshformats/MeshSimplify.h"
#include "geometry/LodChain.h"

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
    // Leaves and impostors are pictures on a clear ground: nothing to repeat.
    material.clamp = masked;
    return scene.addMaterial(material);
}

}  // namespace

bool clearOutsideDiamond(const PixelBuffer& pixels) {
    for (int y = 0; y < kTextureSize; ++y) {
        for (int x = 0; x < kTextureSize; ++x) {
            const double u = (x + 0.5) / kTextureSize - 0.5, v = (y + 0.5) / kTextureSize - 0.5;
            const bool edge = x == 0 || y == 0 || x == kTextureSize - 1 || y == kTextureSize - 1;
            if ((edge || std::fabs(u) + std::fabs(v) > 0.5) && pixels[(size_t(y) * kTextureSize + x) * 4 + 3] != 0) {
                return false;
            }
        }
    }
    return true;
}

std::vector<LodSettings> lodLevelSettings(const TreeModel& model, const ExportTessellation& base, int lods) {
    std::vector<LodSettings> chain = lodChain(base, model.workingParams.strandThickness, lods);
    // One triangle a leaf shows the same leaf only where the image is clear around its diamond.
    const bool leafTriangles = clearOutsideDiamond(model.leafPixels);
    for (size_t k = 1; k < chain.size(); ++k) chain[k].tessellation.leafTriangles = leafTriangles;
    return chain;
}

void buildLodLevel(TreeModel& model, const FrameSetup& setup, const LodSettings& settings, TreeLevel& level) {
    buildExportFrame(model, setup, settings.tessellation, level.mesh);
    simplifyPart(level.mesh.bark, settings.barkKept);
    level.screenCoverage = settings.screenCoverage;
}

void buildLodLevels(TreeModel& model, const FrameSetup& setup, const ExportTessellation& base, int lods,
                    std::vector<TreeLevel>& levels) {
    const std::vector<LodSettings> chain = lodLevelSettings(model, base, lods);
    levels.assign(chain.size(), TreeLevel());
    for (size_t k = 0; k < chain.size(); ++k) buildLodLevel(model, setup, chain[k], levels[k]);
}

SceneLevel treeSceneLevel(ExportScene& scene, TreeLevel level, const std::string& barkPng,
                          const std::string& leafPng) {
    SceneLevel out;
    out.screenCoverage = level.screenCoverage;
    if (!level.mesh.bark.empty()) {
        const int material = partMaterial(scene, "bark", level.mesh.bark, barkPng, false);
        out.primitives.push_back({material, std::move(level.mesh.bark)});
    }
    if (!level.mesh.leaf.empty()) {
        const bool impostor = !level.atlasPng.empty();
        const int material = partMaterial(scene, impostor ? "impostor" : "leaf", level.mesh.leaf,
                                          impostor ? level.atlasPng : leafPng, true);
        out.primitives.push_back({material, std::move(level.mesh.leaf)});
    }
    return out;
}

int addTreeMesh(ExportScene& scene, const std::string& name, const std::vector<TreeLevel>& levels,
                const std::string& barkPng, const std::string& leafPng) {
    SceneMesh mesh;
    mesh.name = name;
    for (const TreeLevel& level : levels) mesh.levels.push_back(treeSceneLevel(scene, level, barkPng, leafPng));
    return scene.addMesh(mesh);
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
    std::string barkPng, leafPng;
    if (!encodeTreeImages(model, barkPng, leafPng)) {
        error = "cannot encode the texture images as PNG";
        return false;
    }
    scene = ExportScene();
    scene.designText = designText;
    addTreeNode(scene, "tree", addTreeMesh(scene, "tree", levels, barkPng, leafPng));
    return true;
}

bool encodeTreeImages(const TreeModel& model, std::string& barkPng, std::string& leafPng) {
    return encodeTexturePng(model.barkPixels, barkPng) && encodeTexturePng(model.leafPixels, leafPng);
}

}  // namespace fernwick
