#include "geometry/FrameDriver.h"

#include <climits>
#include <cmath>

#include "geometry/BranchGenerator.h"
#include "geometry/DrawTarget.h"
#include "geometry/RandomGenerator.h"

namespace fernwick {

namespace {
constexpr double kWindTimeStep = 0.06283185307179587;  // 2 pi / 100

// The integer part of a strand count, none for NaN or below 1, and at most
// the largest tree age.
int32_t strandCount(double strands) {
    if (!(strands >= 1.0)) return 0;
    if (strands >= double(INT32_MAX)) return INT32_MAX;
    return static_cast<int32_t>(strands);
}
}  // namespace

FrameSetup prepareFrame(TreeModel& model, bool growing) {
    model.workingParams = model.appliedParams;
    const TreeParams& params = model.workingParams;
    RenderState& state = model.renderState;

    // No strands for an age of 0 or less (the root of a negative age is NaN).
    double s = params.treeAge > 0 ? std::sqrt(double(params.treeAge)) : 0.0;
    double height = params.trunkHeight;
    if (growing) {
        const double g = state.growthProgress;
        s = g > 1 ? (2 - g) * s : g * s;
        if (g > 2) {
            state.growthProgress = 0.0;
            state.growthStep = 0.001;
        }
        state.growthProgress += state.growthStep;
        const double next = state.growthProgress;
        height = next > 1 ? params.trunkHeight * (2 - next) : next * params.trunkHeight;
    }

    FrameSetup setup;
    setup.seed = 1;
    state.windTime += kWindTimeStep;
    if (state.windSway) {
        const double sine = std::sin(state.windTime);
        model.painter.leafFlutter = sine * sine * 50 + 20;
    } else {
        model.painter.leafFlutter = 0.0;
    }
    setup.rootStrands = strandCount(s * s);
    setup.variation = model.variation;
    setup.trunkLength = height;
    return setup;
}

FrameResult generateFrame(TreeModel& model, const FrameSetup& setup, MatrixStack& stack, Canvas& canvas) {
    // Restored by value as well as by depth, so a stack that was already
    // full on entry still gets its camera transform back.
    const int entryDepth = stack.depth();
    const Mat4 camera = stack.top();

    DrawTarget target(stack, canvas, setup.primitiveBudget);
    RandomGenerator random(setup.seed);
    BranchGenerator generator(model, target, random, Variation(setup.variation));

    BranchArgs root;
    root.strands = setup.rootStrands;
    root.graveliusOrder = 0;
    root.weibullOrder = 0;
    root.charLength = 1.0;
    root.length = setup.trunkLength;
    root.restFrame = Mat4::identity();
    root.swayFrame = Mat4::identity();

    stack.push();
    generator.drawBranch(root);
    while (stack.depth() > entryDepth) stack.pop();
    stack.load(camera);

    FrameResult result;
    result.primitives = target.primitives;
    result.cost = target.budget.used();
    result.truncated = target.budget.exhausted();
    result.stats = target.stats;
    return result;
}

FrameResult drawTree(TreeModel& model, MatrixStack& stack, Canvas& canvas, bool growing) {
    const FrameSetup setup = prepareFrame(model, growing);
    return generateFrame(model, setup, stack, canvas);
}

}  // namespace fernwick
