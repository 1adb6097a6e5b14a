#pragma once

#include <string>
#include <vector>

namespace fernwick {

// The files beside it that a mesh at path names as it is now, as paths in
// its folder: what a new set written over it may replace. None when there
// is no such file or it cannot be read.
// A .gltf's buffer and image URIs (data: URIs name no file).
std::vector<std::string> gltfNeighbours(const std::string& path);
// An OBJ's material libraries and the images those name.
std::vector<std::string> objNeighbours(const std::string& path);

}  // namespace fernwick
