/*
 * Writes a command's bytes to standard output, and keeps binary off a terminal before that.
 */
#include "cli/CliOutput.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/CliOptions.h"
#include "cli/CliPrompts.h"

namespace fernwick {

bool writeStandardOutput(const std::string& bytes, std::string* reason) {
    // Cleared so that an old error is not reported as the reason; if the failed write sets none,
    // EIO stands in for it.
    errno = 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
    if (!written && reason) *reason = std::strerror(errno ? errno : EIO);
    return written;
}

bool refuseBinaryToTerminal(const std::string& output, bool force) {
    if (force || output != kStandardStream || !isatty(STDOUT_FILENO)) return false;
    std::fprintf(stderr, "%s: will not write binary data to a terminal; redirect standard output, or give --force\n",
                 messagePrefix().c_str());
    return true;
}

}  // namespace fernwick
