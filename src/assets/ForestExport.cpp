#include "assets/ForestExport.h"

#include <algorithm>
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

// What building a tree of these counts holds at its peak: the generator's
// rings and the export arrays of every level, measured on large trees.
uint64_t buildBytes(const MeshCounts& c, long lods, bool impostor) {
    const uint64_t lod0 = 160 * uint64_t(c.vertices()) + 40 * uint64_t(c.barkTriangles + c.leafTriangles);
    // An impostor's atlas: its pixels, their masked copy and the PNG.
    const ImpostorLayout atlas;
    const uint64_t pixels = uint64_t(atlas.columns * atlas.cellSize) * uint64_t(atlas.rows() * atlas.cellSize);
    const uint64_t pictures = impostor ? 12 * pixels : 0;
    return (lods > 0 ? lod0 * 5 / 2 : lod0) + pictures;
}

// The least a tree of these counts adds to the file: its LOD0 positions,
// normals and texture coordinates as floats and its indices at 16 bits, a
// few percent under the design's own for a varied tree.
// Whichever tessellation is written, the leaner counts bound it from below.
uint64_t leastFileBytes(const MeshCounts& c) {
    const int64_t vertices = std::min(c.vertices(), c.leanVertices());
    const int64_t triangles = std::min(c.barkTriangles + c.leafTriangles, c.leanBarkTriangles + c.leanLeafTriangles);
    return (32 * uint64_t(vertices) + 6 * uint64_t(triangles)) * 19 / 20;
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
    result.plan = ForestPlan(size_t(o.count), designs.size(), o.variation.seed, o.variation.amount > 0,
                             size_t(o.variants), o.scaleSpread);
    const ForestPlan& plan = result.plan;

    std::vector<MeshCounts> counts;
    for (const auto& design : designs) {
        auto probe = std::make_unique<TreeModel>();
        copyDesign(*design, *probe);
        counts.push_back(countExportMesh(*probe, o.mesh));
    }
    const bool writing = !o.output.empty();
    const bool glb = fileExtensionLower(o.output) != "gltf";
    if (writing && glb) {
        // Refused before anything is built or spooled.
        uint64_t least = 0;
        for (const ForestPlan::Mesh& m : plan.meshes) least += leastFileBytes(counts[m.design]);
        if (least > ForestGltfWriter::kGlbLimit) {
            result.failure = ForestExportResult::Failure::Refused;
            result.error = "the forest needs more than " + std::to_string(least) +
                           " bytes, more than the 4294967295 a .glb can hold; write a .gltf instead";
            return false;
        }
    }

    ForestGltfWriter writer;
    std::vector<int> materials;
    if (writing) {
        const GltfOptions options(glb ? GltfContainer::Glb : GltfContainer::GltfSeparate, o.compress);
        const size_t levels = size_t(o.lods) + 1 + (o.impostor ? 1 : 0);
        // Instanced, a distinct tree is one node with its levels, however often planted.
        const size_t nodes = o.gpuInstancing ? plan.meshes.size() : plan.trees.size();
        if (!writer.open(o.output, options, plan.meshes.size() * levels, nodes * (levels + 1),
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
    // Only a file shows the impostors.
    if (o.impostor && writing) {
        if (!o.impostorRenderer) {
            result.failure = ForestExportResult::Failure::NoImpostor;
            result.error = "no renderer to draw the impostors with";
            return false;
        }
        settings.impostorRenderer = o.impostorRenderer;
    }
    settings.progress = o.progress;
    settings.budgetBytes = kBuildBudget;
    for (const MeshCounts& c : counts) settings.designBytes.push_back(buildBytes(c, o.lods, o.impostor));
    const unsigned cores = std::thread::hardware_concurrency();
    settings.jobs = o.jobs > 0 ? unsigned(o.jobs) : (cores ? cores : 1);
    if (!buildForest(plan, designs, settings, writing ? &writer : nullptr, materials, result.built, result.error)) {
        result.failure = ForestExportResult::Failure::NoImpostor;
        return false;
    }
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
    for (const ForestPlan::Tree& t : plan.trees) radii.push_back(result.built[t.mesh].radius * t.scale);
    if (!layOut(o, radii, result)) {
        result.failure = ForestExportResult::Failure::DoesNotFit;
        return false;
    }

    if (writing && o.gpuInstancing) {
        std::vector<std::vector<InstancePlacement>> placements(plan.meshes.size());
        for (size_t i = 0; i < plan.trees.size(); ++i) {
            const ForestPlan::Tree& t = plan.trees[i];
            placements[t.mesh].push_back({result.spots[i].x, 0.0, result.spots[i].z, t.yaw, t.scale});
        }
        for (size_t m = 0; m < plan.meshes.size(); ++m) {
            writer.addInstanced("variant_" + std::to_string(m), result.built[m].mesh, placements[m]);
        }
    } else if (writing) {
        for (size_t i = 0; i < plan.trees.size(); ++i) {
            const ForestPlan::Tree& t = plan.trees[i];
            writer.addNode("tree_" + std::to_string(i), result.built[t.mesh].mesh, result.spots[i].x,
                           result.spots[i].z, t.yaw, t.scale);
        }
    }
    if (writing) {
        if (!writer.finish(&result.error)) return unwritable(result);
    }
    result.binarySize = writer.binarySize();
    return true;
}

}  // namespace fernwick
