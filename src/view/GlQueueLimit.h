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
// 1,500,000, which lets age 100,000 at 8192 x 8192 take 140 MB more.
class GlQueueLimit {
public:
    static constexpr int64_t kPrimitivesBetweenWaits = 1500000;

    void add(int64_t primitives) {
        pending_ += primitives;
        if (pending_ >= kPrimitivesBetweenWaits) wait();
    }

private:
    void wait();

    int64_t pending_ = 0;
};

}  // namespace fernwick
