#pragma once

#include "geometry/ExportMesh.h"

namespace fernwick {

// Simplifies a part with meshoptimizer towards keep times its triangles
// (0 < keep < 1), keeping its borders where the simplifier can; the
// vertices left unused are dropped. Keeps the part as it is for keep >= 1.
void simplifyPart(ExportPart& part, double keep);

// Keeps one of the triangles that use the same three vertices, in either
// winding: the simplifier leaves such back-to-back pairs where it flattens
// a twig, and importers drop them (the materials are double-sided anyway).
void dropRepeatedTriangles(ExportPart& part);

}  // namespace fernwick
