// Generating whole frames into a counting canvas: the cost of the geometry
// alone, without any GL behind it.
#include <benchmark/benchmark.h>

#include <memory>

#include "geometry/CountingCanvas.h"
#include "geometry/FrameDriver.h"
#include "geometry/MatrixStack.h"
#include "model/DefaultParameters.h"

namespace {

using namespace fernwick;

// The model, matrix stack and canvas are built once, before the timed loop, so an iteration
// measures only the drawTree call.
void generateTree(benchmark::State& state, int treeAge, bool wind) {
    auto model = std::make_unique<TreeModel>();
    CurvePairs curves;
    setDefaultDesign(model->appliedParams, curves);
    // Must follow setDefaultDesign, which sets an age of its own and would overwrite this one.
    model->appliedParams.treeAge = treeAge;
    model->renderState.windSway = wind;
    MatrixStack stack;
    CountingCanvas canvas;
    int64_t primitives = 0;
    for (auto _ : state) {
        const FrameResult result = drawTree(*model, stack, canvas, false);
        primitives = result.primitives;
        // Marks a canvas total as used, so the compiler cannot drop the counting as work without
        // effect.
        benchmark::DoNotOptimize(canvas.cylinders);
    }
    // Taken from the last iteration's FrameResult, since the loop does not reset the canvas
    // between frames.
    state.counters["primitives"] = double(primitives);
}

void BM_DefaultTree(benchmark::State& state) { generateTree(state, 1000, false); }
void BM_DefaultTreeInWind(benchmark::State& state) { generateTree(state, 1000, true); }
void BM_Age10000(benchmark::State& state) { generateTree(state, 10000, false); }
void BM_Age10000InWind(benchmark::State& state) { generateTree(state, 10000, true); }

BENCHMARK(BM_DefaultTree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DefaultTreeInWind)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Age10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Age10000InWind)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
