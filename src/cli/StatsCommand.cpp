// fernwick-cli stats: what one still frame of a design generates.
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/CliCommand.h"
#include "cli/CliDesign.h"
#include "cli/CliOptions.h"
#include "cli/CliPrompts.h"
#include "files/MeshExport.h"
#include "geometry/CountingCanvas.h"
#include "geometry/FrameDriver.h"
#include "geometry/MatrixStack.h"

namespace fernwick {
namespace {

constexpr const char* kUsage = "stats [DESIGN.tree] [--json] [--variation AMOUNT] [--seed N]";

int usageError(const std::string& message) {
    std::fprintf(stderr, "fernwick-cli stats: %s\nusage: fernwick-cli %s\n", message.c_str(), kUsage);
    return 2;
}

void printText(const FrameResult& r, const MeshCounts& m) {
    const GenerationStats& s = r.stats;
    std::printf("branches: %" PRId64 "\n", s.branches);
    std::printf("final branches: %" PRId64 "\n", s.finalBranches);
    std::printf("leaves: %" PRId64 "\n", s.leaves);
    std::printf("deepest Gravelius order: %d\n", s.maxGravelius);
    std::printf("deepest Weibull order: %d\n", s.maxWeibull);
    std::printf("bark vertices: %" PRId64 "\n", m.barkVertices);
    std::printf("bark triangles: %" PRId64 "\n", m.barkTriangles);
    std::printf("leaf vertices: %" PRId64 "\n", m.leafVertices);
    std::printf("leaf triangles: %" PRId64 "\n", m.leafTriangles);
    if (r.truncated) {
        std::printf("truncated: the frame reached its budget of %" PRId64 " leaf squares\n", kPrimitiveBudget);
    }
}

void printJson(const FrameResult& r, const MeshCounts& m) {
    const GenerationStats& s = r.stats;
    std::printf("{\"branches\": %" PRId64 ", \"finalBranches\": %" PRId64 ", \"leaves\": %" PRId64
                ", \"maxGravelius\": %d, \"maxWeibull\": %d, \"primitives\": %" PRId64
                ", \"barkVertices\": %" PRId64 ", \"barkTriangles\": %" PRId64 ", \"leafVertices\": %" PRId64
                ", \"leafTriangles\": %" PRId64 ", \"truncated\": %s}\n",
                s.branches, s.finalBranches, s.leaves, s.maxGravelius, s.maxWeibull, r.primitives,
                m.barkVertices, m.barkTriangles, m.leafVertices, m.leafTriangles,
                r.truncated ? "true" : "false");
}

int run(const std::vector<std::string>& args) {
    std::string design;
    bool json = false;
    bool haveDesign = false;
    TreeVariation variation;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string bad;
        if (takeVariationOption(args, i, variation, bad)) {
            if (!bad.empty()) return usageError(bad);
            continue;
        }
        if (arg == "--json") {
            json = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return usageError("unknown option '" + arg + "'");
        } else if (haveDesign) {
            return usageError("more than one design file");
        } else {
            design = arg;
            haveDesign = true;
        }
    }
    if (haveDesign && design.empty()) return usageError("empty design path");

    // The model is large (both pixel buffers): keep it off the stack.
    auto model = std::make_unique<TreeModel>();
    CurvePairs curves;
    CliPrompts prompts;
    if (!loadDesign(design, *model, curves, prompts)) return 1;
    model->variation = variation;

    MatrixStack stack;
    CountingCanvas canvas;
    const FrameResult result = drawTree(*model, stack, canvas, false);
    // The mesh an export of the same still frame would write.
    const MeshCounts mesh = countExportMesh(*model, ExportOptions());
    if (json) {
        printJson(result, mesh);
    } else {
        printText(result, mesh);
    }
    return 0;
}

CliCommand command("stats", kUsage, "branches, leaves and deepest orders of one still frame", &run);

}  // namespace
}  // namespace fernwick
