#include "assets/ForestExport.h"

#include <algorithm>
#include <map>
#include <unordered_map>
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
    std::unordered_map<const TreeParams*, size_t> counted;
    for (const ForestDesign& design : designs) {
        const auto seen = counted.emplace(design.params.get(), counts.size());
        counts.push_back(seen.second ? forestDesignCounts(*design.params, mesh) : counts[seen.first->second]);
    }
    return counts;
}

bool exportForest(const std::vector<ForestDesign>& designs, const ForestExportOptions& o,
                  ForestExportResult& result) {
    result.plan = ForestPlan(size_t(o.count), designs.size(), o.variation.seed, o.variation.amount > 0,
                             size_t(o.variants), o.scaleSpread);
    const ForestPlan& plan = result.plan;

    const std::vector<MeshCounts> counts =
        o.designCounts.size() == designs.size() ? o.designCounts : countDesigns(designs, o.mesh);
    const bool writing = !o.output.empty();
    const bool glb = fileExtensionLower(o.output) != "gltf";
    const uint64_t glbLimit = o.glbLimit ? o.glbLimit : ForestGltfWriter::kGlbLimit;
    auto tooLargeForGlb = [&](uint64_t least) {
        if (least <= glbLimit) return false;
        result.failure = ForestExportResult::Failure::Refused;
        result.error = "the forest needs more than " + std::to_string(least) + " bytes, more than the " +
                       std::to_string(glbLimit) + " a .glb can hold; write a .gltf instead";
        return true;
    };
    // Refused before anything is built or spooled: first from the designs' counts...
    uint64_t least = 0;
    if (writing && glb) {
        for (const ForestPlan::Mesh& m : plan.meshes) least += leastGlbBytes(counts[m.design], true);
        if (tooLargeForGlb(least)) return false;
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
    const bool drawsImpostors = settings.impostorRenderer != nullptr;
    for (const MeshCounts& c : counts) settings.designBytes.push_back(buildBytes(c, o.lods, drawsImpostors));
    const unsigned cores = std::thread::hardware_concurrency();
    settings.jobs = o.jobs > 0 ? unsigned(o.jobs) : (cores ? cores : 1);

    // ...then, where the designs' counts cannot tell, from each tree's own:
    // measured without building it where a given area needs the trees'
    // footprints anyway, else as each is built, the forest refused at the
    // first tree past which the rest cannot fit (a second pass over every
    // tree would cost most of a build).
    const bool nearGlbLimit = writing && glb && !o.compress && least > glbLimit / 4;
    std::vector<TreeFootprint> footprints;
    if (o.width > 0) {
        // An area that no draw could fill stops the measuring at the tree that shows it.
        std::vector<std::vector<double>> scales(plan.meshes.size());
        for (const ForestPlan::Tree& t : plan.trees) scales[t.mesh].push_back(t.scale);
        ForestLayout::Bound bound(o.width, o.depth);
        auto fits = [&](size_t mesh, const TreeFootprint& f) {
            for (double scale : scales[mesh]) {
                if (!bound.add(f.radius * scale)) return false;
            }
            return true;
        };
        footprints = measureForest(plan, designs, settings, fits);
        if (bound.tooWide() || bound.tooMany()) {
            result.failure = ForestExportResult::Failure::DoesNotFit;
            result.error =
                bound.tooWide() ? "a crown is wider than the area" : "their crowns cover more than the area";
            result.width = o.width;
            result.depth = o.depth;
            return false;
        }
    }
    bool tooLargeBuilt = false;
    if (nearGlbLimit && !footprints.empty()) {
        uint64_t exact = 0;
        for (const TreeFootprint& f : footprints) exact += leastGlbBytes(f.counts, false);
        if (tooLargeForGlb(exact)) return false;
    } else if (nearGlbLimit) {
        // Each tree's own bytes take the place of its design's bound as it comes.
        settings.accept = [&, bound = least](size_t mesh, const MeshCounts& lod0) mutable {
            bound = bound - leastGlbBytes(counts[plan.meshes[mesh].design], true) + leastGlbBytes(lod0, false);
            tooLargeBuilt = tooLargeForGlb(bound);
            return !tooLargeBuilt;
        };
    }
    std::vector<double> footprintRadii;
    if (o.width > 0) {
        for (const ForestPlan::Tree& t : plan.trees) footprintRadii.push_back(footprints[t.mesh].radius * t.scale);
        if (!layOut(o, footprintRadii, result)) {
            result.failure = ForestExportResult::Failure::DoesNotFit;
            return false;
        }
    }

    ForestGltfWriter writer;
    if (writing) {
        const GltfOptions options(glb ? GltfContainer::Glb : GltfContainer::GltfSeparate, o.compress);
        if (!writer.open(o.output, options, &result.error)) return unwritable(result);
        writer.setSceneName("forest");
        writer.setDesignText(o.designText);
    }
    // Each pair of images is encoded when its first tree is written, once
    // for all the designs that share it.
    std::map<std::pair<const PixelBuffer*, const PixelBuffer*>, int> encoded;
    bool encodingFailed = false;
    auto imagesOf = [&](size_t d) {
        const std::pair<const PixelBuffer*, const PixelBuffer*> key(designs[d].bark.get(), designs[d].leaf.get());
        const auto found = encoded.find(key);
        if (found != encoded.end()) return found->second;
        const int images = writer.addImages(*designs[d].bark, *designs[d].leaf, &result.error);
        if (images < 0) encodingFailed = true;
        return encoded[key] = images;
    };

    if (!writing) {
        // A listing needs each tree's footprint and counts, not its mesh.
        if (footprints.empty()) {
            footprints = measureForest(plan, designs, settings, reportingProgress(settings, plan.meshes.size()));
        }
        result.built = builtFromFootprints(footprints);
    } else if (!buildForest(plan, designs, settings, &writer, imagesOf, result.built, result.error)) {
        if (tooLargeBuilt) {
            result.built.clear();
            return false;
        }
        if (encodingFailed) {
            result.built.clear();
            return unwritable(result);
        }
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
    // The footprints measured are the built trees' own, so their layout stands.
    if (radii != footprintRadii && !layOut(o, radii, result)) {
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
