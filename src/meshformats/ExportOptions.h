#pragma once

#include "geometry/ExportTessellation.h"

namespace fernwick {

// Which frame of the design an export takes, and how it is tessellated.
struct ExportOptions {
    long frames = 1;  // the last of this many frames is exported
    bool wind = false;
    bool grow = false;
    bool lowQuality = false;
    bool noLeaves = false;
    ExportTessellation tessellation;
};

}  // namespace fernwick
