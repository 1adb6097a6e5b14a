#include "geometry/PartChunks.h"

#include <algorithm>
#include <cstdint>

namespace fernwick {

namespace {

template <typename T>
void copyRows(const std::vector<T>& from, size_t perVertex, size_t first, size_t count, std::vector<T>& to) {
    if (from.empty()) return;
    to.assign(from.begin() + first * perVertex, from.begin() + (first + count) * perVertex);
}

// Triangles [t0, t1) over vertices [v0, v1) as a part of their own.
ExportPart piece(const ExportPart& part, size_t t0, size_t t1, size_t v0, size_t v1) {
    ExportPart p;
    copyRows(part.positions, 3, v0, v1 - v0, p.positions);
    copyRows(part.normals, 3, v0, v1 - v0, p.normals);
    copyRows(part.texCoords, 2, v0, v1 - v0, p.texCoords);
    copyRows(part.colors, 4, v0, v1 - v0, p.colors);
    copyRows(part.wind, 3, v0, v1 - v0, p.wind);
    p.indices.reserve(3 * (t1 - t0));
    for (size_t i = 3 * t0; i < 3 * t1; ++i) p.indices.push_back(part.indices[i] - uint32_t(v0));
    std::copy(part.color, part.color + 4, p.color);
    p.flatNormals = part.flatNormals;
    p.lean = part.lean;
    return p;
}

std::vector<ExportPart>& whole(ExportPart part, std::vector<ExportPart>& pieces) {
    pieces.clear();
    pieces.push_back(std::move(part));
    return pieces;
}

}  // namespace

std::vector<ExportPart> splitPart(ExportPart part, size_t maxVertices) {
    std::vector<ExportPart> pieces;
    const size_t triangles = part.triangleCount();
    if (part.vertexCount() <= maxVertices || maxVertices == 0) return whole(std::move(part), pieces);
    // after[t]: the least vertex the triangles from t on use.
    std::vector<uint32_t> after(triangles + 1, UINT32_MAX);
    for (size_t t = triangles; t-- > 0;) {
        const uint32_t* v = &part.indices[3 * t];
        after[t] = std::min({after[t + 1], v[0], v[1], v[2]});
    }
    size_t t0 = 0, v0 = 0, cut = 0, cutEnd = 0;  // the last clean cut seen, and its vertex end
    uint32_t most = 0;
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t* v = &part.indices[3 * t];
        most = std::max({most, v[0], v[1], v[2]});
        if (size_t(most) + 1 - v0 > maxVertices) {
            // No clean cut within reach: whole, then.
            if (cut == t0) return whole(std::move(part), pieces);
            pieces.push_back(piece(part, t0, cut, v0, cutEnd));
            t0 = cut;
            v0 = cutEnd;
            if (size_t(most) + 1 - v0 > maxVertices) return whole(std::move(part), pieces);
        }
        if (most < after[t + 1]) {
            cut = t + 1;
            cutEnd = size_t(most) + 1;
        }
    }
    pieces.push_back(piece(part, t0, triangles, v0, part.vertexCount()));
    return pieces;
}

}  // namespace fernwick
