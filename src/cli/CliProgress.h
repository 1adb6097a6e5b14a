#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace fernwick {

// "what 12 of 500" on one rewritten line, for work that runs long enough to
// leave someone wondering: nothing for the first second, then at most ten
// updates a second, and a line end once done if anything was shown.
class CliProgress {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Shows nothing unless enabled (see shouldShow).
    CliProgress(std::string what, long total, bool enabled, std::FILE* out = stderr, Clock clock = nullptr);
    ~CliProgress() { finish(); }

    // Reports done of total steps.
    void step(long done);
    void finish();

    // Progress belongs on a terminal only, and not when asked to be quiet.
    static bool shouldShow(bool quiet);

private:
    std::chrono::steady_clock::time_point now() const;

    std::string what_;
    long total_;
    bool enabled_;
    std::FILE* out_;
    Clock clock_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastShown_;
    bool shown_ = false;
};

}  // namespace fernwick
