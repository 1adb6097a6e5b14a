#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "meshformats/ExportScene.h"
#include "meshformats/LodFrames.h"
#include "geometry/ExportTessellation.h"
#include "geometry/FrameDriver.h"
#include "geometry/LodChain.h"
#include "model/TreeModel.h"

namespace fernwick {

// The images of a tree as written: the leaf made ready for the client's
// own mipmaps, with the cutoff that goes with it.
struct TreeImages {
    std::string barkPng;
    std::string leafPng;
    double leafCutoff = 0.5;
};

// LOD0 and `lods` lower levels of the prepared frame (see lodChain), each
// with its screen coverage; the deepest simplified with meshoptimizer. The
// lower levels draw a leaf as one triangle where the leaf image allows.
void buildLodLevels(TreeModel& model, const FrameSetup& setup, const ExportTessellation& base, int lods,
                    std::vector<TreeLevel>& levels);
// The same a level at a time: the chain's settings (see lodLevelSettings),
// then any level of it, given the triangles of the level above (none
// above LOD0), which it holds no more than.
void buildLodLevel(TreeModel& model, const FrameSetup& setup, const LodSettings& settings, TreeLevel& level,
                   size_t above = SIZE_MAX);

// Declares a material, or finds an equal one; returns its index.
using MaterialAdder = std::function<int(const SceneMaterial&)>;

// The tree's chain as one mesh, with bark and leaf materials made from the
// images and each part's colour, declared through addMaterial.
SceneMesh treeSceneMesh(const std::string& name, const std::vector<TreeLevel>& levels, const TreeImages& images,
                        const MaterialAdder& addMaterial);

// Adds the tree's chain to scene as one mesh, with bark and leaf materials
// made from the images and each part's colour, and returns its index
// (equal trees share one).
int addTreeMesh(ExportScene& scene, const std::string& name, const std::vector<TreeLevel>& levels,
                const TreeImages& images);

// One level as addTreeMesh adds it, its parts moved in, its materials
// declared through addMaterial (or added to scene).
SceneLevel treeSceneLevel(const MaterialAdder& addMaterial, TreeLevel level, const TreeImages& images);
SceneLevel treeSceneLevel(ExportScene& scene, TreeLevel level, const TreeImages& images);

// Places a mesh as a named node; matrix column-major, identity when null.
void addTreeNode(ExportScene& scene, const std::string& name, int mesh, const double* matrix = nullptr);

// The scene of one exported tree: a node "tree" with its chain, the
// design's text in the file. False with the reason in error.
bool treeExportScene(const TreeModel& model, const std::vector<TreeLevel>& levels, const std::string& designText,
                     ExportScene& scene, std::string& error);

// PNG bytes of a tree's two texture buffers. False when encoding fails.
bool encodeTreeImages(const PixelBuffer& bark, const PixelBuffer& leaf, TreeImages& images);

}  // namespace fernwick
