#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace fernwick {

// Bytes of memory shared by the trees being built. Trees claim their
// share in plan order, so a tree that waits never holds back one before
// it; a tree larger than the whole budget is built when it is alone.
class ForestBuildBudget {
public:
    explicit ForestBuildBudget(uint64_t bytes) : bytes_(bytes) {}

    // Waits until item index is next in line and its bytes fit beside what
    // is claimed (or nothing is).
    void claim(size_t index, uint64_t bytes);
    void release(uint64_t bytes);
    // Lets every claim, waiting or to come, through at once: for a run that
    // stopped, whose held shares will never be released.
    void abandon();

    uint64_t peak() const { return peak_; }

private:
    uint64_t bytes_;
    uint64_t used_ = 0;
    uint64_t peak_ = 0;
    size_t next_ = 0;
    bool abandoned_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
};

}  // namespace fernwick
