#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "bench/BenchSchedule.h"
#include "view/PictureDiff.h"

namespace fernwick {

struct TreeModel;

// One mode's figures: the median frame time and what the frame sent.
struct BenchModeResult {
    double ms = 0;
    int64_t vertices = 0;
    int64_t triangles = 0;
};

struct RendererBenchOptions {
    int width = 600;
    int height = 600;
    long frames = 10;
    bool drag = false;  // the batched renderer draws the drag's screen-sized mesh
    bool clientArrays = false;
    bool plainMalloc = false;
    int64_t memoryBudget = BenchSchedule::kMemoryBudget;  // bytes of meshes at once
};

struct RendererBenchResult {
    BenchModeResult immediate, batched, floor, gluFloor, generate;
    PictureDiff diff;
    bool interleaved = true;  // false: the modes ran one after another
};

// Reports done of total steps of a unit ("round" or "frame"); done == total
// once the timing is over.
using RendererBenchProgress = std::function<void(const char* unit, long done, long total)>;

// Times the immediate renderer, the batched one, the two limits of this GL
// and the mesh build on the model as it stands, on an offscreen context of
// the given size. False with a reason when no context could be made.
bool runRendererBench(TreeModel& model, const RendererBenchOptions& options, RendererBenchResult& result,
                      std::string* error, const RendererBenchProgress& progress = nullptr);

}  // namespace fernwick
