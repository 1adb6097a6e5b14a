// The CPU cost of one frame's mesh: the generator alone (into a canvas that
// only counts) and the generator recording into the mesh canvas, for the
// default tree and the age-10,000 tree, with the wind still and blowing.
#include <benchmark/benchmark.h>

#include <memory>

#include "geometry/CountingCanvas.h"
#include "geometry/FrameDriver.h"
#include "geometry/MatrixStack.h"
#include "geometry/MeshCanvas.h"
#include "model/DefaultParameters.h"
#include "model/TreeModel.h"

namespace {

using namespace fernwick;

std::unique_ptr<TreeModel> makeTree(int age, bool wind) {
    auto model = std::make_unique<TreeModel>();
    CurvePairs curves;
    setDefaultDesign(model->appliedParams, curves);
    if (age > 0) model->appliedParams.treeAge = age;
    model->renderState.windSway = wind;
    // An opaque bark colour, as the default image gives.
    model->barkPixels.fill(255);
    model->leafPixels.fill(200);
    return model;
}

void frame(CountingCanvas& canvas, TreeModel& model, MatrixStack& stack) {
    const FrameSetup setup = prepareFrame(model, false);
    canvas.reset();
    generateFrame(model, setup, stack, canvas);
}

void frame(MeshCanvas& canvas, TreeModel& model, MatrixStack& stack) {
    const FrameSetup setup = prepareFrame(model, false);
    canvas.beginFrame();
    generateFrame(model, setup, stack, canvas);
}

// The first frame grows the arrays; the timed ones are the steady state the
// renderer lives in.
template <typename CanvasType>
void frames(benchmark::State& state, CanvasType& canvas, TreeModel& model) {
    MatrixStack stack;
    frame(canvas, model, stack);
    for (auto _ : state) {
        frame(canvas, model, stack);
        benchmark::ClobberMemory();
    }
}

void BM_GenerateOnly(benchmark::State& state) {
    auto model = makeTree(static_cast<int>(state.range(0)), state.range(1) != 0);
    CountingCanvas canvas;
    frames(state, canvas, *model);
    state.counters["primitives"] = static_cast<double>(canvas.primitives());
}

void BM_MeshBuild(benchmark::State& state) {
    auto model = makeTree(static_cast<int>(state.range(0)), state.range(1) != 0);
    MeshCanvas canvas;
    frames(state, canvas, *model);
    state.counters["vertices"] = static_cast<double>(canvas.mesh().vertices.size());
    state.counters["triangles"] = static_cast<double>(canvas.mesh().triangleCount());
}

// Age 0 keeps the default design's own age.
BENCHMARK(BM_GenerateOnly)->ArgsProduct({{0, 10000}, {0, 1}})->ArgNames({"age", "wind"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshBuild)->ArgsProduct({{0, 10000}, {0, 1}})->ArgNames({"age", "wind"})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
