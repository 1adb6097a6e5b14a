// Any bytes as a texture image file: a failed load must report itself and
// keep the buffer, a successful one must fill it with well-formed texels.
#include <unistd.h>

#include <QImageReader>
#include <QtGlobal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "InputLength.h"
#include "ReaderChecks.h"

namespace {

std::string scratchPath;

// Corrupt images make the codecs warn on every input; that is noise here.
void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

bool writeScratch(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(scratchPath.c_str(), "wb");
    if (!file) return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // A 256 x 256 photo as JPEG, the size the texture keeps.
    fernwick::fuzzing::defaultMaxLength(argc, argv, 96 << 10);
    qInstallMessageHandler(dropMessage);
    // A few bytes of header can claim a huge picture; clearing 100 MiB for
    // each such input would spend the run in the page allocator. 8 MiB still
    // decodes pictures of two million pixels, far beyond the 256 x 256 used.
    QImageReader::setAllocationLimit(8);
    // One file per process, rewritten for every input, in memory-backed storage.
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    scratchPath = std::string(dir) + "/fernwick-fuzz-texture-" + std::to_string(getpid());
    std::atexit([] { unlink(scratchPath.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!writeScratch(data, size)) {
        std::fprintf(stderr, "cannot write %s\n", scratchPath.c_str());
        std::abort();
    }
    const fernwick::readerchecks::Outcome outcome = fernwick::readerchecks::checkTextureFile(scratchPath);
    if (!outcome.fault.empty()) {
        std::fprintf(stderr, "texture loader fault: %s\n", outcome.fault.c_str());
        std::abort();
    }
    return 0;
}
