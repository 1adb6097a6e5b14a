// Frame generation timed the same way natively and in WebAssembly: the
// generator alone (a counting canvas) and the frame the page draws (its
// lean mesh, built into the arrays of the frame before, as the page keeps
// them), median of several runs after one that sizes the arrays, in
// milliseconds. Handing the arrays to JavaScript is the page's alone and
// left out.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "geometry/CountingCanvas.h"
#include "geometry/FrameDriver.h"
#include "geometry/LeanFrameBuilder.h"
#include "geometry/MatrixStack.h"
#include "model/DefaultParameters.h"

using namespace fernwick;

template <typename Run>
double medianMs(int runs, Run run) {
    run();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

int main() {
    for (int age : {1000, 3000}) {
        auto model = std::make_unique<TreeModel>();
        CurvePairs curves;
        setDefaultDesign(model->appliedParams, curves);
        model->appliedParams.treeAge = age;
        MatrixStack stack;
        const double counting = medianMs(9, [&] {
            CountingCanvas canvas;
            drawTree(*model, stack, canvas, false);
        });
        LeanFrameBuilder frames;
        const double mesh = medianMs(9, [&] { frames.build(*model, prepareFrame(*model, false)); });
        std::printf("{\"age\": %d, \"generateMs\": %.2f, \"frameMeshMs\": %.2f, \"triangles\": %zu}\n", age, counting,
                    mesh, frames.mesh().triangleCount());
    }
    return 0;
}
