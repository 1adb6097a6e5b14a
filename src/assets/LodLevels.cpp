/*
 * Builds the detail levels of a prepared frame from LOD0 downward. Each level is drawn by
 * buildLodFrame and then has its bark simplified, with the triangle count of the level above as
 * its ceiling, so levels must be built in order.
 */
#include "assets/LodLevels.h"

#include "meshformats/MeshSimplify.h"

namespace fernwick {

void buildLodLevel(TreeModel& model, const FrameSetup& setup, const LodSettings& settings, TreeLevel& level,
                   size_t above) {
    buildLodFrame(model, setup, settings, level);
    const size_t leaves = level.mesh.leaf.triangleCount();
    // Leaves are not simplified here, so the bark alone must fit what they leave: 10000 above and
    // 4000 leaves give 6000. The test keeps the unsigned subtraction from wrapping when leaves
    // alone exceed the ceiling.
    const size_t room = above > leaves ? above - leaves : 0;
    ExportPart& bark = level.mesh.bark;
    simplifyPart(bark, lodBarkTarget(bark.triangleCount(), settings.barkKept, room), room);
}

void buildLodLevels(TreeModel& model, const FrameSetup& setup, const ExportTessellation& base, int lods,
                    std::vector<TreeLevel>& levels) {
    const std::vector<LodSettings> chain = lodLevelSettings(model, base, lods);
    levels.assign(chain.size(), TreeLevel());
    for (size_t k = 0; k < chain.size(); ++k) {
        buildLodLevel(model, setup, chain[k], levels[k], k ? levels[k - 1].mesh.triangleCount() : SIZE_MAX);
    }
}

}  // namespace fernwick
