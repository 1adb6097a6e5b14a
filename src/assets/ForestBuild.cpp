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

void copyDesign(const TreeModel& from, TreeModel& to) {
    to.appliedParams = from.appliedParams;
    to.barkPixels = from.barkPixels;
    to.leafPixels = from.leafPixels;
    to.renderState = RenderState();
}

bool buildForest(const ForestPlan& plan, const std::vector<std::unique_ptr<TreeModel>>& designs,
                 const ForestBuildSettings& settings, ForestGltfWriter* writer, const std::vector<int>& images,
                 std::vector<BuiltTree>& built, std::string& error) {
    // Two trees ahead per worker keep every worker busy while the writer
    // catches up, and bound what waits.
    OrderedPool pool(settings.jobs, 2 * size_t(settings.jobs));
    std::vector<std::unique_ptr<TreeModel>> workers;
    for (unsigned w = 0; w < pool.jobs(); ++w) workers.push_back(std::make_unique<TreeModel>());
    std::vector<BuildSlot> slots(pool.window());
    built.assign(plan.meshes.size(), BuiltTree());
    // The impostors' pictures are drawn here, on the calling thread, from
    // models of their own: the workers' are busy with later trees.
    std::vector<std::unique_ptr<TreeModel>> pictured;
    if (settings.impostorRenderer) {
        for (const auto& design : designs) {
            pictured.push_back(std::make_unique<TreeModel>());
            copyDesign(*design, *pictured.back());
        }
    }
    ForestBuildBudget budget(settings.budgetBytes);
    const bool budgeted = !settings.designBytes.empty();
    auto bytesOf = [&](size_t i) { return budgeted ? settings.designBytes[plan.meshes[i].design] : 0; };

    auto work = [&](size_t i, unsigned w) {
        const ForestPlan::Mesh& m = plan.meshes[i];
        TreeModel& model = *workers[w];
        if (budgeted) budget.claim(i, bytesOf(i));
        copyDesign(*designs[m.design], model);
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
        if (settings.impostorRenderer) {
            TreeModel& model = *pictured[plan.meshes[i].design];
            model.variation = {settings.amount, plan.meshes[i].seed};
            if (!addImpostorLevel(model, settings.impostorRenderer, slot.levels, error)) {
                // The trees in work may be waiting for shares that no
                // later take will give back.
                budget.abandon();
                return false;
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
            tree.mesh = writer->addTree("tree_mesh_" + std::to_string(i), slot.levels, images[plan.meshes[i].design]);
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
