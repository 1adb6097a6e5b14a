/*
 * Builds the levels of a tree's chain on demand while the mesh is written, so the lower ones never
 * pile up in memory. Levels are numbered through chain_ with LOD0 at 0, and the impostor, when
 * set, comes one past its end. Each level built leaves its triangle count in triangles_, which the
 * next one down is built against. setImpostor has to come before writeTo, and writeTo moves LOD0
 * out.
 */
#include "assets/TreeLevelStream.h"

#include <utility>

#include "assets/LodLevels.h"

namespace fernwick {

TreeLevelStream::TreeLevelStream(TreeModel& model, const FrameSetup& setup, std::vector<LodSettings> chain,
                                 TreeLevel lod0, TreeImages images)
    : model_(model), setup_(setup), chain_(std::move(chain)), lod0_(std::move(lod0)), images_(std::move(images)) {
    // The chain must hold at least LOD0, as index 0 is filled in without a check.
    triangles_.assign(chain_.size(), 0);
    triangles_[0] = lod0_.mesh.triangleCount();
    built_.assign(chain_.size(), false);
    built_[0] = true;
    for (const LodSettings& level : chain_) coverage_.push_back(level.screenCoverage);
}

void TreeLevelStream::setImpostor(TreeLevel impostor, const std::vector<double>& coverage) {
    impostor_ = std::move(impostor);
    hasImpostor_ = true;
    coverage_ = coverage;
    coverage_.push_back(impostor_.screenCoverage);
    triangles_.push_back(impostor_.mesh.triangleCount());
}

void TreeLevelStream::buildLower(size_t level, TreeLevel& out) {
    // A level holds no more than the one above: that one's count comes first.
    if (!built_[level - 1]) {
        TreeLevel above;
        // Asked for level 3 first, this builds 1, then 2, keeping only their counts.
        buildLower(level - 1, above);
    }
    buildLodLevel(model_, setup_, chain_[level], out, triangles_[level - 1]);
    triangles_[level] = out.mesh.triangleCount();
    built_[level] = true;
}

TreeLevel TreeLevelStream::take(size_t level) {
    TreeLevel built;
    if (level == 0) {
        built = std::move(lod0_);
        lod0_ = TreeLevel();
    } else if (level < chain_.size()) {
        buildLower(level, built);
    } else {
        built = impostor_;
    }
    return built;
}

int TreeLevelStream::writeTo(GltfFileWriter& writer, const std::string& name) {
    // The box must be known before the first level is written, and grid() still needs LOD0 in
    // place. Uncompressed output skips this extra round of building.
    const QuantGrid box = writer.compressed() ? grid() : QuantGrid();
    const MaterialAdder adder = [&writer](const SceneMaterial& m) { return writer.addMaterial(m); };
    writer.beginMesh(name, coverage_, box);
    // Each taken level is a temporary, gone before the next is built.
    for (size_t k = 0; k < levelCount(); ++k) writer.addLevel(treeSceneLevel(adder, take(k), images_));
    return writer.endMesh();
}

namespace {

void extend(const ExportMesh& mesh, double* low, double* high, bool& any) {
    extendBox(mesh.bark, low, high, any);
    extendBox(mesh.leaf, low, high, any);
}

}  // namespace

QuantGrid TreeLevelStream::grid() {
    // Each lower level is built twice, once for the chain's box and once to
    // be written: holding them all would cost what streaming saves.
    double low[3], high[3];
    bool any = false;
    for (int k = 0; k < 3; ++k) low[k] = high[k] = 0;
    extend(lod0_.mesh, low, high, any);
    for (size_t level = 1; level < chain_.size(); ++level) {
        TreeLevel built;
        buildLower(level, built);
        extend(built.mesh, low, high, any);
    }
    if (hasImpostor_) extend(impostor_.mesh, low, high, any);
    return quantGridOfBox(low, high);
}

}  // namespace fernwick
