#pragma once

#include <string>

#include "geometry/ExportMesh.h"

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

}  // namespace fernwick
