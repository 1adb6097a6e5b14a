/*
 * Keeps a byte count under one mutex; every change of state wakes all waiting claims, since only
 * the one whose index is next can go on.
 */
#include "assets/ForestBuildBudget.h"

#include <algorithm>

namespace fernwick {

void ForestBuildBudget::claim(size_t index, uint64_t bytes) {
    std::unique_lock<std::mutex> lock(mutex_);
    // With a budget of 100 and 60 used, 40 more fit and 41 wait.
    changed_.wait(lock,
                  [&] { return abandoned_ || (next_ == index && (used_ == 0 || used_ + bytes <= bytes_)); });
    used_ += bytes;
    peak_ = std::max(peak_, used_);
    ++next_;
    changed_.notify_all();
}

void ForestBuildBudget::abandon() {
    std::lock_guard<std::mutex> lock(mutex_);
    abandoned_ = true;
    changed_.notify_all();
}

void ForestBuildBudget::release(uint64_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    used_ -= std::min(used_, bytes);
    changed_.notify_all();
}

}  // namespace fernwick
