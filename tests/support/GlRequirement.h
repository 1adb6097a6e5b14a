#pragma once

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "view/HeadlessContext.h"

namespace fernwick {

// Whether a GL test may go on. Without an EGL display the test fails, so
// that a machine without GL cannot pass every GL test by skipping them all,
// unless FERNWICK_ALLOW_NO_GL=1 asks for the skip. A test that goes on is
// noted in FERNWICK_BINARY_DIR/gl-ran/ for the run's tally of GL tests.
inline bool glTestMayRun(std::string* why) {
    if (!HeadlessContext::displayAvailable(why)) return false;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test) {
        std::string name = std::string(test->test_suite_name()) + "." + test->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        const std::string folder = std::string(FERNWICK_BINARY_DIR) + "/gl-ran";
        mkdir(folder.c_str(), 0755);
        std::ofstream(folder + "/" + name) << "ran\n";
    }
    return true;
}

inline bool glSkipAllowed() {
    const char* allow = std::getenv("FERNWICK_ALLOW_NO_GL");
    return allow && std::strcmp(allow, "1") == 0;
}

}  // namespace fernwick

// In a test body or SetUp: stops the test, as a skip only when asked for.
#define FERNWICK_REQUIRE_GL()                                                                      \
    do {                                                                                           \
        std::string glWhy_;                                                                        \
        if (!::fernwick::glTestMayRun(&glWhy_)) {                                                  \
            if (::fernwick::glSkipAllowed()) GTEST_SKIP() << "no EGL display: " << glWhy_;         \
            FAIL() << "no EGL display for the GL tests (" << glWhy_                               \
                   << "); set FERNWICK_ALLOW_NO_GL=1 to skip them";                                \
        }                                                                                          \
    } while (0)
