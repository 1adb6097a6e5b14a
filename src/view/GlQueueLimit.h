#pragma once

#include <cstdint>

namespace fernwick {

// Software GL bins triangles into scenes that other threads rasterise; when
// binning runs ahead of them, the scenes waiting in its queue took up to a
// gigabyte more for a frame of a few million leaves, and a third of a
// gigabyte for the tree of age 100,000 at 8192 x 8192 pixels. Waiting for
// the GL after every so many primitives keeps that queue short. Each wait
// idles the binning thread, the one that limits a frame: at 500,000 the
// frames of 0.5 to 1.5 million triangles took a sixth longer for one wait,
// while the tree of age 100,000 at 8192 x 8192 takes 140 MB less at most.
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
