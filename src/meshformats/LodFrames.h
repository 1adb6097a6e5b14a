#pragma once

#include <string>
#include <vector>

#include "geometry/ExportMesh.h"
#include "geometry/ExportTessellation.h"
#include "geometry/FrameDriver.h"
#include "model/TreeModel.h"

namespace fernwick {

// One level of a tree's chain as the generator built it.
// An impostor level holds its quads as the leaf part, textured with its
// own atlas instead of the leaf image.
struct TreeLevel {
    ExportMesh mesh;
    double screenCoverage = 0.0;  // see SceneLevel
    std::string atlasPng;         // set for an impostor
    double atlasCutoff = 0.5;     // its alpha cutoff (see MaskedLeafImage)
};

// LOD0 and `lods` lower levels of the prepared frame (see lodChain) as the
// generator draws them, each with its screen coverage, before any
// simplification; returns the share of each level's bark triangles the
// simplifier is to keep. The lower levels draw a leaf as one triangle
// where the leaf image allows. Needs neither meshoptimizer nor Qt, so the
// browser's build runs it too.
std::vector<double> buildLodFrames(TreeModel& model, const FrameSetup& setup, const ExportTessellation& base,
                                   int lods, std::vector<TreeLevel>& levels);

// Whether a leaf image is clear (alpha 0) on its edges and outside the
// diamond between its edges' midpoints, the part of it a leaf shows.
bool clearOutsideDiamond(const PixelBuffer& pixels);

}  // namespace fernwick
