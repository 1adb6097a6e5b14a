#pragma once

#include <vector>

#include "geometry/ExportTessellation.h"
#include "geometry/FrameDriver.h"
#include "geometry/ImpostorQuads.h"
#include "geometry/LodChain.h"
#include "meshformats/TreeLevel.h"
#include "model/TreeModel.h"

namespace fernwick {

// The settings of LOD0 and `lods` lower levels for this model (see
// lodChain): the lower levels draw a leaf as one triangle where the leaf
// image allows, shrunk to the share of the diamond the image fills.
std::vector<LodSettings> lodLevelSettings(const TreeModel& model, const ExportTessellation& base, int lods);

// One level of the prepared frame as the generator draws it, with its
// screen coverage, before the simplifier keeps settings.barkKept of its
// bark. Needs neither meshoptimizer nor Qt, so the browser's core runs it.
void buildLodFrame(TreeModel& model, const FrameSetup& setup, const LodSettings& settings, TreeLevel& level);

// The tessellation an impostor's atlas is drawn from, for a tree of base's
// tessellation within bounds (after base's scale): segments thinner than
// the atlas's texels as widened prisms of four sides, leaves as one
// triangle where the image allows. Its picture is base's at the
// atlas's size, for a fraction of the triangles.
ExportTessellation atlasTessellation(const TreeModel& model, const ExportTessellation& base,
                                     const TreeBounds& bounds, const ImpostorLayout& layout);

// Whether a leaf image is clear (alpha 0) on its edges and outside the
// diamond between its edges' midpoints, the part of it a leaf shows.
bool clearOutsideDiamond(const PixelBuffer& pixels);

}  // namespace fernwick
