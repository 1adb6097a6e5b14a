#include "assets/ForestExport.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <thread>

#include "assets/ExportLevels.h"
#include "meshformats/ExportCounts.h"
#include "meshformats/GltfFileWriter.h"
#include "safewrite/FileNames.h"

namespace fernwick {

namespace {

// Places the footprints in the user's area; without one, in a square that
// just fits them, made larger by a fifth at a time until every tree finds room.
bool layOut(const ForestExportOptions& o, const std::vector<double>& radii, ForestExportResult& r) {
    r.width = o.width;
    r.depth = o.depth;
    // A given area gets a single try; depth counts only when width is above 0.
    if (r.width > 0) return ForestLayout::place(radii, r.width, r.depth, o.variation.seed, r.spots, &r.placed);
    r.width = r.depth = ForestLayout::fittingSide(radii);
    // A side of 100 is followed by 120 and 144; the twentieth and last try is about 32 times the
    // first.
    for (int attempt = 0; attempt < 20; ++attempt, r.width = r.depth = r.width * 1.2) {
        if (ForestLayout::place(radii, r.width, r.depth, o.variation.seed, r.spots, &r.placed)) return true;
    }
    return false;
}

// What building a tree of these counts holds at its peak: the generator's
// rings and the export arrays of every level, measured on large trees.
uint64_t buildBytes(const MeshCounts& c, long lods, bool impostor) {
    // For 1000 vertices and 500 triangles this is 160000 + 20000 = 180000 bytes.
    const uint64_t lod0 = 160 * uint64_t(c.vertices()) + 40 * uint64_t(c.barkTriangles + c.leafTriangles);
    // An impostor's atlas: its pixels, their masked copy and the PNG.
    const ImpostorLayout atlas;
    const uint64_t pixels = uint64_t(atlas.columns * atlas.cellSize) * uint64_t(atlas.rows() * atlas.cellSize);
    const uint64_t pictures = impostor ? 12 * pixels : 0;
    // Multiplied before it is divided, as 5 / 2 alone would be cut to 2 in integers: 180000
    // becomes 450000. The factor is the same for any number of levels below LOD0.
    return (lods > 0 ? lod0 * 5 / 2 : lod0) + pictures;
}

}  // namespace

uint64_t leastGlbBytes(const MeshCounts& c, bool ofDesign) {
    // A flat leaf's vertex may be a position and 16-bit texture
    // coordinates alone, and a part may be cut into pieces of 16-bit indices.
    if (!ofDesign) {
        return 32 * uint64_t(c.barkVertices) + 16 * uint64_t(c.leafVertices) +
               6 * uint64_t(c.barkTriangles + c.leafTriangles);
    }
    const int64_t bark = std::min(c.barkVertices, c.leanBarkVertices);
    const int64_t leaf = std::min(c.leafVertices, c.leanLeafVertices);
    const int64_t triangles = std::min(c.barkTriangles + c.leafTriangles, c.leanBarkTriangles + c.leanLeafTriangles);
    return (32 * uint64_t(bark) + 16 * uint64_t(leaf) + 6 * uint64_t(triangles)) * 19 / 20;
}

namespace {

// Reports each footprint measured as a tree done, as a build would.
FootprintCheck reportingProgress(const ForestBuildSettings& settings, size_t total) {
    if (!settings.progress) return FootprintCheck();
    return [&settings, total](size_t mesh, const TreeFootprint&) {
        settings.progress(long(mesh + 1), long(total));
        return true;
    };
}

// What a listing shows of each distinct tree, from its footprint alone.
std::vector<BuiltTree> builtFromFootprints(const std::vector<TreeFootprint>& footprints) {
    std::vector<BuiltTree> built(footprints.size());
    for (size_t i = 0; i < footprints.size(); ++i) {
        built[i].radius = footprints[i].radius;
        built[i].counts = footprints[i].counts;
    }
    return built;
}

bool unwritable(ForestExportResult& result) {
    result.failure = ForestExportResult::Failure::Unwritable;
    return false;
}

}  // namespace

MeshCounts forestDesignCounts(const TreeParams& design, const ExportOptions& mesh) {
    // Only the parameters are set; the probe keeps a new model's variation and needs no images to
    // be counted.
    auto probe = std::make_unique<TreeModel>();
    probe->appliedParams = design;
    return countExportMesh(*probe, mesh);
}

std::string forestDesignRefusal(const MeshCounts& counts, const ExportOptions& mesh) {
    return sizeRefusal(counts, mesh, kMaxVertices);
}

std::vector<MeshCounts> countDesigns(const std::vector<ForestDesign>& designs, const ExportOptions& mesh) {
    // Designs that share their parameters are counted once.
    std::vector<MeshCounts> counts;
    // Keyed by address, so equal parameters held in two separate copies are counted twice; designs
    // that got theirs from one ForestDesignPool share the address.
    std::unordered_map<const TreeParams*, size_t> counted;
    for (const ForestDesign& design : designs) {
        // The value stored is the index the next line fills. For designs A, B, A the third finds 0
        // and copies the first entry.
        const auto seen = counted.emplace(design.params.get(), counts.size());
        counts.push_back(seen.second ? forestDesignCounts(*design.params, mesh) : counts[seen.first->second]);
    }
    return counts;
}

namespace {

// One forest in the making: what its steps share, from the refusals to the file.
struct ForestRun {
    ForestRun(const std::vector<ForestDesign>& designs, const ForestExportOptions& o, ForestExportResult& result)
        : designs(designs), o(o), result(result) {}

