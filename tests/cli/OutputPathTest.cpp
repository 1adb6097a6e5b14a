#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/CliOutput.h"

namespace fernwick {
namespace {

// Standard output into a file that is already deleted, as `cmd > f; rm f`
// leaves it: the bytes go through the descriptor, and nothing is made or
// renamed anywhere else.
TEST(StandardOutput, IntoADeletedFileIsWrittenInPlace) {
    char name[] = "/tmp/fernwick-stdout-XXXXXX";
    const int file = mkstemp(name);
    ASSERT_GE(file, 0);
    unlink(name);
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    ASSERT_GE(saved, 0);
    ASSERT_EQ(dup2(file, STDOUT_FILENO), STDOUT_FILENO);
    std::string reason;
    const bool written = writeStandardOutput("picture", &reason);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    EXPECT_TRUE(written) << reason;
    char back[16] = {};
    EXPECT_EQ(pread(file, back, sizeof back, 0), 7);
    EXPECT_STREQ(back, "picture");
    close(file);
}

}  // namespace
}  // namespace fernwick
