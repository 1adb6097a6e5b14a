// Any bytes through the readers of a design kept inside a mesh: a GLB, a
// glTF JSON, an OBJ and standard input of either kind.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "ReaderChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const fernwick::readerchecks::Outcome outcome = fernwick::readerchecks::checkMeshDesignInput(bytes);
    if (!outcome.fault.empty()) {
        std::fprintf(stderr, "mesh design reader fault: %s\n", outcome.fault.c_str());
        std::abort();
    }
    return 0;
}
