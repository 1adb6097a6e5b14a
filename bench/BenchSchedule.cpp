/*
 * Plain arithmetic on the constructor's counts: one sum to hold against the budget, and one
 * rounded-up division for GLU's pieces.
 */
#include "bench/BenchSchedule.h"

#include <algorithm>

#include "geometry/PrimitiveBudget.h"

namespace fernwick {

BenchSchedule::BenchSchedule(int64_t batchedBytes, int64_t gluBytes, bool wind, int64_t pixels)
    : batchedBytes_(batchedBytes), gluBytes_(gluBytes), wind_(wind), pixels_(pixels) {}

int64_t BenchSchedule::interleavedBytes() const {
    const int64_t rendererCopies = wind_ ? 2 : 1;
    const int64_t pictureBytes = 4 * 4 * pixels_;  // RGBA or depth, 4 bytes a pixel
    return (rendererCopies + 1) * batchedBytes_ + gluBytes_ + pictureBytes;
}

int BenchSchedule::gluPieces(int64_t budget) const {
    // At least 1, so that a budget below 4 bytes does not divide by zero.
    const int64_t piece = std::max<int64_t>(1, budget / 4);
    // Rounds up: 600 MiB in pieces of 256 MiB gives 3, and an empty mesh still gets 1.
    return int(std::max<int64_t>(1, (gluBytes_ + piece - 1) / piece));
}

int64_t BenchSchedule::gluMeshBytes(int64_t vertices, int64_t triangles, int64_t primitives) {
    return meshBytes(vertices, 3 * triangles, primitives);
}

}  // namespace fernwick
