#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "geometry/ExportMesh.h"

namespace fernwick {

// Cuts a part into pieces of at most maxVertices vertices each, cut only
// where no later triangle uses an earlier vertex, so that no vertex is
// written twice (a file's counts stay the mesh's). Lean leaves are written
// in order, one polygon apart from the next, and cut anywhere; a part that
// cannot be cut so (or needs no cut) comes back whole.
// Hands each piece to take in turn, made as it is taken, so that only one
// piece is held beside the whole.
void forEachPiece(ExportPart part, size_t maxVertices, const std::function<void(ExportPart)>& take);

}  // namespace fernwick
