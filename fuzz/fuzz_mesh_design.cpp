// Any bytes through the readers of a design kept inside a mesh: a GLB, a
// glTF JSON, an OBJ and standard input of either kind.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "InputLength.h"
#include "ReaderChecks.h"

// A young tree's GLB whole (its two images most of it) with a design of
// long curves in its JSON.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fernwick::fuzzing::defaultMaxLength(argc, argv, 256 << 10);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const fernwick::readerchecks::Outcome outcome = fernwick::readerchecks::checkMeshDesignInput(bytes);
    if (!outcome.fault.empty()) {
        std::fprintf(stderr, "mesh design reader fault: %s\n", outcome.fault.c_str());
        std::abort();
    }
    return 0;
}
