#pragma once

#include <cstdint>

namespace fernwick {

// Whether bench may time its modes frame by frame in turn, which keeps every
// mode's mesh alive at once, or must time them one after another, each mesh
// built, timed and freed before the next. Decided from counts taken before
// any mesh is built.
class BenchSchedule {
public:
    // The meshes a bench holds at once may take this much; past it the
    // modes take turns one after another. With the GL's copies, the
    // pictures and the generator's own memory the process stays below 2 GB.
    static constexpr int64_t kMemoryBudget = int64_t(1) << 30;

    // batchedBytes: what the frame took of the primitive budget, which is
    // at least the batched renderer's mesh; gluBytes: GLU's triangles as a
    // mesh; wind: whether the renderer builds the next frame beside the
    // current one; pixels: the picture's, which the GL holds twice (colour
    // and depth) and bench twice more (the two pictures compared).
    BenchSchedule(int64_t batchedBytes, int64_t gluBytes, bool wind, int64_t pixels = 0);

    // All modes' meshes alive together: the batched renderer's (twice in the
    // wind), the still copy of it for the floor, and GLU's; and the pictures.
    int64_t interleavedBytes() const;
    bool interleaved(int64_t budget = kMemoryBudget) const { return interleavedBytes() <= budget; }

    // When the modes run one after another: how many pieces GLU's mesh is
    // built and timed in, one after another, so that no piece takes more
    // than a quarter of the budget (1 for all but the largest trees).
    int gluPieces(int64_t budget = kMemoryBudget) const;

    // GLU's quad strips and fans as indexed triangles, one run a primitive.
    static int64_t gluMeshBytes(int64_t vertices, int64_t triangles, int64_t primitives);

private:
    int64_t batchedBytes_;
    int64_t gluBytes_;
    bool wind_;
    int64_t pixels_;
};

}  // namespace fernwick
