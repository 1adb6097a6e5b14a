// Any bytes through the parameter file reader: a rejected file must change
// nothing, an accepted one must leave valid curves and save back cleanly.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "InputLength.h"
#include "ReaderChecks.h"

// A design of twelve curves of a few hundred points each.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fernwick::fuzzing::defaultMaxLength(argc, argv, 64 << 10);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const fernwick::readerchecks::Outcome outcome = fernwick::readerchecks::checkParameterInput(bytes);
    if (!outcome.fault.empty()) {
        std::fprintf(stderr, "parameter reader fault: %s\n", outcome.fault.c_str());
        std::abort();
    }
    return 0;
}
