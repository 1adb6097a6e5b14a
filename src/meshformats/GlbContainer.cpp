#include "meshformats/GlbContainer.h"

namespace fernwick {

namespace {

void putWord(std::string& out, uint32_t v) {
    for (int k = 0; k < 4; ++k) out += static_cast<char>((v >> (8 * k)) & 0xff);
}

}  // namespace

std::string glbHead(const std::string& json, bool withBin, uint64_t binBytes) {
    std::string out = "glTF";
    putWord(out, 2);
    putWord(out, static_cast<uint32_t>(12 + 8 + json.size() + (withBin ? 8 + binBytes : 0)));
    putWord(out, static_cast<uint32_t>(json.size()));
    putWord(out, 0x4E4F534A);  // "JSON"
    out += json;
    if (withBin) {
        putWord(out, static_cast<uint32_t>(binBytes));
        putWord(out, 0x004E4942);  // "BIN"
    }
    return out;
}

}  // namespace fernwick
