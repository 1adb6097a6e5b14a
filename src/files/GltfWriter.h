#pragma once

#include <string>

#include "files/MeshExport.h"

namespace fernwick {

// glTF 2.0 of an exported tree: one node, one mesh with a primitive per
// non-empty part (POSITION, NORMAL, TEXCOORD_0, COLOR_0, indices), both
// texture images embedded as PNG. Leaves are alpha-masked, bark opaque;
// both double-sided, as the view lights both faces and culls none.
// binary: a .glb; otherwise .gltf JSON with the buffer as a data URI.
bool gltfBytes(const ExportMesh& mesh, const std::string& barkPng, const std::string& leafPng, bool binary,
               std::string& bytes, std::string* error);

// gltfBytes with the model's texture buffers encoded.
bool gltfDocument(const ExportMesh& mesh, const TreeModel& model, bool binary, std::string& bytes,
                  std::string* error);

// Encodes the model's texture buffers and writes the document to path.
// False with the reason in *error (when given); an old file stays intact.
bool writeGltfFile(const std::string& path, const ExportMesh& mesh, const TreeModel& model, bool binary,
                   std::string* error);

// The mask cutoff of the leaf material: the leaf colour's alpha (200/255)
// times an opaque texel stays above it, a transparent texel falls below.
constexpr double kLeafAlphaCutoff = 0.5;

}  // namespace fernwick
