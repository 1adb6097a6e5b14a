#pragma once

#include <cstddef>
#include <string>

namespace fernwick {

// Whether path names a mesh an export writes (.glb, .gltf, .obj), which
// carries the design that made it.
bool isMeshFile(const std::string& path);

// The most of a mesh read to find its design: the JSON of a glTF file, the
// comment block of an OBJ. The geometry after them is never read.
constexpr std::size_t kMaxMeshDesignBytes = 64u << 20;

// The .tree text kept in an exported mesh: the asset's extras of a glTF
// file, the comment block at the top of an OBJ. Only regular files and
// pipes are read, and only as far as the design can reach. False with the
// reason in error when the file cannot be read or holds no design.
bool readMeshDesign(const std::string& path, std::string& designText, std::string& error);

// readMeshDesign on an open descriptor: a glTF file (a GLB or its JSON, told
// apart by the first bytes) or an OBJ.
enum class MeshKind { Gltf, Obj };
bool readMeshDesign(int fd, MeshKind kind, std::string& designText, std::string& error);

// What a stream of unknown kind (standard input) holds: read from fd, at
// most as far as a design can reach. A GLB or glTF JSON is recognised by
// its start and its design returned with isMesh set; anything else is
// returned whole (up to one byte past maxTextBytes) as the text of a design.
// False with the reason in error when it cannot be read or is a mesh
// without a design.
bool readDesignStream(int fd, std::size_t maxTextBytes, std::string& text, bool& isMesh, std::string& error);

}  // namespace fernwick
