#pragma once

#include "geometry/ExportMesh.h"

namespace fernwick {

// Simplifies a part with meshoptimizer towards keep times its triangles
// (0 < keep < 1), keeping its borders where the simplifier can; the
// vertices left unused are dropped. Keeps the part as it is for keep >= 1.
void simplifyPart(ExportPart& part, double keep);

}  // namespace fernwick
