/*
 * Drives CliProgress with a clock set by hand and a temporary file in place of the terminal, so
 * timing is exact and nothing has to sleep. Rig holds both; a test moves now forward, calls step
 * and compares the whole text once the progress object is gone.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "cli/CliProgress.h"

namespace fernwick {
namespace {

using Time = std::chrono::steady_clock::time_point;
using std::chrono::milliseconds;

struct Rig {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{std::tmpfile(), &std::fclose};
    Time now{};
    // Captures this, so a Rig must stay where it was made while the clock is in use.
    CliProgress::Clock clock = [this] { return now; };

    std::string text() const {
        std::fflush(file.get());
        std::rewind(file.get());
        std::string all;
        // Reading runs to the end of the file, where C lets the same stream be written again;
        // later output is then appended.
        for (int c; (c = std::fgetc(file.get())) != EOF;) all += static_cast<char>(c);
        return all;
    }
};

TEST(CliProgress, SilentForTheFirstSecondThenAtMostTenTimesASecond) {
    Rig r;
    {
        CliProgress progress("render: frame", 500, true, r.file.get(), r.clock);
        r.now += milliseconds(900);
        progress.step(1);
        EXPECT_EQ(r.text(), "");
        // The time is now 1100 ms, past the silent second, so 2 is shown. Step 3 comes 50 ms later
        // and is dropped; step 4 comes 110 ms after step 2 and is shown.
        r.now += milliseconds(200);
        progress.step(2);
        r.now += milliseconds(50);
        progress.step(3);  // too soon after the last
        r.now += milliseconds(60);
        progress.step(4);
        progress.step(500);  // the last is always shown
    }
    EXPECT_EQ(r.text(), "\rrender: frame 2 of 500\rrender: frame 4 of 500\rrender: frame 500 of 500\n");
}

TEST(CliProgress, QuickOrDisabledWorkShowsNothing) {
    Rig quick;
    {
        CliProgress progress("x", 3, true, quick.file.get(), quick.clock);
        for (long i = 1; i <= 3; ++i) progress.step(i);
    }
    EXPECT_EQ(quick.text(), "");
    Rig off;
    {
        CliProgress progress("x", 3, false, off.file.get(), off.clock);
        off.now += milliseconds(5000);
        progress.step(3);
    }
    EXPECT_EQ(off.text(), "");
    EXPECT_FALSE(CliProgress::shouldShow(true));
}

}  // namespace
}  // namespace fernwick
