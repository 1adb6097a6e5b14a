#pragma once

#include <tiny_gltf.h>

#include <string>
#include <vector>

namespace fernwick {

// One primitive of a loaded file as floats, whatever its encoding
// (floats, normalised or quantised integers, meshopt-compressed views),
// positions in the coordinates of the scene (node transforms applied).
struct ReadPrimitive {
    std::string node;      // the name of the node that draws it
    std::string material;  // the material's name
    std::vector<float> positions, normals, texCoords, colors, wind;
    std::vector<uint32_t> indices;
    size_t triangleCount() const { return indices.size() / 3; }
};

// Loads a .glb or .gltf through tinygltf, decoding EXT_meshopt_compression
// views with meshoptimizer's decoder first. False with the reason in error.
bool loadGltf(const std::string& path, tinygltf::Model& model, std::string& error);

// Every primitive of the default scene, node by node in document order, as
// a client without MSFT_lod draws it (level 0) or one with it at the given
// level (each node with lower levels replaced by its level-th).
std::vector<ReadPrimitive> readPrimitives(const tinygltf::Model& model, int level = 0);

}  // namespace fernwick