    const std::vector<ForestDesign>& designs;
    const ForestExportOptions& o;
    ForestExportResult& result;
    std::vector<MeshCounts> counts;  // per design
    bool writing = false, glb = false;
    uint64_t glbLimit = 0;
    uint64_t least = 0;  // the .glb's least bytes by the designs' counts
    ForestBuildSettings settings;
    std::vector<TreeFootprint> footprints;  // per distinct tree, when measured
    std::vector<double> footprintRadii;     // per tree, when laid out by the footprints
    bool tooLargeBuilt = false;             // a built tree showed the .glb cannot hold the forest

    bool tooLargeForGlb(uint64_t bytes) {
        if (bytes <= glbLimit) return false;
        result.failure = ForestExportResult::Failure::Refused;
        result.error = "the forest needs more than " + std::to_string(bytes) + " bytes, more than the " +
                       std::to_string(glbLimit) + " a .glb can hold; write a .gltf instead";
        return true;
    }
    bool doesNotFit() {
        result.failure = ForestExportResult::Failure::DoesNotFit;
        return false;
    }
};

// The plan, and its refusal from the designs' counts before anything is built or spooled.
bool planForest(ForestRun& run) {
    const ForestExportOptions& o = run.o;
    run.result.plan = ForestPlan(size_t(o.count), run.designs.size(), o.variation.seed, o.variation.amount > 0,
                                 size_t(o.variants), o.scaleSpread);
    run.counts = o.designCounts.size() == run.designs.size() ? o.designCounts : countDesigns(run.designs, o.mesh);
    run.writing = !o.output.empty();
    run.glb = fileExtensionLower(o.output) != "gltf";
    run.glbLimit = o.glbLimit ? o.glbLimit : GltfFileWriter::kGlbLimit;
    if (!run.writing || !run.glb) return true;
    for (const ForestPlan::Mesh& m : run.result.plan.meshes) run.least += leastGlbBytes(run.counts[m.design], true);
    return !run.tooLargeForGlb(run.least);
}

// How the trees are built: variation, levels, impostors, memory and jobs.
bool settleBuild(ForestRun& run) {
    const ForestExportOptions& o = run.o;
    ForestBuildSettings& settings = run.settings;
    settings.amount = o.variation.amount;
    settings.mesh = o.mesh;
    settings.lods = int(o.lods);
    // Only a file shows the impostors.
    if (o.impostor && run.writing) {
        if (!o.impostorRenderer) {
            run.result.failure = ForestExportResult::Failure::NoImpostor;
            run.result.error = "no renderer to draw the impostors with";
            return false;
        }
        settings.impostorRenderer = o.impostorRenderer;
    }
    settings.progress = o.progress;
    settings.budgetBytes = kBuildBudget;
    const bool drawsImpostors = settings.impostorRenderer != nullptr;
    for (const MeshCounts& c : run.counts) settings.designBytes.push_back(buildBytes(c, o.lods, drawsImpostors));
    const unsigned cores = std::thread::hardware_concurrency();
    settings.jobs = o.jobs > 0 ? unsigned(o.jobs) : (cores ? cores : 1);
    return true;
}

// A given area needs the trees' footprints: measured without building, the
// measuring stopped at the tree that shows no draw could fill the area.
bool measureArea(ForestRun& run) {
    const ForestExportOptions& o = run.o;
    const ForestPlan& plan = run.result.plan;
    std::vector<std::vector<double>> scales(plan.meshes.size());
    for (const ForestPlan::Tree& t : plan.trees) scales[t.mesh].push_back(t.scale);
    ForestLayout::Bound bound(o.width, o.depth);
    auto fits = [&](size_t mesh, const TreeFootprint& f) {
        for (double scale : scales[mesh]) {
            if (!bound.add(f.radius * scale)) return false;
        }
        return true;
    };
    run.footprints = measureForest(plan, run.designs, run.settings, fits);
    if (!bound.tooWide() && !bound.tooMany()) return true;
    run.result.error = bound.tooWide() ? "a crown is wider than the area" : "their crowns cover more than the area";
    run.result.width = o.width;
    run.result.depth = o.depth;
    return run.doesNotFit();
}

// Where the designs' counts cannot tell, each tree's own refuse a .glb that
// cannot hold the forest: the measured footprints' when there are some,
// else each tree's as it is built, refused at the first tree past which the
// rest cannot fit (a second pass over every tree would cost most of a build).
bool weighTrees(ForestRun& run) {
    const bool nearGlbLimit = run.writing && run.glb && !run.o.compress && run.least > run.glbLimit / 4;
    if (!nearGlbLimit) return true;
    if (!run.footprints.empty()) {
        uint64_t exact = 0;
        for (const TreeFootprint& f : run.footprints) exact += leastGlbBytes(f.counts, false);
        return !run.tooLargeForGlb(exact);
    }
    const ForestPlan& plan = run.result.plan;
    run.settings.accept = [&run, &plan, bound = run.least](size_t mesh, const MeshCounts& lod0) mutable {
        bound = bound - leastGlbBytes(run.counts[plan.meshes[mesh].design], true) + leastGlbBytes(lod0, false);
        run.tooLargeBuilt = run.tooLargeForGlb(bound);
        return !run.tooLargeBuilt;
    };
    return true;
}

// The refusals and the layout that come before any mesh is built.
bool measureAndLayOut(ForestRun& run) {
    if (run.o.width > 0 && !measureArea(run)) return false;
    if (!weighTrees(run)) return false;
    if (run.o.width <= 0) return true;
    for (const ForestPlan::Tree& t : run.result.plan.trees) {
        run.footprintRadii.push_back(run.footprints[t.mesh].radius * t.scale);
    }
    return layOut(run.o, run.footprintRadii, run.result) || run.doesNotFit();
}

// Builds every distinct tree into the writer or, for a listing, measures it.
bool buildTrees(ForestRun& run, GltfFileWriter& writer) {
    ForestExportResult& result = run.result;
    const ForestPlan& plan = result.plan;
    // Each pair of images is encoded when its first tree is written, once
    // for all the designs that share it.
    std::map<std::pair<const PixelBuffer*, const PixelBuffer*>, int> encoded;
    bool encodingFailed = false;
    auto imagesOf = [&](size_t d) {
        const std::pair<const PixelBuffer*, const PixelBuffer*> key(run.designs[d].bark.get(),
                                                                    run.designs[d].leaf.get());
        const auto found = encoded.find(key);
        if (found != encoded.end()) return found->second;
        const int images = writer.addImages(*run.designs[d].bark, *run.designs[d].leaf, &result.error);
        if (images < 0) encodingFailed = true;
        return encoded[key] = images;
    };
    if (!run.writing) {
        // A listing needs each tree's footprint and counts, not its mesh.
        if (run.footprints.empty()) {
            run.footprints = measureForest(plan, run.designs, run.settings,
                                           reportingProgress(run.settings, plan.meshes.size()));
        }
        result.built = builtFromFootprints(run.footprints);
    } else if (!buildForest(plan, run.designs, run.settings, &writer, imagesOf, result.built, result.error)) {
        if (run.tooLargeBuilt || encodingFailed) result.built.clear();
        if (run.tooLargeBuilt) return false;
        if (encodingFailed) return unwritable(result);
        result.failure = ForestExportResult::Failure::NoImpostor;
        return false;
    }
    return true;
}

// Refuses a file without triangles; lays the forest out anew where the
// built trees differ from the footprints it was laid out by.
bool checkBuilt(ForestRun& run) {
    ForestExportResult& result = run.result;
    uint64_t triangles = 0;
    for (const BuiltTree& b : result.built) {
        result.truncated = result.truncated || b.counts.truncated;
        triangles += uint64_t(b.counts.barkTriangles + b.counts.leafTriangles);
    }
    if (run.writing && triangles == 0) {
        result.failure = ForestExportResult::Failure::NoTriangles;
        return false;
    }
    std::vector<double> radii;
    for (const ForestPlan::Tree& t : result.plan.trees) radii.push_back(result.built[t.mesh].radius * t.scale);
    // The footprints measured are the built trees' own, so their layout stands.
    return radii == run.footprintRadii || layOut(run.o, radii, result) || run.doesNotFit();
}

// Places each cell's trees in the file: a node at the cell's middle holding
// one instanced node per distinct tree standing in it, its copies placed
// from there, so that a client's bounds of each batch are the cell's.
void placeCells(ForestRun& run, GltfFileWriter& writer) {
    ForestExportResult& result = run.result;
    const ForestPlan& plan = result.plan;
    double widest = 0.0;
    for (const ForestPlan::Tree& t : plan.trees) widest = std::max(widest, result.built[t.mesh].radius * t.scale);
    const double side = run.o.cellSide > 0 ? run.o.cellSide : ForestCells::defaultSide(result.width, result.depth, widest);
    const ForestCells cells(result.width, result.depth, side);
    result.cellSide = cells.side();
    // Per cell, per distinct tree, in plan order.
    std::vector<std::map<size_t, std::vector<InstancePlacement>>> placements(cells.count());
    for (size_t i = 0; i < plan.trees.size(); ++i) {
        const ForestPlan::Tree& t = plan.trees[i];
        const ForestLayout::Spot& at = result.spots[i];
        const size_t cell = cells.cellOf(at.x, at.z);
        placements[cell][t.mesh].push_back({at.x - cells.centreX(cell), 0.0, at.z - cells.centreZ(cell), t.yaw, t.scale});
    }
    for (size_t c = 0; c < cells.count(); ++c) {
        if (placements[c].empty()) continue;
        const std::string name =
            "cell_" + std::to_string(c % size_t(cells.columns())) + "_" + std::to_string(c / size_t(cells.columns()));
        const int node = writer.addNode(name, -1, cells.centreX(c), cells.centreZ(c), 0.0);
        for (const auto& variant : placements[c]) {
            writer.addInstanced(name + "_variant_" + std::to_string(variant.first), result.built[variant.first].mesh,
                                variant.second, node);
        }
        ++result.cells;
    }
}

// Places the built trees in the file: a node per tree, or instanced in cells.
void placeTrees(ForestRun& run, GltfFileWriter& writer) {
    if (run.o.gpuInstancing) return placeCells(run, writer);
    const ForestExportResult& result = run.result;
    const ForestPlan& plan = result.plan;
    for (size_t i = 0; i < plan.trees.size(); ++i) {
        const ForestPlan::Tree& t = plan.trees[i];
        writer.addNode("tree_" + std::to_string(i), result.built[t.mesh].mesh, result.spots[i].x, result.spots[i].z,
                       t.yaw, t.scale);
    }
}

}  // namespace

bool exportForest(const std::vector<ForestDesign>& designs, const ForestExportOptions& o,
                  ForestExportResult& result) {
    ForestRun run(designs, o, result);
    if (!planForest(run) || !settleBuild(run) || !measureAndLayOut(run)) return false;
    GltfFileWriter writer;
    if (run.writing) {
        const GltfOptions options(run.glb ? GltfContainer::Glb : GltfContainer::GltfSeparate, o.compress);
        if (!writer.open(o.output, options, &result.error)) return unwritable(result);
        writer.setSceneName("forest");
        writer.setDesignText(o.designText);
    }
    if (!buildTrees(run, writer) || !checkBuilt(run)) return false;
    if (run.writing) {
        placeTrees(run, writer);
        if (!writer.finish(&result.error)) return unwritable(result);
    }
    result.binarySize = writer.binarySize();
    return true;
}

}  // namespace fernwick
