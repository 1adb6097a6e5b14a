#pragma once

#include <cstdint>
#include <vector>

#include "geometry/ExportTessellation.h"
#include "geometry/FrameDriver.h"
#include "geometry/LodChain.h"
#include "assets/LodFrames.h"
#include "model/TreeModel.h"

namespace fernwick {

// LOD0 and `lods` lower levels of the prepared frame (see lodChain), each
// with its screen coverage; the deepest simplified with meshoptimizer. The
// lower levels draw a leaf as one triangle where the leaf image allows.
void buildLodLevels(TreeModel& model, const FrameSetup& setup, const ExportTessellation& base, int lods,
                    std::vector<TreeLevel>& levels);
// The same a level at a time: the chain's settings (see lodLevelSettings),
// then any level of it, given the triangles of the level above (none
// above LOD0), which it holds no more than.
void buildLodLevel(TreeModel& model, const FrameSetup& setup, const LodSettings& settings, TreeLevel& level,
                   size_t above = SIZE_MAX);

}  // namespace fernwick
