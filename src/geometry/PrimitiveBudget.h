#pragma once

#include <cstdint>

#include "geometry/MeshBuffers.h"

namespace fernwick {

// A frame's limit is memory: each primitive costs the bytes the batched
// renderer's mesh takes for it, plus a fixed charge for the time the
// immediate renderer spends per GL primitive (without it a leaf would take
// nearly twice as long per charged byte as a cylinder). Adjust the counts
// here when the mesh canvas's tessellation or vertex changes.
constexpr int64_t meshBytes(int64_t vertices, int64_t indices, int64_t runs) {
    return vertices * int64_t(sizeof(MeshVertex)) + indices * int64_t(sizeof(uint32_t)) +
           runs * int64_t(sizeof(MeshRun));
}
constexpr int64_t kPrimitiveCallBytes = 160;
// The renderer's lean cylinder at its largest for a thin segment of its
// length (StackRule::leanStacksAtMost): 10 slices by that many stacks; a run
// for its colour. Segments that keep five stacks for their thickness carry a
// sixteenth of the trunk's strands or more, so they are few; most take fewer
// stacks than the charge.
constexpr int64_t cylinderCost(int stacks) {
    return meshBytes(11 * (stacks + 1), 60 * stacks, 1) + kPrimitiveCallBytes;
}
// 5 slices by 1 stack: 12 vertices, 10 triangles.
constexpr int64_t kLowCylinderCost = meshBytes(12, 30, 1) + kPrimitiveCallBytes;
// A leaf square: two triangles over its four corners.
constexpr int64_t kLeafCost = meshBytes(4, 6, 0) + kPrimitiveCallBytes;
// The longest outline of a wireframe segment: 10 vertices, 10 lines.
constexpr int64_t kOutlineCost = meshBytes(10, 20, 1) + kPrimitiveCallBytes;
// One diamond of a wireframe leaf chain: 4 vertices, 4 lines, no call of its own.
constexpr int64_t kDiamondCost = meshBytes(4, 8, 0);

// The most one frame may cost. The tree of age 100,000 at the default density
// costs about 0.7 GB and draws whole, in 5 to 10 s a frame on software GL.
// While the tree moves the next frame's mesh is built beside the current one,
// so there may be two; with the GL's copy of a large mesh drawn a window at a
// time (see MeshRenderer), a process stays below 2 GB even with the largest
// offscreen image.
constexpr int64_t kPrimitiveBudget = int64_t(768) << 20;

class PrimitiveBudget {
public:
    explicit PrimitiveBudget(int64_t limit = kPrimitiveBudget) : limit_(limit) {}

    // Takes cost bytes; false (and the budget marked exhausted) when they
    // are not left.
    bool spend(int64_t cost) {
        if (used_ + cost > limit_) {
            exhausted_ = true;
            return false;
        }
        used_ += cost;
        return true;
    }

    bool exhausted() const { return exhausted_; }
    int64_t used() const { return used_; }
    int64_t limit() const { return limit_; }

private:
    int64_t limit_;
    int64_t used_ = 0;
    bool exhausted_ = false;
};

}  // namespace fernwick
