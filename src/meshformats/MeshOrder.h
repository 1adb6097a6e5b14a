#pragma once

#include "geometry/ExportMesh.h"

namespace fernwick {

// Reorders a part for the GPU (meshoptimizer's vertex cache, then vertex
// fetch order) and drops the vertices no triangle uses. The triangles stay
// the same set, each with its corners in the same turn.
void optimizePartOrder(ExportPart& part);

}  // namespace fernwick
