#pragma once

#include <cstdint>

#include "geometry/Canvas.h"
#include "geometry/GenerationStats.h"
#include "geometry/MatrixStack.h"
#include "geometry/PrimitiveBudget.h"
#include "model/TreeModel.h"

namespace fernwick {

struct FrameResult {
    int64_t primitives = 0;  // cylinders, disks and line loops emitted
    int64_t cost = 0;        // what they took of the frame's budget
    bool truncated = false;  // the frame hit the primitive budget and stopped
    GenerationStats stats;   // branches, leaves and deepest orders drawn
};

// What one frame draws from, once the per-frame steps have run.
struct FrameSetup {
    int32_t rootStrands = 0;    // N of the base trunk
    double trunkLength = 0.0;   // H, scaled while growing
    uint32_t seed = 1;          // the random generator starts every frame from this
    int64_t primitiveBudget = kPrimitiveBudget;
    TreeVariation variation;    // the model's, off unless asked for
};

// The per-frame steps: working copy, growth step, seed, wind phase, leaf
// flutter, the root strands and trunk length.
FrameSetup prepareFrame(TreeModel& model, bool growing);

// The whole tree from the base trunk into canvas. The stack's top is the
// camera transform on entry and is restored on return. Changes nothing in
// the model but the last branch colour, so a frame whose inputs did not
// change generates the same primitives again.
FrameResult generateFrame(TreeModel& model, const FrameSetup& setup, MatrixStack& stack, Canvas& canvas);

// One frame: prepareFrame then generateFrame.
FrameResult drawTree(TreeModel& model, MatrixStack& stack, Canvas& canvas, bool growing);

}  // namespace fernwick
