#include "meshformats/TreeScene.h"

#include <algorithm>
#include <cstring>

#include "meshformats/PngEncoder.h"
#include "images/MaskedLeafImage.h"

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

bool encodeTreeImages(const PixelBuffer& bark, const PixelBuffer& leafPixels, TreeImages& images) {
    // Leaves are drawn in the colour of the image's centre texel.
    const MaskedLeafImage leaf(leafPixels.data(), kTextureSize, kTextureSize, &leafPixels[kCentreTexel]);
    images.leafCutoff = leaf.cutoff();
    return encodeTexturePng(bark, images.barkPng) &&
           encodeRgbaPng(leaf.pixels().data(), kTextureSize, kTextureSize, images.leafPng);
}

}  // namespace fernwick
