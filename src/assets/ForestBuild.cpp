#include "assets/ForestBuild.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "assets/ExportLevels.h"
#include "assets/ForestBuildBudget.h"
#include "assets/OrderedPool.h"
#include "meshformats/TreeScene.h"

namespace fernwick {

namespace {

// One tree in the making: the levels its worker fills, LOD0 first.
struct BuildSlot {
    std::vector<TreeLevel> levels;
    double radius = 0.0;
};

double crownRadius(const ExportMesh& mesh) {
    double widest = 0.0;
    for (const ExportPart* part : {&mesh.bark, &mesh.leaf}) {
        const std::vector<float>& p = part->positions;
        for (size_t i = 0; i + 2 < p.size(); i += 3) {
            widest = std::max(widest, std::hypot(double(p[i]), double(p[i + 2])));
        }
    }
    return widest;
}

}  // namespace

void copyDesign(const ForestDesign& from, TreeModel& to) {
    to.appliedParams = *from.params;
    to.barkPixels = *from.bark;
    to.leafPixels = *from.leaf;
    to.renderState = RenderState();
}

std::vector<TreeFootprint> measureForest(const ForestPlan& plan, const std::vector<ForestDesign>& designs,
                                         const ForestBuildSettings& settings, const FootprintCheck& keepGoing) {
    OrderedPool pool(settings.jobs, 2 * size_t(settings.jobs));
    std::vector<std::unique_ptr<TreeModel>> workers;
    for (unsigned w = 0; w < pool.jobs(); ++w) workers.push_back(std::make_unique<TreeModel>());
    std::vector<TreeFootprint> footprints(plan.meshes.size());
    auto work = [&](size_t i, unsigned w) {
        const ForestPlan::Mesh& m = plan.meshes[i];
        TreeModel& model = *workers[w];
        copyDesign(designs[m.design], model);
        model.variation = {settings.amount, m.seed};
        footprints[i] = measureExportMesh(model, settings.mesh);
    };
    pool.run(plan.meshes.size(), work, [&](size_t i) { return !keepGoing || keepGoing(i, footprints[i]); });
    return footprints;
}

bool buildForest(const ForestPlan& plan, const std::vector<ForestDesign>& designs,
                 const ForestBuildSettings& settings, ForestGltfWriter* writer,
                 const std::function<int(size_t design)>& imagesOf, std::vector<BuiltTree>& built,
                 std::string& error) {
    // Two trees ahead per worker keep every worker busy while the writer
    // catches up, and bound what waits.
    OrderedPool pool(settings.jobs, 2 * size_t(settings.jobs));
    std::vector<std::unique_ptr<TreeModel>> workers;
    for (unsigned w = 0; w < pool.jobs(); ++w) workers.push_back(std::make_unique<TreeModel>());
    std::vector<BuildSlot> slots(pool.window());
    built.assign(plan.meshes.size(), BuiltTree());
    // The impostors' pictures are drawn here, on the calling thread, from a
    // model of their own (the workers' are busy with later trees), given
    // each tree's design as it comes: one model, however many designs.
    const auto pictured = settings.impostorRenderer ? std::make_unique<TreeModel>() : nullptr;
    ForestBuildBudget budget(settings.budgetBytes);
    // A take that fails leaves trees in work waiting for shares that no
    // later take will give back.
    auto abandon = [&] {
        budget.abandon();
        return false;
    };
    const bool budgeted = !settings.designBytes.empty();
    auto bytesOf = [&](size_t i) { return budgeted ? settings.designBytes[plan.meshes[i].design] : 0; };

    auto work = [&](size_t i, unsigned w) {
        const ForestPlan::Mesh& m = plan.meshes[i];
        TreeModel& model = *workers[w];
        if (budgeted) budget.claim(i, bytesOf(i));
        copyDesign(designs[m.design], model);
        model.variation = {settings.amount, m.seed};
        BuildSlot& slot = slots[i % slots.size()];
        if (settings.lods > 0 || settings.impostorRenderer) {
            const FrameSetup setup = prepareExportFrame(model, settings.mesh);
            buildLodLevels(model, setup, settings.mesh.tessellation, settings.lods, slot.levels);
        } else {
            slot.levels.resize(1);
            buildExportMesh(model, settings.mesh, slot.levels[0].mesh);
        }
        slot.radius = crownRadius(slot.levels[0].mesh);
    };
    auto take = [&](size_t i) {
        BuildSlot& slot = slots[i % slots.size()];
        if (pictured) {
            copyDesign(designs[plan.meshes[i].design], *pictured);
            pictured->variation = {settings.amount, plan.meshes[i].seed};
            const FrameSetup setup = prepareExportFrame(*pictured, settings.mesh);
            if (!addImpostorLevel(*pictured, setup, settings.mesh.tessellation, settings.impostorRenderer, slot.levels,
                                  error)) {
                return abandon();
            }
        }
        const ExportMesh& lod0 = slot.levels[0].mesh;
        BuiltTree& tree = built[i];
        tree.radius = slot.radius;
        tree.counts.barkVertices = int64_t(lod0.bark.vertexCount());
        tree.counts.barkTriangles = int64_t(lod0.bark.triangleCount());
        tree.counts.leafVertices = int64_t(lod0.leaf.vertexCount());
        tree.counts.leafTriangles = int64_t(lod0.leaf.triangleCount());
        tree.counts.truncated = lod0.truncated;
        if (writer) {
            const int images = imagesOf(plan.meshes[i].design);
            if (images < 0) return abandon();
            tree.mesh = writer->addTree("tree_mesh_" + std::to_string(i), slot.levels, images);
        }
        if (budgeted) {
            // The slot's arrays go with its share of the budget.
            std::vector<TreeLevel>().swap(slots[i % slots.size()].levels);
            budget.release(bytesOf(i));
        }
        if (settings.progress) settings.progress(long(i + 1), long(plan.meshes.size()));
        return true;
    };
    return pool.run(plan.meshes.size(), work, take);
}

}  // namespace fernwick
