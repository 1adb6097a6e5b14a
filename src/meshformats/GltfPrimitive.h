#pragma once

#include <nlohmann/json.hpp>

#include "meshformats/ExportScene.h"
#include "meshformats/GltfBuffers.h"

namespace fernwick {

// glTF's colours are linear; the tints are 8-bit sRGB (divided by 255).
double linearFromSrgb(double c);

// The two samplers of a tree's textures, both mipmapped so leaves do not
// shimmer at a distance: 0 repeats the image (bark), 1 clamps it at its
// edges (leaves, whose lower levels draw one triangle round the leaf).
nlohmann::json treeSamplers();

// The quantisation grid of a mesh: one uniform step over the box of all its
// levels, so the dequantising node transform needs no uneven scale.
struct QuantGrid {
    double origin[3] = {0, 0, 0};
    double step = 1.0;
};
QuantGrid quantGridOf(const SceneMesh& mesh);

// A part as a glTF primitive, its streams added to buffers after putting it
// in vertex cache and fetch order: floats without a grid; with one,
// positions as 16-bit grid steps, normals as bytes and texture coordinates
// within 0..1 as 16-bit fractions (KHR_mesh_quantization). Varying colours
// become COLOR_0, made linear; wind data _FERNWICK_WIND.
nlohmann::json encodePrimitive(GltfBuffers& buffers, const ExportPart& part, int material, const QuantGrid* grid);

}  // namespace fernwick
