/*
 * Rewrites one progress line in place: step decides by the clock whether to print, and finish ends
 * the line if one was shown.
 */
#include "cli/CliProgress.h"

#include <unistd.h>

namespace fernwick {

namespace {
constexpr std::chrono::milliseconds kQuietStart(1000);
constexpr std::chrono::milliseconds kInterval(100);
}  // namespace

CliProgress::CliProgress(std::string what, long total, bool enabled, std::FILE* out, Clock clock)
    : what_(std::move(what)), total_(total), enabled_(enabled), out_(out), clock_(std::move(clock)) {
    start_ = now();
}

std::chrono::steady_clock::time_point CliProgress::now() const {
    return clock_ ? clock_() : std::chrono::steady_clock::now();
}

void CliProgress::step(long done) {
    if (!enabled_) return;
    const auto t = now();
    // The last step skips the 100 ms gap, so a line already shown ends on "500 of 500", but work
    // done within the first second stays silent.
    if (t - start_ < kQuietStart || (shown_ && t - lastShown_ < kInterval && done < total_)) return;
    std::fprintf(out_, "\r%s %ld of %ld", what_.c_str(), done, total_);
    std::fflush(out_);
    shown_ = true;
    lastShown_ = t;
}

void CliProgress::finish() {
    if (!shown_) return;
    std::fputc('\n', out_);
    std::fflush(out_);
    shown_ = false;
}

bool CliProgress::shouldShow(bool quiet) { return !quiet && isatty(STDERR_FILENO); }

}  // namespace fernwick
