/*
 * Builds the leading bytes of a .glb as one string, in the order they stand in the file.
 */
#include "meshformats/GlbContainer.h"

namespace fernwick {

namespace {

void putWord(std::string& out, uint32_t v) {
    for (int k = 0; k < 4; ++k) out += static_cast<char>((v >> (8 * k)) & 0xff);
}

}  // namespace

std::string glbHead(const std::string& json, bool withBin, uint64_t binBytes) {
    std::string out = "glTF";
    putWord(out, glbframe::kVersion);
    const uint64_t binChunk = withBin ? glbframe::kChunkHeaderBytes + binBytes : 0;
    // The total counts both chunk headers: 100 bytes of JSON and 40 of binary data give 12 + 8 +
    // 100 + 8 + 40 = 168.
    putWord(out, static_cast<uint32_t>(glbframe::kHeaderBytes + glbframe::kChunkHeaderBytes + json.size() + binChunk));
    putWord(out, static_cast<uint32_t>(json.size()));
    putWord(out, glbframe::kJsonChunk);
    out += json;
    if (withBin) {
        putWord(out, static_cast<uint32_t>(binBytes));
        putWord(out, glbframe::kBinChunk);
    }
    return out;
}

}  // namespace fernwick
