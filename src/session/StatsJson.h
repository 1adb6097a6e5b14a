#pragma once

#include <string>

#include "geometry/FrameDriver.h"
#include "meshformats/MeshCounts.h"

namespace fernwick {

// What `stats --json` prints for a still frame (without the line's end):
// the generator's counts and the export's mesh, exact and lean.
std::string statsJson(const FrameResult& frame, const MeshCounts& mesh);

}  // namespace fernwick
