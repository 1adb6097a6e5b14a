#pragma once

#include <cstdint>

namespace fernwick {

// The most a single frame may emit: cylinders, disks, line loops, and every
// leaf of a wireframe leaf chain. Real designs stay far below it (the
// default tree emits a few thousand, a tree age of 10,000 about 70,000); it
// only exists so that hostile values cannot make a frame take minutes on
// software GL or a mesh take gigabytes.
constexpr int64_t kPrimitiveBudget = 4000000;

class PrimitiveBudget {
public:
    explicit PrimitiveBudget(int64_t limit = kPrimitiveBudget) : limit_(limit) {}

    // Takes one unit; false (and the budget marked exhausted) when none is left.
    bool spend() {
        if (used_ >= limit_) {
            exhausted_ = true;
            return false;
        }
        ++used_;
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
