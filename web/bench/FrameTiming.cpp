// Frame generation timed the same way natively and in WebAssembly: the
// generator alone (a counting canvas) and the frame the page draws (the
// exact export canvas), median of several runs, in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "geometry/CountingCanvas.h"
#include "geometry/ExportCanvas.h"
#include "geometry/FrameDriver.h"
#include "geometry/MatrixStack.h"
#include "model/DefaultParameters.h"

using namespace fernwick;

template <typename Run>
double medianMs(int runs, Run run) {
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
        const double mesh = medianMs(5, [&] {
            ExportTessellation exact;
            exact.exact = true;
            ExportMesh out;
            ExportCanvas canvas(exact, out);
            stack.loadIdentity();
            drawTree(*model, stack, canvas, false);
            canvas.finish();
        });
        std::printf("{\"age\": %d, \"generateMs\": %.2f, \"frameMeshMs\": %.2f}\n", age, counting, mesh);
    }
    return 0;
}
