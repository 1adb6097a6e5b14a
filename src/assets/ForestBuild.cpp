#include "assets/ForestBuild.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "assets/ExportLevels.h"
#include "assets/ForestBuildBudget.h"
#include "assets/OrderedPool.h"
#include "assets/TreeLevelStream.h"
#include "meshformats/TreeScene.h"

namespace fernwick {

namespace {

// One tree in the making: the levels its worker fills, LOD0 first (LOD0
// alone when its lower levels are streamed).
struct BuildSlot {
    std::vector<TreeLevel> levels;
    double radius = 0.0;
};

// Positions are x, y, z triples with the trunk along y, so only x and z count: a vertex at (3, 9,
// 4) reaches 5. A mesh without vertices gives 0.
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

MeshCounts builtCounts(const ExportMesh& lod0) {
    MeshCounts counts;
    counts.barkVertices = int64_t(lod0.bark.vertexCount());
    counts.barkTriangles = int64_t(lod0.bark.triangleCount());
    counts.leafVertices = int64_t(lod0.leaf.vertexCount());
    counts.leafTriangles = int64_t(lod0.leaf.triangleCount());
    counts.truncated = lod0.truncated;
    return counts;
}

// A tree's LOD0 and, unless streamed, its lower levels, from the prepared model.
void buildLevels(TreeModel& model, const ForestBuildSettings& settings, bool streamed, BuildSlot& slot) {
    if (settings.lods == 0 && !settings.impostorRenderer) {
        slot.levels.resize(1);
        buildExportMesh(model, settings.mesh, slot.levels[0].mesh);
    } else if (streamed) {
        const FrameSetup setup = prepareExportFrame(model, settings.mesh);
        const std::vector<LodSettings> chain = lodLevelSettings(model, settings.mesh.tessellation, settings.lods);
        slot.levels.resize(1);
        buildLodLevel(model, setup, chain[0], slot.levels[0]);
    } else {
        const FrameSetup setup = prepareExportFrame(model, settings.mesh);
        buildLodLevels(model, setup, settings.mesh.tessellation, settings.lods, slot.levels);
    }
    slot.radius = crownRadius(slot.levels[0].mesh);
}

// Writes a tree whose LOD0 is built with its lower levels built one at a
// time, in model, as the writer takes them, as export streams them. False
// with the reason in error.
bool writeStreamed(TreeModel& model, const ForestDesign& design, uint64_t seed, const ForestBuildSettings& settings,
                   const std::string& name, TreeLevel lod0, GltfFileWriter& writer, int images, int& mesh,
                   std::string& error) {
    copyDesign(design, model);
    model.variation = {settings.amount, seed};
    const FrameSetup setup = prepareExportFrame(model, settings.mesh);
    std::vector<LodSettings> chain = lodLevelSettings(model, settings.mesh.tessellation, settings.lods);
    std::vector<double> coverage;
    TreeLevel impostor;
    if (!chainEnd(model, setup, settings.mesh.tessellation, chain, lod0.mesh, settings.impostorRenderer != nullptr,
                  settings.impostorRenderer, coverage, impostor, error)) {
        return false;
    }
    TreeLevelStream levels(model, setup, std::move(chain), std::move(lod0), writer.images(images));
    if (!impostor.atlasPng.empty()) levels.setImpostor(std::move(impostor), coverage);
    mesh = levels.writeTo(writer, name);
    return true;
}

}  // namespace

// All three pointers of the design must be set. A model serves one tree after another, so its
// render state goes back to the defaults too; the variation is left alone, and the callers here
// set it after the copy.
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
    // Each call writes only its own element of a vector sized beforehand, so the workers need no
    // lock between them.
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
                 const ForestBuildSettings& settings, GltfFileWriter* writer,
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
    // A tree too large to share the budget is built alone anyway: its lower
    // levels are built as the writer takes them, so that memory holds LOD0
    // and one level, as an export of it does.
    auto streamed = [&](size_t i) {
        return writer && settings.lods > 0 && budgeted && bytesOf(i) >= settings.budgetBytes;
    };
    const auto streaming = writer && settings.lods > 0 ? std::make_unique<TreeModel>() : nullptr;

    auto work = [&](size_t i, unsigned w) {
        const ForestPlan::Mesh& m = plan.meshes[i];
        TreeModel& model = *workers[w];
        if (budgeted) budget.claim(i, bytesOf(i));
        copyDesign(designs[m.design], model);
        model.variation = {settings.amount, m.seed};
        buildLevels(model, settings, streamed(i), slots[i % slots.size()]);
    };
    auto take = [&](size_t i) {
        BuildSlot& slot = slots[i % slots.size()];
        if (pictured && !streamed(i)) {
            copyDesign(designs[plan.meshes[i].design], *pictured);
            pictured->variation = {settings.amount, plan.meshes[i].seed};
            const FrameSetup setup = prepareExportFrame(*pictured, settings.mesh);
            if (!addImpostorLevel(*pictured, setup, settings.mesh.tessellation, settings.impostorRenderer, slot.levels,
                                  error)) {
                return abandon();
            }
        }
        BuiltTree& tree = built[i];
        tree.radius = slot.radius;
        tree.counts = builtCounts(slot.levels[0].mesh);
        if (settings.accept && !settings.accept(i, tree.counts)) return abandon();
        if (writer) {
            const int images = imagesOf(plan.meshes[i].design);
            if (images < 0) return abandon();
            const std::string name = "tree_mesh_" + std::to_string(i);
            const ForestPlan::Mesh& m = plan.meshes[i];
            if (!streamed(i)) {
                tree.mesh = writer->addTree(name, std::move(slot.levels), images);
            } else if (!writeStreamed(*streaming, designs[m.design], m.seed, settings, name, std::move(slot.levels[0]),
                                      *writer, images, tree.mesh, error)) {
                return abandon();
            }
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
