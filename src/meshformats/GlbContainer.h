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

// A .glb's bytes before its binary data: the header, the JSON chunk (json
// already padded to a multiple of 4) and, when withBin, the BIN chunk's
// header for binBytes of data.
std::string glbHead(const std::string& json, bool withBin, uint64_t binBytes);

}  // namespace fernwick
