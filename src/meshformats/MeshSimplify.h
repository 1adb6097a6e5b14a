#pragma once

#include <cstddef>

#include "geometry/ExportMesh.h"

namespace fernwick {

// Simplifies a part with meshoptimizer towards `target` triangles, and
// keeps the result only where keepsSimplifiedBark says so (room: the most
// triangles the part may keep); the vertices left unused are dropped.
// Keeps the part as it is when it holds no more than the target.
void simplifyPart(ExportPart& part, size_t target, size_t room);

// Keeps one of the triangles that use the same three vertices, in either
// winding: the simplifier leaves such back-to-back pairs where it flattens
// a twig, and importers drop them (the materials are double-sided anyway).
void dropRepeatedTriangles(ExportPart& part);

}  // namespace fernwick
