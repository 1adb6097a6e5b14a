#pragma once

#include <cstdint>

namespace fernwick {

// Software GL bins triangles into scenes that other threads rasterise; when
// binning runs ahead of them, the scenes waiting in its queue took up to a
// gigabyte more for a frame of a few million leaves, and a third of a
// gigabyte for the tree of age 100,000 at 8192 x 8192 pixels. Waiting for
// the GL after every so many primitives (counted across frames) keeps that
// queue short. Each wait idles the binning thread, the one that limits a
// frame: waiting every 500,000 made age 10,000 draw a sixth slower than every
// 1,500,000, which lets age 100,000 at 8192 x 8192 take 140 MB more. A
// primitive's share of a scene grows with the bins it spans, so past
// 2048 pixels a side the wait comes sooner, in proportion to the side
// (every 375,000 at 8192 x 8192: age 1,000,000 peaked at 2.06 GB, 1.72 with it).
class GlQueueLimit {
public:
    static constexpr int64_t kPrimitivesBetweenWaits = 1500000;
    static constexpr int kFullSide = 2048;

    // The primitives between waits for a viewport of this size.
    static int64_t primitivesBetweenWaits(int width, int height);

    void add(int64_t primitives);

private:
    void wait();

    int64_t pending_ = 0;
    int64_t limit_ = kPrimitivesBetweenWaits;
};

}  // namespace fernwick
