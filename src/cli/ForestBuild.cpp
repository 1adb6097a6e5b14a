/*
 * Builds the distinct meshes of a forest on several workers and hands them on one at a time. A
 * worker copies a design into its own model, builds the mesh into a slot and measures its crown;
 * the take step then records radius and counts and passes the mesh to the writer, if there is one.
 * Slots are reused, so what lasts of a tree is its BuiltTree entry and whatever the writer took.
 */
#include "cli/ForestBuild.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "cli/CliProgress.h"
#include "cli/OrderedPool.h"

namespace fernwick {

namespace {

// One tree in the making: the mesh its worker fills.
struct BuildSlot {
    ExportMesh mesh;
    double radius = 0.0;
};

// Positions are x, y, z triples and only x and z count, so this is the widest reach from the
// vertical axis: a vertex at (3, 10, 4) gives 5. A mesh without vertices gives 0.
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

std::vector<BuiltTree> buildForest(const ForestPlan& plan, const std::vector<std::unique_ptr<TreeModel>>& designs,
                                   const ForestBuildSettings& settings, ForestGltfWriter* writer,
                                   const std::vector<int>& materials) {
    // Two trees ahead per worker keep every worker busy while the writer
    // catches up, and bound what waits.
    OrderedPool pool(settings.jobs, 2 * size_t(settings.jobs));
    std::vector<std::unique_ptr<TreeModel>> workers;
    for (unsigned w = 0; w < pool.jobs(); ++w) workers.push_back(std::make_unique<TreeModel>());
    std::vector<BuildSlot> slots(pool.window());
    std::vector<BuiltTree> built(plan.meshes.size());
    CliProgress progress("fernwick-cli forest: tree", long(plan.meshes.size()), settings.progress);

    auto work = [&](size_t i, unsigned w) {
        const ForestPlan::Mesh& m = plan.meshes[i];
        TreeModel& model = *workers[w];
        copyDesign(*designs[m.design], model);
        model.variation = {settings.amount, m.seed};
        // With a window of 8 slots, tree 8 reuses slot 0, so tree 0 must have been taken before
        // tree 8 is built.
        BuildSlot& slot = slots[i % slots.size()];
        buildExportMesh(model, settings.mesh, slot.mesh);
        slot.radius = crownRadius(slot.mesh);
    };
    auto take = [&](size_t i) {
        const BuildSlot& slot = slots[i % slots.size()];
        BuiltTree& tree = built[i];
        tree.radius = slot.radius;
        tree.counts.barkVertices = int64_t(slot.mesh.bark.vertexCount());
        tree.counts.barkTriangles = int64_t(slot.mesh.bark.triangleCount());
        tree.counts.leafVertices = int64_t(slot.mesh.leaf.vertexCount());
        tree.counts.leafTriangles = int64_t(slot.mesh.leaf.triangleCount());
        tree.counts.truncated = slot.mesh.truncated;
        if (writer) {
            // The material belongs to the design, not to the mesh, so materials needs an entry for
            // every design index in the plan when there is a writer.
            tree.mesh = writer->addMesh("tree_mesh_" + std::to_string(i), slot.mesh, materials[plan.meshes[i].design]);
        }
        progress.step(long(i + 1));
        return true;
    };
    pool.run(plan.meshes.size(), work, take);
    return built;
}

}  // namespace fernwick
