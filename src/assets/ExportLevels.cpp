#include "assets/ExportLevels.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <sstream>

#include "designfiles/ParameterFile.h"
#include "images/MaskedLeafImage.h"

namespace fernwick {

namespace {

// The impostor's cutoff keeps its coverage in the mip levels a client
// samples from its switch, in a full-HD view of this many rows, down to
// trees this many times smaller; below, the tree is a few pixels and the
// coverage a handful of texels keeps would cut far too low. A sparse tree
// whose switch is small needs lower levels kept, which one whose switch
// is large must not (they would overfill it).
constexpr double kSwitchViewRows = 1080;
constexpr double kSmallestPastSwitch = 8;

// The tree's height: from its lowest to its highest vertex.
double meshHeight(const ExportMesh& mesh) {
    double lo = 0, hi = 0;
    bool any = false;
    for (const ExportPart* part : {&mesh.bark, &mesh.leaf}) {
        for (size_t i = 1; i < part->positions.size(); i += 3) {
            const double y = part->positions[i];
            if (!any || y < lo) lo = y;
            if (!any || y > hi) hi = y;
            any = true;
        }
    }
    return hi - lo;
}

}  // namespace

std::string designFileText(const TreeModel& model, const CurvePairs& curves) {
    std::ostringstream out;
    return writeParameters(out, model.appliedParams, curves, nullptr) ? out.str() : std::string();
}

std::string sizeRefusal(const MeshCounts& counts, const ExportOptions& options, int64_t maxVertices) {
    const bool exact = options.tessellation.exact;
    const int64_t bark = exact ? counts.barkVertices : counts.leanBarkVertices;
    const int64_t leaves = exact ? counts.leafVertices : counts.leanLeafVertices;
    if (bark + leaves <= maxVertices) return "";
    std::string advice;
    if (leaves > maxVertices / 2) {
        // --low-quality thins the branches only.
        advice = leaves > bark ? "the leaves make most of it: lower the leaf density or the tree age, or use "
                                 "--no-leaves"
                               : "lower the tree age or the leaf density, or use --no-leaves";
    } else if (!options.lowQuality && bark / 2 + leaves <= maxVertices) {
        advice = "lower the tree age or use --low-quality";
    } else {
        advice = "lower the tree age";
    }
    char text[256];
    std::snprintf(text, sizeof text,
                  "the tree would have %" PRId64 " vertices (%" PRId64 " of bark, %" PRId64
                  " of leaves), more than the %" PRId64 " an export may hold; ",
                  bark + leaves, bark, leaves, maxVertices);
    return text + advice;
}

bool exportBaseTessellation(TreeModel& model, const FrameSetup& setup, const TreeExportOptions& options,
                            ExportTessellation& base, std::string& error) {
    base = options.mesh.tessellation;
    if (options.height > 0) {
        ExportMesh unscaled;
        buildExportFrame(model, setup, base, unscaled);
        const double height = meshHeight(unscaled);
        if (!(height > 0)) {
            error = "the tree has no height to scale to " + std::to_string(options.height) + " m";
            return false;
        }
        base.scale = options.height / height;
    }
    return true;
}

bool impostorLevel(TreeModel& model, const ExportMesh& lod0, AtlasRenderer* renderer,
                   std::vector<double>& coverage, TreeLevel& impostor, std::string& error) {
    if (!renderer) {
        error = "no renderer to draw the impostor with";
        return false;
    }
    const ImpostorLayout layout;
    impostor = TreeLevel();
    // The impostor takes the last mesh level's lower bound of screen
    // coverage as its own; that level now gives way to it at half the
    // coverage of the level before it (or at kImpostorCoverage).
    const double switchShare = coverage.size() == 1 ? kImpostorCoverage : coverage[coverage.size() - 2] / 2;
    if (!impostorAtlasPng(model, lod0, layout, *renderer, impostor.atlasPng, error, &impostor.atlasCutoff,
                          switchShare)) {
        return false;
    }
    impostor.mesh.leaf = impostorQuads(boundsOf(lod0), layout);
    impostor.screenCoverage = coverage.back();
    coverage.back() = switchShare;
    return true;
}

bool buildExportLevels(TreeModel& model, const FrameSetup& setup, const TreeExportOptions& options,
                       AtlasRenderer* renderer, std::vector<TreeLevel>& levels, std::string& error) {
    ExportTessellation base;
    if (!exportBaseTessellation(model, setup, options, base, error)) return false;
    buildLodLevels(model, setup, base, static_cast<int>(options.lods), levels);
    return !options.impostor || addImpostorLevel(model, renderer, levels, error);
}

bool addImpostorLevel(TreeModel& model, AtlasRenderer* renderer, std::vector<TreeLevel>& levels,
                      std::string& error) {
    // A tree of nothing has no picture to put on quads.
    if (boundsOf(levels[0].mesh).empty()) return true;
    std::vector<double> coverage;
    for (const TreeLevel& level : levels) coverage.push_back(level.screenCoverage);
    TreeLevel impostor;
    if (!impostorLevel(model, levels[0].mesh, renderer, coverage, impostor, error)) return false;
    levels.back().screenCoverage = coverage.back();
    levels.push_back(std::move(impostor));
    return true;
}

bool impostorAtlasPng(TreeModel& model, const ExportMesh& mesh, const ImpostorLayout& layout,
                      AtlasRenderer& renderer, std::string& png, std::string& error, double* maskCutoff,
                      double switchShare) {
    const TreeBounds bounds = boundsOf(mesh);
    if (bounds.empty()) {
        error = "the tree is empty: there is nothing to draw an impostor of";
        return false;
    }
    const int width = layout.columns * layout.cellSize, height = layout.rows() * layout.cellSize;
    std::vector<uint8_t> rgba;
    if (!renderer.drawAtlas(model, mesh, bounds, layout, rgba, error)) return false;
    if (maskCutoff) {
        // Drawn alpha-tested by clients that make their own mipmaps (see
        // kSmallestPastSwitch). What the planes cover together (their
        // pictures fill each other's gaps) is to keep what the tree
        // covers, not each plane.
        double fillWidth, fillHeight;
        ImpostorLayout::cellFill(bounds, fillWidth, fillHeight);
        // A cell side of the level a view samples at the switch.
        const double switchCell = switchShare * kSwitchViewRows / std::max(fillHeight, 1e-6);
        MaskCutoffRule rule;
        rule.smallestSide = int(std::ceil(switchCell / kSmallestPastSwitch)) * std::min(layout.columns, layout.rows());
        rule.coverageScale = impostorOverlap(rgba.data(), bounds, layout);
        const MaskedLeafImage masked(rgba.data(), width, height, nullptr, rule);
        rgba = masked.pixels();
        *maskCutoff = masked.cutoff();
    }
    if (!encodeRgbaPng(rgba.data(), width, height, png)) {
        error = "cannot encode the impostor's atlas as PNG";
        return false;
    }
    return true;
}

}  // namespace fernwick
