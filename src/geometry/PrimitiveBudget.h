#pragma once

#include <cstdint>

namespace fernwick {

// The most a single frame may emit, counted in leaf squares (4 triangles):
// a high-quality cylinder (100 triangles) costs kCylinderCost, a low-quality
// one (10) kLowCylinderCost, and a disk, a line loop or one diamond of a
// wireframe leaf chain 1. Real designs stay far below it: the default tree
// costs about 55,000, a tree age of 10,000 about 550,000, and the largest
// design within the advanced properties' default maxima (age 10,000, density
// 50) about a million. It exists so that hostile values cannot make a frame
// take many seconds on software GL or its mesh take gigabytes: at the limit
// the mesh is about 270 MB.
constexpr int64_t kPrimitiveBudget = 2000000;
constexpr int64_t kCylinderCost = 25;
constexpr int64_t kLowCylinderCost = 3;

class PrimitiveBudget {
public:
    explicit PrimitiveBudget(int64_t limit = kPrimitiveBudget) : limit_(limit) {}

    // Takes cost units; false (and the budget marked exhausted) when they
    // are not left.
    bool spend(int64_t cost = 1) {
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
