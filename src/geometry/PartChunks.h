#pragma once

#include <cstddef>
#include <vector>

#include "geometry/ExportMesh.h"

namespace fernwick {

// Splits a part into pieces of at most maxVertices vertices each, cut only
// where no later triangle uses an earlier vertex, so that no vertex is
// written twice (a file's counts stay the mesh's). Lean leaves are written
// in order, one polygon apart from the next, and cut anywhere; a part that
// cannot be cut so (or needs no cut) comes back whole.
std::vector<ExportPart> splitPart(ExportPart part, size_t maxVertices);

}  // namespace fernwick
