#pragma once

#include <string>

namespace fernwick {

// Whether path names a mesh an export writes (.glb, .gltf, .obj), which
// carries the design that made it.
bool isMeshFile(const std::string& path);

// The .tree text kept in an exported mesh: the asset's extras of a glTF
// file, the comment block at the top of an OBJ. False with the reason in
// error when the file cannot be read or holds no design.
bool readMeshDesign(const std::string& path, std::string& designText, std::string& error);

}  // namespace fernwick
