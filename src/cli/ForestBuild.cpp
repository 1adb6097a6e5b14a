#include "cli/ForestBuild.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "cli/OrderedPool.h"

namespace fernwick {

namespace {

// One tree in the making: the mesh its worker fills.
struct BuildSlot {
    ExportMesh mesh;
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

// "n/total trees built" rewritten in place on a terminal's standard error,
// after the first second and at most ten times a second.
class Progress {
public:
    explicit Progress(size_t total) : total_(total), shown_(isatty(fileno(stderr)) != 0) {}
    void step(size_t done) {
        if (!shown_ || (done == total_ && !printed_)) return;
        const auto now = std::chrono::steady_clock::now();
        if (done < total_ && (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(100))) {
            return;
        }
        last_ = now;
        printed_ = true;
        std::fprintf(stderr, "\rfernwick-cli forest: %zu of %zu trees built", done, total_);
        if (done == total_) std::fputc('\n', stderr);
    }

private:
    size_t total_;
    bool shown_;
    bool printed_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last_;
};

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
    Progress progress(plan.meshes.size());

    auto work = [&](size_t i, unsigned w) {
        const ForestPlan::Mesh& m = plan.meshes[i];
        TreeModel& model = *workers[w];
        copyDesign(*designs[m.design], model);
        model.variation = {settings.amount, m.seed};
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
            tree.mesh = writer->addMesh("tree_mesh_" + std::to_string(i), slot.mesh, materials[plan.meshes[i].design]);
        }
        progress.step(i + 1);
        return true;
    };
    pool.run(plan.meshes.size(), work, take);
    return built;
}

}  // namespace fernwick
