#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/CliOptions.h"
#include "files/AtomicFile.h"

namespace fernwick {
namespace {

// Standard output into a file that is already deleted, as `cmd > f; rm f`
// leaves it: the writers reach it through outputPath in place, and nothing
// is made or renamed anywhere else.
TEST(OutputPath, StandardOutputIntoADeletedFileIsWrittenInPlace) {
    char name[] = "/tmp/fernwick-stdout-XXXXXX";
    const int file = mkstemp(name);
    ASSERT_GE(file, 0);
    unlink(name);
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    ASSERT_GE(saved, 0);
    ASSERT_EQ(dup2(file, STDOUT_FILENO), STDOUT_FILENO);
    std::string reason;
    const AtomicWriteResult result = writeFileAtomically(outputPath("-"), "picture", &reason);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    EXPECT_EQ(result, AtomicWriteResult::Written) << reason;
    char back[16] = {};
    EXPECT_EQ(pread(file, back, sizeof back, 0), 7);
    EXPECT_STREQ(back, "picture");
    close(file);
    EXPECT_EQ(outputPath("oak.png"), "oak.png");
}

}  // namespace
}  // namespace fernwick
