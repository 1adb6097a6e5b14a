#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace fernwick {

// The triangles of one material as plain arrays, ready for a file writer.
// Colours are the 8-bit sRGB tints the generator set, divided by 255; the
// writers convert them to what their format defines.
struct ExportPart {
    std::vector<float> positions;  // x, y, z in scene units, +y up
    std::vector<float> normals;    // unit length
    std::vector<float> texCoords;  // s, t as GL reads them: t = 0 is the image's top row
    std::vector<float> colors;     // r, g, b, a per vertex; empty when constant (see color)
    std::vector<float> wind;       // Gravelius order, Weibull order, distance along the branch; or empty
    std::vector<uint32_t> indices;
    float color[4] = {1, 1, 1, 1};  // the part's one colour when colors is empty
    // Every vertex's normal is the one of the flat polygon it belongs to,
    // wound to face it (lean leaves): a file may leave normals out, since
    // glTF clients then compute exactly these.
    bool flatNormals = false;
    // Built by the lean tessellation: a file may cut it into pieces (the
    // exact one is written whole, as the window draws it).
    bool lean = false;
    // The second half of indices is the first reversed: each side of a leaf
    // drawn by its own triangle, its material culling back faces.
    bool backToBack = false;

    size_t vertexCount() const { return positions.size() / 3; }
    size_t triangleCount() const { return indices.size() / 3; }
    bool empty() const { return indices.empty(); }
    // Empties every array, keeping its storage.
    void clear() {
        positions.clear();
        normals.clear();
        texCoords.clear();
        colors.clear();
        wind.clear();
        indices.clear();
    }
    // Keeps one colour for the part instead of one per vertex when they are all equal.
    void shareConstantColor() {
        if (colors.empty()) return;
        for (size_t i = 4; i < colors.size(); i += 4) {
            if (std::memcmp(&colors[i], colors.data(), 4 * sizeof(float)) != 0) return;
        }
        std::memcpy(color, colors.data(), sizeof color);
        colors.clear();
    }
    // The colour of vertex i, whichever way the part keeps them.
    const float* colorOf(size_t i) const { return colors.empty() ? color : &colors[4 * i]; }
    bool operator==(const ExportPart& o) const {
        return positions == o.positions && normals == o.normals && texCoords == o.texCoords &&
               colors == o.colors && wind == o.wind && indices == o.indices && backToBack == o.backToBack &&
               std::memcmp(color, o.color, sizeof color) == 0 && flatNormals == o.flatNormals &&
               lean == o.lean;
    }
    bool operator!=(const ExportPart& o) const { return !(*this == o); }
};

// A frame's tree as exporters want it: bark and leaves apart, no outlines.
struct ExportMesh {
    ExportPart bark;
    ExportPart leaf;
    bool truncated = false;  // the frame hit the primitive budget

    size_t triangleCount() const { return bark.triangleCount() + leaf.triangleCount(); }
    size_t vertexCount() const { return bark.vertexCount() + leaf.vertexCount(); }
};

}  // namespace fernwick
