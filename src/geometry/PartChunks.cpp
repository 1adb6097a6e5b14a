/*
 * Splits a part into runs of whole triangles and their vertices, with indices counted from each
 * run's first vertex. A backward pass finds the least vertex still needed from each triangle on, a
 * forward pass cuts as late as the limit allows, and the pieces are then copied out in order. No
 * piece is handed over until all cuts are known, since the part may yet have to go whole.
 */
#include "geometry/PartChunks.h"

#include <algorithm>
#include <cstdint>

namespace fernwick {

namespace {

template <typename T>
void copyRows(const std::vector<T>& from, size_t perVertex, size_t first, size_t count, std::vector<T>& to) {
    // An attribute the part lacks stays empty in the piece.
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
    // No index falls below v0, since cuts lie where later triangles use only later vertices.
    for (size_t i = 3 * t0; i < 3 * t1; ++i) p.indices.push_back(part.indices[i] - uint32_t(v0));
    std::copy(part.color, part.color + 4, p.color);
    p.flatNormals = part.flatNormals;
    p.lean = part.lean;
    return p;
}

}  // namespace

void forEachPiece(ExportPart part, size_t maxVertices, const std::function<void(ExportPart)>& take) {
    struct Cut {
        size_t triangle, vertex;
    };
    std::vector<Cut> cuts;  // where each piece after the first starts
    const size_t triangles = part.triangleCount();
    if (maxVertices > 0 && part.vertexCount() > maxVertices) {
        // after[t]: the least vertex the triangles from t on use.
        std::vector<uint32_t> after(triangles + 1, UINT32_MAX);
        for (size_t t = triangles; t-- > 0;) {
            const uint32_t* v = &part.indices[3 * t];
            after[t] = std::min({after[t + 1], v[0], v[1], v[2]});
        }
        Cut start = {0, 0}, clean = {0, 0};  // this piece's start, the last clean cut seen
        uint32_t most = 0;
        // Three separate squares of 4 vertices with maxVertices 10: vertex 10 in the fifth
        // triangle would make 11, so the cut goes back to triangle 4, vertex 8, giving pieces of 8
        // and 4 vertices.
        for (size_t t = 0; t < triangles; ++t) {
            const uint32_t* v = &part.indices[3 * t];
            most = std::max({most, v[0], v[1], v[2]});
            if (size_t(most) + 1 - start.vertex > maxVertices) {
                // No clean cut within reach: whole, then.
                if (clean.triangle == start.triangle || size_t(most) + 1 - clean.vertex > maxVertices) {
                    cuts.clear();
                    break;
                }
                cuts.push_back(clean);
                start = clean;
            }
            if (most < after[t + 1]) clean = {t + 1, size_t(most) + 1};
        }
    }
    if (cuts.empty()) {
        take(std::move(part));
        return;
    }
    cuts.push_back({triangles, part.vertexCount()});
    Cut from = {0, 0};
    for (const Cut& to : cuts) {
        take(piece(part, from.triangle, to.triangle, from.vertex, to.vertex));
        from = to;
    }
}

}  // namespace fernwick
