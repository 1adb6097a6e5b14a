#include "assets/LodFrames.h"

#include <cmath>

#include "meshformats/ExportFrame.h"

namespace fernwick {

bool clearOutsideDiamond(const PixelBuffer& pixels) {
    for (int y = 0; y < kTextureSize; ++y) {
        for (int x = 0; x < kTextureSize; ++x) {
            const double u = (x + 0.5) / kTextureSize - 0.5, v = (y + 0.5) / kTextureSize - 0.5;
            const bool edge = x == 0 || y == 0 || x == kTextureSize - 1 || y == kTextureSize - 1;
            if ((edge || std::fabs(u) + std::fabs(v) > 0.5) && pixels[(size_t(y) * kTextureSize + x) * 4 + 3] != 0) {
                return false;
            }
        }
    }
    return true;
}

std::vector<LodSettings> lodLevelSettings(const TreeModel& model, const ExportTessellation& base, int lods) {
    std::vector<LodSettings> chain = lodChain(base, model.workingParams.strandThickness, lods);
    // A leaf may be drawn as one triangle round the diamond its image shows
    // only when the image is transparent outside that diamond.
    shapeLowerLeaves(chain, clearOutsideDiamond(model.leafPixels), diamondFill(model.leafPixels));
    return chain;
}

ExportTessellation atlasTessellation(const TreeModel& model, const ExportTessellation& base,
                                     const TreeBounds& bounds, const ImpostorLayout& layout) {
    ExportTessellation t = base;
    t.exact = false;
    t.wind = false;
    t.crownNormals = false;  // the atlas is the window's picture
    // A twig under a texel wide shows no shading, only its outline; four
    // sides (widened to the girth) keep its shade within a few levels,
    // where three darken it visibly. The card's cell, as wide as the crown,
    // has the finest texels.
    const double texel = 2 * bounds.radius / layout.cellSize / base.scale;
    t.thinRadius = 0.5 * texel;
    t.thinSlices = 4;
    t.leafTriangles = clearOutsideDiamond(model.leafPixels);
    return t;
}

void buildLodFrame(TreeModel& model, const FrameSetup& setup, const LodSettings& settings, TreeLevel& level) {
    buildExportFrame(model, setup, settings.tessellation, level.mesh);
    level.screenCoverage = settings.screenCoverage;
}

}  // namespace fernwick
