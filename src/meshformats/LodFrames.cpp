/*
 * Builds a tree's levels of detail from one prepared frame: lodChain fixes the settings of every
 * level, then the generator runs once per level with that level's tessellation, so no mesh is
 * derived from another.
 */
#include "meshformats/LodFrames.h"

#include <cmath>

#include "geometry/LodChain.h"
#include "meshformats/MeshExport.h"

namespace fernwick {

bool clearOutsideDiamond(const PixelBuffer& pixels) {
    for (int y = 0; y < kTextureSize; ++y) {
        for (int x = 0; x < kTextureSize; ++x) {
            // Pixel centres measured from the middle of the image: u 0.25 and v 0.3 sum to 0.55,
            // outside the diamond.
            const double u = (x + 0.5) / kTextureSize - 0.5, v = (y + 0.5) / kTextureSize - 0.5;
            // Edge pixels at the diamond's tips sum to no more than 0.5, so only this test catches
            // them.
            const bool edge = x == 0 || y == 0 || x == kTextureSize - 1 || y == kTextureSize - 1;
            if ((edge || std::fabs(u) + std::fabs(v) > 0.5) && pixels[(size_t(y) * kTextureSize + x) * 4 + 3] != 0) {
                return false;
            }
        }
    }
    return true;
}

std::vector<double> buildLodFrames(TreeModel& model, const FrameSetup& setup, const ExportTessellation& base,
                                   int lods, std::vector<TreeLevel>& levels) {
    std::vector<LodSettings> chain = lodChain(base, model.workingParams.strandThickness, lods);
    // A leaf may be drawn as one triangle round the diamond its image shows
    // only when the image is transparent outside that diamond.
    const bool leafTriangles = clearOutsideDiamond(model.leafPixels);
    // LOD0 is skipped and keeps the leaf setting lodChain gave it.
    for (size_t k = 1; k < chain.size(); ++k) chain[k].tessellation.leafTriangles = leafTriangles;
    levels.assign(chain.size(), TreeLevel());
    std::vector<double> barkKept(chain.size());
    for (size_t k = 0; k < chain.size(); ++k) {
        buildExportFrame(model, setup, chain[k].tessellation, levels[k].mesh);
        levels[k].screenCoverage = chain[k].screenCoverage;
        barkKept[k] = chain[k].barkKept;
    }
    return barkKept;
}

}  // namespace fernwick
