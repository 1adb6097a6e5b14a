#include "assets/ExportLevels.h"

#include <algorithm>
#include <cinttypes>

#include "images/MaskedLeafImage.h"
#include "meshformats/PngEncoder.h"

namespace fernwick {

namespace {

// Texels of an atlas cell's side in the smallest mip level a client draws
// an impostor taking over at kImpostorCoverage.
constexpr int kSmallestCell = 8;

// The same for one taking over at switchCoverage: a later switch draws it
// smaller all the way down, so its cutoff keeps the coverage of smaller levels.
int smallestCell(double switchCoverage) {
    int cell = kSmallestCell;
    while (cell > 1 && cell / 2 >= kSmallestCell * switchCoverage / kImpostorCoverage) cell /= 2;
    return cell;
}

// The tree's height: from its lowest to its highest vertex.
double meshHeight(const ExportMesh& mesh) {
    double lo = 0, hi = 0;
    // The first vertex sets both ends, so a tree that lies wholly above or below zero is not
    // measured from zero. With no vertices the height is 0.
    bool any = false;
    for (const ExportPart* part : {&mesh.bark, &mesh.leaf}) {
        // Positions are packed x, y, z, so starting at 1 and stepping by 3 reads each y.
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

// The exact or the lean counts are used to match the tessellation that will be built. A total
// equal to maxVertices still fits.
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
        // Low quality is suggested only if halving the bark would be enough. With a limit of
        // 8000000, 6000000 of bark and 3000000 of leaves come to 6000000 after halving, so it is
        // named.
        advice = "lower the tree age or use --low-quality";
    } else {
        advice = "lower the tree age";
    }
    char text[256];
    // The fixed words and four 64-bit numbers of at most 20 characters stay below 256, so the
    // message is not cut; the advice is added outside the buffer.
    std::snprintf(text, sizeof text,
                  "the tree would have %" PRId64 " vertices (%" PRId64 " of bark, %" PRId64
                  " of leaves), more than the %" PRId64 " an export may hold; ",
                  bark + leaves, bark, leaves, maxVertices);
    return text + advice;
}

// Scaling to a height costs one extra build of the whole frame, because the height is known only
// from the vertices. A height of 0 skips that and keeps the options' own scale.
bool exportBaseTessellation(TreeModel& model, const FrameSetup& setup, const TreeExportOptions& options,
                            ExportTessellation& base, std::string& error) {
    base = options.mesh.tessellation;
    if (options.height > 0) {
        ExportMesh unscaled;
        buildExportFrame(model, setup, base, unscaled);
        const double height = meshHeight(unscaled);
        // Written as a negation so that a NaN height is refused too, and the division below never
        // has a zero divisor.
        if (!(height > 0)) {
            error = "the tree has no height to scale to " + std::to_string(options.height) + " m";
            return false;
        }
        // A tree measured at 250 units and wanted at 10 metres gets a scale of 0.04.
        base.scale = options.height / height;
    }
    return true;
}

bool impostorLevel(TreeModel& model, const FrameSetup& setup, const ExportTessellation& base,
                   const ExportMesh& lod0, AtlasRenderer* renderer, std::vector<double>& coverage,
                   TreeLevel& impostor, std::string& error) {
    if (!renderer) {
        error = "no renderer to draw the impostor with";
        return false;
    }
    const ImpostorLayout layout;
    const TreeBounds bounds = boundsOf(lod0);
    impostor = TreeLevel();
    // The impostor takes the last mesh level's lower bound of screen
    // coverage as its own; that level now gives way to it at half the
    // coverage of the level before it (or at kImpostorCoverage).
    const double switchCoverage = coverage.size() == 1 ? kImpostorCoverage : coverage[coverage.size() - 2] / 2;
    {
        ExportMesh pictured;
        buildExportFrame(model, setup, atlasTessellation(model, base, bounds, layout), pictured);
        if (!impostorAtlasPng(model, pictured, bounds, layout, *renderer, impostor.atlasPng, error,
                              &impostor.atlasCutoff, switchCoverage)) {
            return false;
        }
    }
    impostor.mesh.leaf = impostorQuads(bounds, layout);
    impostor.screenCoverage = coverage.back();
    coverage.back() = switchCoverage;
    return true;
}

bool chainEnd(TreeModel& model, const FrameSetup& setup, const ExportTessellation& base,
              const std::vector<LodSettings>& chain, const ExportMesh& lod0, bool wanted, AtlasRenderer* renderer,
              std::vector<double>& coverage, TreeLevel& impostor, std::string& error) {
    coverage.clear();
    for (const LodSettings& level : chain) coverage.push_back(level.screenCoverage);
    impostor = TreeLevel();
    if (!wanted || boundsOf(lod0).empty()) return true;
    return impostorLevel(model, setup, base, lod0, renderer, coverage, impostor, error);
}

bool buildExportLevels(TreeModel& model, const FrameSetup& setup, const TreeExportOptions& options,
                       AtlasRenderer* renderer, std::vector<TreeLevel>& levels, std::string& error) {
    ExportTessellation base;
    if (!exportBaseTessellation(model, setup, options, base, error)) return false;
    buildLodLevels(model, setup, base, static_cast<int>(options.lods), levels);
    return !options.impostor || addImpostorLevel(model, setup, base, renderer, levels, error);
}

bool addImpostorLevel(TreeModel& model, const FrameSetup& setup, const ExportTessellation& base,
                      AtlasRenderer* renderer, std::vector<TreeLevel>& levels, std::string& error) {
    // A tree of nothing has no picture to put on quads.
    if (boundsOf(levels[0].mesh).empty()) return true;
    std::vector<double> coverage;
    for (const TreeLevel& level : levels) coverage.push_back(level.screenCoverage);
    TreeLevel impostor;
    if (!impostorLevel(model, setup, base, levels[0].mesh, renderer, coverage, impostor, error)) return false;
    levels.back().screenCoverage = coverage.back();
    levels.push_back(std::move(impostor));
    return true;
}

bool impostorAtlasPng(TreeModel& model, const ExportMesh& mesh, const TreeBounds& bounds,
                      const ImpostorLayout& layout, AtlasRenderer& renderer, std::string& png, std::string& error,
                      double* maskCutoff, double switchCoverage) {
    if (bounds.empty()) {
        error = "the tree is empty: there is nothing to draw an impostor of";
        return false;
    }
    const int width = layout.columns * layout.cellSize, height = layout.rows() * layout.cellSize;
    std::vector<uint8_t> rgba;
    if (!renderer.drawAtlas(model, mesh, bounds, layout, rgba, error)) return false;
    if (maskCutoff) {
        // Drawn alpha-tested by clients that make their own mipmaps, down
        // to about the smallest tree a chain draws (0.003 of the view's
        // height, 6 of 2,160 rows; see smallestCell): smaller levels are
        // hardly seen, and the
        // coverage a handful of texels keeps would cut far too low. What
        // the planes cover together (their pictures fill each other's gaps)
        // is to keep what the tree covers, not each plane.
        MaskCutoffRule rule;
        rule.smallestSide = smallestCell(switchCoverage) * std::min(layout.columns, layout.rows());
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
