#pragma once

#include <functional>
#include <string>

#include "meshformats/ExportScene.h"
#include "meshformats/TreeLevel.h"
#include "model/TreeModel.h"

namespace fernwick {

// The images of a tree as written: the leaf made ready for the client's
// own mipmaps, with the cutoff that goes with it.
struct TreeImages {
    std::string barkPng;
    std::string leafPng;
    double leafCutoff = 0.5;
};

// Declares a material, or finds an equal one; returns its index.
using MaterialAdder = std::function<int(const SceneMaterial&)>;

// One level of a tree's chain as the writer takes it, its parts moved in,
// with bark and leaf materials made from the images and each part's
// colour, declared through addMaterial.
SceneLevel treeSceneLevel(const MaterialAdder& addMaterial, TreeLevel level, const TreeImages& images);

// PNG bytes of a tree's two texture buffers. False when encoding fails.
bool encodeTreeImages(const PixelBuffer& bark, const PixelBuffer& leaf, TreeImages& images);

}  // namespace fernwick
