#pragma once

#include <cstdint>
#include <string>

namespace fernwick {

// glTF's numeric codes, as its JSON names buffer targets, component types
// and primitive modes.
namespace gltfcode {
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;
constexpr int kByte = 5120;
constexpr int kUnsignedShort = 5123;
constexpr int kUnsignedInt = 5125;
constexpr int kFloat = 5126;
constexpr int kTriangles = 4;
}  // namespace gltfcode

// The framing of a .glb: a header (magic, version, total length), then
// chunks, each a header (length, type) and its data.
namespace glbframe {
constexpr uint32_t kVersion = 2;
constexpr uint64_t kHeaderBytes = 12;
constexpr uint64_t kChunkHeaderBytes = 8;
constexpr uint32_t kJsonChunk = 0x4E4F534A;  // "JSON" read as a little-endian word
constexpr uint32_t kBinChunk = 0x004E4942;   // "BIN" and a NUL
// What precedes the binary data besides the JSON text itself.
constexpr uint64_t kFramingBytes = kHeaderBytes + 2 * kChunkHeaderBytes;
}  // namespace glbframe

// A .glb's bytes before its binary data: the header, the JSON chunk (json
// already padded to a multiple of 4) and, when withBin, the BIN chunk's
// header for binBytes of data.
std::string glbHead(const std::string& json, bool withBin, uint64_t binBytes);

}  // namespace fernwick
