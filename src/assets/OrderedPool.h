#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace fernwick {

// Runs work(i, worker) for i = 0 .. count - 1 on a number of threads and
// hands each finished i to take(i) on the calling thread, in order. Work
// runs at most `window` items ahead of take, so the caller can keep the
// results in `window` slots (slot i % window) and memory stays bounded.
// take returning false stops the run: no new work starts. When fewer
// threads can be started than asked for, the run goes on with those, or on
// the calling thread when none can.
class OrderedPool {
public:
    using Work = std::function<void(size_t index, unsigned worker)>;
    using Take = std::function<bool(size_t index)>;

    OrderedPool(unsigned jobs, size_t window);

    unsigned jobs() const { return jobs_; }
    size_t window() const { return window_; }

    // False when take stopped the run.
    bool run(size_t count, const Work& work, const Take& take);

private:
    void workLoop(unsigned worker, size_t count, const Work& work);
    bool runHere(size_t count, const Work& work, const Take& take);

    unsigned jobs_;
    size_t window_;
    std::mutex mutex_;
    std::condition_variable canStart_;
    std::condition_variable finished_;
    size_t next_ = 0;
    size_t taken_ = 0;
    bool stop_ = false;
    std::vector<size_t> done_;  // per slot: the index finished there, plus one; 0 while in work
};

}  // namespace fernwick
