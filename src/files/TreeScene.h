#pragma once

#include <string>
#include <vector>

#include "files/ExportScene.h"
#include "model/TreeModel.h"

namespace fernwick {

// One level of a tree's chain as the generator built it.
struct TreeLevel {
    ExportMesh mesh;
    double screenCoverage = 0.0;  // see SceneLevel
};

// Adds the tree's chain to scene as one mesh, with bark and leaf materials
// made from the images and each part's colour, and returns its index
// (equal trees share one).
int addTreeMesh(ExportScene& scene, const std::string& name, const std::vector<TreeLevel>& levels,
                const std::string& barkPng, const std::string& leafPng);

// Appends a last level of alpha-masked quads textured with an atlas (an
// impostor) to a mesh of the scene.
void addImpostorLevel(ExportScene& scene, int mesh, const ExportPart& quads, const std::string& atlasPng,
                      double screenCoverage);

// Places a mesh as a named node; matrix column-major, identity when null.
void addTreeNode(ExportScene& scene, const std::string& name, int mesh, const double* matrix = nullptr);

// PNG bytes of the model's two texture buffers. False when encoding fails.
bool encodeTreeImages(const TreeModel& model, std::string& barkPng, std::string& leafPng);

}  // namespace fernwick
