#include "assets/ForestExport.h"

#include <thread>

#include "assets/ExportLevels.h"
#include "meshformats/ForestGltfWriter.h"
#include "safewrite/FileNames.h"

namespace fernwick {

namespace {

// Places the footprints in the user's area; without one, in a square that
// just fits them, made larger by a fifth at a time until every tree finds room.
bool layOut(const ForestExportOptions& o, const std::vector<double>& radii, ForestExportResult& r) {
    r.width = o.width;
    r.depth = o.depth;
    if (r.width > 0) return ForestLayout::place(radii, r.width, r.depth, o.variation.seed, r.spots, &r.placed);
    r.width = r.depth = ForestLayout::fittingSide(radii);
    for (int attempt = 0; attempt < 20; ++attempt, r.width = r.depth = r.width * 1.2) {
        if (ForestLayout::place(radii, r.width, r.depth, o.variation.seed, r.spots, &r.placed)) return true;
    }
    return false;
}

bool unwritable(ForestExportResult& result) {
    result.failure = ForestExportResult::Failure::Unwritable;
    return false;
}

}  // namespace

std::string forestDesignRefusal(const TreeModel& design, const ExportOptions& mesh) {
    auto probe = std::make_unique<TreeModel>();
    copyDesign(design, *probe);
    return sizeRefusal(countExportMesh(*probe, mesh), mesh, kMaxVertices);
}

bool exportForest(const std::vector<std::unique_ptr<TreeModel>>& designs, const ForestExportOptions& o,
                  ForestExportResult& result) {
    result.plan = ForestPlan(size_t(o.count), designs.size(), o.variation.seed, o.variation.amount > 0);
    const ForestPlan& plan = result.plan;

    ForestGltfWriter writer;
    const bool writing = !o.output.empty();
    std::vector<int> materials;
    if (writing) {
        const GltfOptions options(
            fileExtensionLower(o.output) == "gltf" ? GltfContainer::GltfSeparate : GltfContainer::Glb, o.compress);
        const size_t levels = size_t(o.lods) + 1;
        if (!writer.open(o.output, options, plan.meshes.size() * levels, plan.trees.size() * (levels + 1),
                         &result.error)) {
            return unwritable(result);
        }
        writer.setSceneName("forest");
        writer.setDesignText(o.designText);
        for (const auto& design : designs) {
            materials.push_back(writer.addImages(design->barkPixels, design->leafPixels, &result.error));
            if (materials.back() < 0) return unwritable(result);
        }
    }

    ForestBuildSettings settings;
    settings.amount = o.variation.amount;
    settings.mesh = o.mesh;
    settings.lods = int(o.lods);
    settings.progress = o.progress;
    const unsigned cores = std::thread::hardware_concurrency();
    settings.jobs = o.jobs > 0 ? unsigned(o.jobs) : (cores ? cores : 1);
    result.built = buildForest(plan, designs, settings, writing ? &writer : nullptr, materials);
    uint64_t triangles = 0;
    for (const BuiltTree& b : result.built) {
        result.truncated = result.truncated || b.counts.truncated;
        triangles += uint64_t(b.counts.barkTriangles + b.counts.leafTriangles);
    }
    if (writing && triangles == 0) {
        result.failure = ForestExportResult::Failure::NoTriangles;
        return false;
    }

    std::vector<double> radii;
    for (const ForestPlan::Tree& t : plan.trees) radii.push_back(result.built[t.mesh].radius);
    if (!layOut(o, radii, result)) {
        result.failure = ForestExportResult::Failure::DoesNotFit;
        return false;
    }

    if (writing) {
        for (size_t i = 0; i < plan.trees.size(); ++i) {
            const ForestPlan::Tree& t = plan.trees[i];
            writer.addNode("tree_" + std::to_string(i), result.built[t.mesh].mesh, result.spots[i].x,
                           result.spots[i].z, t.yaw);
        }
        if (!writer.finish(&result.error)) return unwritable(result);
    }
    result.binarySize = writer.binarySize();
    return true;
}

}  // namespace fernwick
