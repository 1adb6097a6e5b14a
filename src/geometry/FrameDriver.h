#pragma once

#include <cstdint>

#include "geometry/Canvas.h"
#include "geometry/MatrixStack.h"
#include "model/TreeModel.h"

namespace fernwick {

struct FrameResult {
    int64_t primitives = 0;  // cylinders, disks and line loops emitted
    bool truncated = false;  // the frame hit the primitive budget and stopped
};

// What one frame draws from, once the per-frame steps have run.
struct FrameSetup {
    int32_t rootStrands = 0;    // N of the base trunk
    double trunkLength = 0.0;   // H, scaled while growing
};

// The per-frame steps: working copy, growth step, seed, wind phase, leaf
// flutter, the root strands and trunk length.
FrameSetup prepareFrame(TreeModel& model, bool growing);

// The whole tree from the base trunk into canvas. The stack's top is the
// camera transform on entry and is restored on return.
FrameResult generateFrame(TreeModel& model, const FrameSetup& setup, MatrixStack& stack, Canvas& canvas);

// One frame: prepareFrame then generateFrame.
FrameResult drawTree(TreeModel& model, MatrixStack& stack, Canvas& canvas, bool growing);

}  // namespace fernwick
