/*
 * Workers claim indexes under one mutex, compute without it and mark the slot done, while the
 * calling thread waits for index after index, takes it and frees its slot. next_ counts what was
 * claimed and taken_ what was handed over, and the gap between them holds the workers back. Since
 * run resets this shared state, a pool serves one run at a time.
 */
#include "assets/OrderedPool.h"

#include <system_error>
#include <thread>

namespace fernwick {

OrderedPool::OrderedPool(unsigned jobs, size_t window)
    : jobs_(jobs < 1 ? 1 : jobs), window_(window < jobs_ ? jobs_ : window) {}

void OrderedPool::workLoop(unsigned worker, size_t count, const Work& work) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // With a window of 4 and 2 taken, indexes up to 5 may start; 5 uses slot 1, which index 1
        // has already left.
        canStart_.wait(lock, [&] { return stop_ || next_ >= count || next_ < taken_ + window_; });
        if (stop_ || next_ >= count) return;
        const size_t index = next_++;
        lock.unlock();
        work(index, worker);
        lock.lock();
        done_[index % window_] = index + 1;
        finished_.notify_all();
    }
}

bool OrderedPool::run(size_t count, const Work& work, const Take& take) {
    next_ = 0;
    taken_ = 0;
    stop_ = false;
    done_.assign(window_, 0);
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < jobs_; ++w) {
        // Out of threads or of address space for their stacks: go on with
        // those that started, or on this thread alone.
        try {
            threads.emplace_back(&OrderedPool::workLoop, this, w, count, std::cref(work));
        } catch (const std::system_error&) {
            break;
        }
    }
    if (threads.empty()) return runHere(count, work, take);
    bool complete = true;
    for (size_t i = 0; i < count; ++i) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            finished_.wait(lock, [&] { return done_[i % window_] == i + 1; });
        }
        // Called unlocked so that workers go on meanwhile; taken_ rises only afterwards, so no
        // later index reuses the slot while take reads it.
        const bool more = take(i);
        std::lock_guard<std::mutex> lock(mutex_);
        done_[i % window_] = 0;
        ++taken_;
        if (!more) {
            stop_ = true;
            complete = false;
        }
        canStart_.notify_all();
        if (!more) break;
    }
    // After a stop, work already begun still finishes here but is not taken.
    for (std::thread& t : threads) t.join();
    return complete;
}

bool OrderedPool::runHere(size_t count, const Work& work, const Take& take) {
    for (size_t i = 0; i < count; ++i) {
        work(i, 0);
        if (!take(i)) return false;
    }
    return true;
}

}  // namespace fernwick
