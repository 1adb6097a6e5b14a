// fernwick-cli stats: what one still frame of a design generates.
#include "cli/StatsCommand.h"

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/CliCommand.h"
#include "cli/CliDesign.h"
#include "cli/CliOptions.h"
#include "cli/CliPrompts.h"
#include "assets/TreeStats.h"
#include "session/StatsJson.h"

namespace fernwick {
namespace {

// The first five counts come from generating the tree, the rest from its mesh. PRId64 supplies the
// right length modifier for a 64-bit count, which differs between platforms.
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
    std::printf("lean bark vertices: %" PRId64 "\n", m.leanBarkVertices);
    std::printf("lean bark triangles: %" PRId64 "\n", m.leanBarkTriangles);
    std::printf("lean leaf vertices: %" PRId64 "\n", m.leanLeafVertices);
    std::printf("lean leaf triangles: %" PRId64 "\n", m.leanLeafTriangles);
    // The counts above then describe a tree that was cut short. The shift turns bytes into MiB:
    // 268435456 >> 20 would print 256.
    if (r.truncated) {
        std::printf("truncated: the frame reached its budget of %" PRId64 " MiB\n", kPrimitiveBudget >> 20);
    }
}

CliCommand::Runner declare(CLI::App& command) {
    auto o = std::make_shared<StatsOptions>();
    addDesign(command, o->design);
    addDesignSettings(command, o->settings);
    command.add_flag("--json", o->json, "one JSON object instead of text");
    addVariation(command, o->variation);
    // The runner owns the options together with the parser's bindings to them, so it can be called
    // after declare has ended.
    return [o] { return runStats(*o); };
}

CliCommand command("stats", "branches, leaves and deepest orders of one still frame", &declare);

}  // namespace

int runStats(const StatsOptions& o) {
    // The model is large (both pixel buffers): keep it off the stack.
    auto model = std::make_unique<TreeModel>();
    CurvePairs curves;
    CliPrompts prompts;
    // The only step here that leads to exit code 1. Nothing has been printed to standard output by
    // then, so a reader of --json gets no partial object.
    if (!loadDesign(o.design, *model, curves, prompts, o.settings)) return 1;
    // Comes after loading and before counting, so the counts are those of the requested variation.
    model->variation = o.variation;

    // Both output forms print this one result, so text and JSON agree for the same options.
    const TreeStats stats = treeStats(*model);
    if (o.json) {
        std::printf("%s\n", statsJson(stats.frame, stats.mesh).c_str());
    } else {
        printText(stats.frame, stats.mesh);
    }
    return 0;
}

}  // namespace fernwick
