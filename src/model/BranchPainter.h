#pragma once

namespace fernwick {

struct RenderState;

// State of the drawing helper that draws branch segments and leaves; the
// drawing itself lives in the geometry library.
struct BranchPainter {
    double leafFlutter = 0.0;  // degrees, written every frame
    RenderState* renderState = nullptr;
};

}  // namespace fernwick
