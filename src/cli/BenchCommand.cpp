// fernwick-cli bench: the renderer benchmark's options and its figures as a
// table or JSON.
#include "cli/BenchCommand.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliCommand.h"
#include "cli/CliDesign.h"
#include "cli/CliOptions.h"
#include "cli/CliProgress.h"
#include "cli/CliPrompts.h"
#include "bench/RendererBench.h"

namespace fernwick {
namespace {

// The largest picture side and tree age a bench takes.
constexpr long kMaxBenchSide = 8192;
// Stays well inside int32_t, to which runBench narrows the age.
constexpr long kMaxBenchAge = 1000000;
// 2^20 MiB is 2^40 bytes, which is why runBench widens the number to 64 bits before shifting it.
constexpr long kMaxMemoryBudgetMiB = 1 << 20;

// The options are bound by reference into *o, so the returned runner shares its ownership: the
// struct has to live on after declare returns, through parsing and the run.
CliCommand::Runner declare(CLI::App& command) {
    auto o = std::make_shared<BenchOptions>();
    addDesign(command, o->design);
    addDesignSettings(command, o->settings);
    addSize(command, o->width, o->height, kMaxBenchSide);
    addWholeNumber(command, "--frames", o->frames, 1, kMaxFrames, "frames timed per renderer (default 10)");
    addWholeNumber(command, "--age", o->age, 1, kMaxBenchAge, "the tree age in place of the design's");
    command.add_flag("--wind", o->wind, "sway in the wind");
    command.add_flag("--drag", o->drag, "the batched renderer's detail while the user drags (by size on screen)");
    command.add_flag("--json", o->json, "one JSON object instead of a table");
    command.add_flag("--client-arrays", o->clientArrays, "client-side arrays in place of buffer objects");
    command.add_flag("--plain-malloc", o->plainMalloc, "leave the driver's memory handling as it is");
    addWholeNumber(command, "--memory-budget", o->memoryBudgetMiB, 1, kMaxMemoryBudgetMiB,
                   "MiB the meshes may take at once before the modes run one after another (default 1024)");
    addVariation(command, o->variation);
    addQuiet(command, o->quiet);
    return [o] { return runBench(*o); };
}

CliCommand command("bench", "time the immediate and the batched renderer on a design", &declare);

// Refers to the figures in place, so the rows must not outlive the RendererBenchResult they were
// made from.
struct BenchRow {
    const char* name;
    const BenchModeResult& r;
};

// The modes are keys of the top object, beside pictureDiff. Names go out unescaped, so they must
// stay plain literals. A reader has to take a missing "interleaved" as true, because the key is
// printed only when it is false.
void printJson(const std::vector<BenchRow>& rows, const PictureDiff& diff, bool interleaved) {
    std::printf("{");
    for (size_t i = 0; i < rows.size(); ++i) {
        std::printf("%s\"%s\": {\"ms\": %.3f, \"vertices\": %lld, \"triangles\": %lld}", i ? ", " : "",
                    rows[i].name, rows[i].r.ms, static_cast<long long>(rows[i].r.vertices),
                    static_cast<long long>(rows[i].r.triangles));
    }
    if (!interleaved) std::printf(", \"interleaved\": false");
    // The two closing braces end pictureDiff and then the object opened at the start.
    std::printf(", \"pictureDiff\": {\"over8\": %lld, \"over32\": %lld, \"pixels\": %lld}}\n",
                static_cast<long long>(diff.over8), static_cast<long long>(diff.over32),
                static_cast<long long>(diff.pixels));
}

// Needs at least four rows, since the ratios below pick theirs by position; a row after those is
// listed but enters no ratio.
void printTable(const BenchOptions& o, const std::vector<BenchRow>& rows, const PictureDiff& diff,
                bool interleaved) {
    std::printf("%dx%d, %ld frames, wind %s, %s\n", o.width, o.height, o.frames, o.wind ? "on" : "off",
                o.clientArrays ? "client arrays" : "buffer objects where available");
    if (!interleaved) std::printf("modes timed one after another: their meshes together would not fit in memory\n");
    std::printf("%-10s %10s %12s %12s\n", "mode", "ms/frame", "vertices", "triangles");
    for (const BenchRow& row : rows) {
        std::printf("%-10s %10.2f %12lld %12lld\n", row.name, row.r.ms, static_cast<long long>(row.r.vertices),
                    static_cast<long long>(row.r.triangles));
    }
    // Rows in the order above: immediate, batched, floor, gluFloor.
    const double immediateMs = rows[0].r.ms, batchedMs = rows[1].r.ms, floorMs = rows[2].r.ms;
    const double gluFloorMs = rows[3].r.ms;
    // A ratio whose divisor is zero is left out. With immediate at 30 ms and batched at 12 ms this
    // prints 2.50x, so above 1 the batched renderer is the faster one.
    if (batchedMs > 0) std::printf("immediate / batched: %.2fx\n", immediateMs / batchedMs);
    // Here the batched time is on top: 12 ms against a floor of 10 ms prints 1.20x, and closer to
    // 1 means closer to the floor.
    if (floorMs > 0) std::printf("batched / floor: %.2fx\n", batchedMs / floorMs);
    if (gluFloorMs > 0) std::printf("batched / gluFloor: %.2fx\n", batchedMs / gluFloorMs);
    std::printf("pictures: %lld of %lld pixels differ by more than 8 levels, %lld by more than 32\n",
                static_cast<long long>(diff.over8), static_cast<long long>(diff.pixels),
                static_cast<long long>(diff.over32));
}

}  // namespace

int runBench(const BenchOptions& o) {
    std::string error;
    // Zero means --age was not given, as the option itself takes nothing below 1.
    if (o.age > 0) {
        for (const std::string& s : o.settings) {
            // The eight characters include the '=', so treeAge=200 matches but a longer name that
            // starts the same way does not.
            if (s.compare(0, 8, "treeAge=") == 0) {
                // Either would have to win silently over the other.
                std::fprintf(stderr, "fernwick-cli bench: --age and --set treeAge both set the age; give one\n");
                return 2;
            }
        }
    }
    // On the heap because the model is large.
    auto model = std::make_unique<TreeModel>();
    CurvePairs curves;
    CliPrompts prompts;
    if (!loadDesign(o.design, *model, curves, prompts, o.settings)) return 1;
    if (o.age > 0) model->appliedParams.treeAge = static_cast<int32_t>(o.age);
    model->renderState.windSway = o.wind;
    model->variation = o.variation;

    RendererBenchOptions bench;
    bench.width = o.width;
    bench.height = o.height;
    bench.frames = o.frames;
    bench.drag = o.drag;
    bench.clientArrays = o.clientArrays;
    bench.plainMalloc = o.plainMalloc;
    // From MiB to bytes: 1024 becomes 1073741824.
    bench.memoryBudget = int64_t(o.memoryBudgetMiB) << 20;
    // Made at the first report, because only then are the unit and the total known; the unit and
    // total of later reports do not change it.
    std::optional<CliProgress> progress;
    auto report = [&](const char* unit, long done, long total) {
        if (!progress) {
            progress.emplace(std::string("fernwick-cli bench: ") + unit, total, CliProgress::shouldShow(o.quiet));
        }
        // The report that reaches the total ends the display, so a total of 0 ends it at once.
        if (done < total) {
            progress->step(done);
        } else {
            progress->finish();
        }
    };
    RendererBenchResult r;
    if (!runRendererBench(*model, bench, r, &error, report)) {
        // Nothing has gone to standard output yet, so a failed run leaves no partial table or JSON
        // there.
        std::fprintf(stderr, "fernwick-cli bench: no offscreen GL context: %s\n", error.c_str());
        return 1;
    }

    // printTable reads the first four by index, so a new mode belongs at the end.
    const std::vector<BenchRow> rows = {{"immediate", r.immediate}, {"batched", r.batched},   {"floor", r.floor},
                                        {"gluFloor", r.gluFloor},   {"generate", r.generate}};
    if (o.json) {
        printJson(rows, r.diff, r.interleaved);
    } else {
        printTable(o, rows, r.diff, r.interleaved);
    }
    return 0;
}

}  // namespace fernwick
