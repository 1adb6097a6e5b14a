#pragma once

#include <cstdint>

#include "geometry/Canvas.h"
#include "geometry/GenerationStats.h"
#include "geometry/MatrixStack.h"
#include "geometry/PrimitiveBudget.h"

namespace fernwick {

// Where one frame goes: the canvas, the matrix stack that places every
// primitive, and the tallies the frame keeps on the way. Each primitive is
// handed over with the stack's top at the moment it is drawn.
class DrawTarget {
public:
    DrawTarget(MatrixStack& stack, Canvas& canvas, int64_t budget = kPrimitiveBudget)
        : stack(stack), canvas(canvas), budget(budget) {}

    void cylinder(double baseRadius, double topRadius, double height, int slices, int stacks) {
        canvas.cylinder(stack.top(), baseRadius, topRadius, height, slices, stacks);
        ++primitives;
    }
    void disk(double innerRadius, double outerRadius, int slices, int loops) {
        canvas.disk(stack.top(), innerRadius, outerRadius, slices, loops);
        ++primitives;
    }
    void beginLineLoop() {
        canvas.beginLineLoop(stack.top());
        ++primitives;
    }

    MatrixStack& stack;
    Canvas& canvas;
    PrimitiveBudget budget;
    GenerationStats stats;
    int64_t primitives = 0;  // cylinders, disks and line loops handed to the canvas
};

}  // namespace fernwick
