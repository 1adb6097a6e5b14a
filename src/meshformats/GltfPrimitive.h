#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "meshformats/ExportScene.h"
#include "meshformats/GltfBuffers.h"

namespace fernwick {

// glTF's colours are linear; the tints are 8-bit sRGB (divided by 255).
double linearFromSrgb(double c);

// A material as glTF has it, its image the given texture (-1: none): both
// sides lit, as the view lights both faces and culls none; masked ones
// alpha-tested. The one place every writer's materials come from. A
// texCoordScale other than 1 is the KHR_texture_transform its quantised
// texture coordinates are read through (see texCoordScale).
nlohmann::json materialJson(const SceneMaterial& material, int texture, double texCoordScale = 1.0);

// What a primitive's texture coordinates are multiplied by when read: an
// image in a compressed file has them as whole steps of 1/1024 (integers
// reach past 0..1, as repeating bark and a leaf's triangle round its
// picture do, where fractions of the range would not), read through the
// material's texture transform; 1 otherwise.
double texCoordScale(const SceneMaterial& material, bool compress);

// Sets node's matrix (column-major), unless it is the identity.
void setMatrix(nlohmann::json& node, const double* matrix);

// A chain of levels as MSFT_lod has it: appends to nodes one node NAME_LODk
// per level (mesh -1: an empty one, which draws nothing at that distance),
// each with childMatrix (may be null) and, where it has a mesh, the given
// extensions. LOD0 names the others in MSFT_lod with each level's screen
// coverage. Only LOD0's index, returned, belongs in the parent's children:
// a client without the extension draws it alone, one with it puts a lower
// level in its place.
int addLodNodes(nlohmann::json& nodes, const std::string& name, const std::vector<int>& meshes,
                const std::vector<double>& coverage, const double* childMatrix, const nlohmann::json& extensions);

// RGBA colours from 0 to 1, sRGB, as linear normalised 16-bit values
// (alpha kept as it is), as COLOR_0 stores them.
std::vector<uint16_t> linearColors16(const std::vector<float>& rgba);

// The two samplers of a tree's textures, both mipmapped so leaves do not
// shimmer at a distance: 0 repeats the image (bark), 1 clamps it at its
// edges (leaves, whose lower levels draw one triangle round the leaf).
nlohmann::json treeSamplers();

// The quantisation grid of a mesh: one uniform step over the box of all its
// levels, so the dequantising node transform needs no uneven scale; 14 bits
// along the longest side (a millimetre on a 16 m tree), since every bit
// more costs about a bit a coordinate once compressed.
struct QuantGrid {
    double origin[3] = {0, 0, 0};
    double step = 1.0;
};
QuantGrid quantGridOf(const SceneMesh& mesh);

// A part as a glTF primitive, its streams added to buffers after putting it
// in vertex cache and fetch order: floats without a grid; with one,
// positions as grid steps, normals as octahedral bytes, texture
// coordinates divided by texCoordScale as signed 16-bit integers when it is not 1,
// else within 0..1 as 16-bit fractions (KHR_mesh_quantization). Varying
// colours become COLOR_0, made linear; wind data _FERNWICK_WIND. Taken by
// value: a part moved in is put in order where it is, without a copy.
nlohmann::json encodePrimitive(GltfBuffers& buffers, ExportPart part, int material, const QuantGrid* grid,
                               double texCoordScale = 1.0);

// The grid of a box of positions, as quantGridOf makes it.
QuantGrid quantGridOfBox(const double* low, const double* high);
// Widens low..high to hold the part's positions; any says whether they
// hold one yet. A part with no triangles is left out, as a scene leaves it.
void extendBox(const ExportPart& part, double* low, double* high, bool& any);

}  // namespace fernwick
