#include "cli/CliOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace fernwick {

bool writeStandardOutput(const std::string& bytes, std::string* reason) {
    errno = 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
    if (!written && reason) *reason = std::strerror(errno ? errno : EIO);
    return written;
}

}  // namespace fernwick
