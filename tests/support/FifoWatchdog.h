#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>

namespace fernwick {

// Runs work, which must not wait on the FIFO at fifo. Should it still run
// after a few seconds, the FIFO is opened for writing and closed again, which
// lets a reader waiting on it go on, and the result is false: a regression
// fails the test instead of hanging it.
template <class Work>
bool finishesWithoutWaitingOn(const std::string& fifo, Work work) {
    std::future<void> done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
        done.get();
        return true;
    }
    const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
    if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        std::fprintf(stderr, "still waiting on %s; giving up\n", fifo.c_str());
        std::abort();
    }
    done.get();
    return false;
}

}  // namespace fernwick
