#pragma once

#include <cstddef>
#include <cstdint>

#include "geometry/ExportMesh.h"

namespace fernwick {

// What a frame appends to each part (bark, then leaf).
struct ExportSizes {
    size_t vertices[2] = {0, 0};
    size_t indices[2] = {0, 0};  // at most: triangles of no area may be left out
};

// Where the export canvas's vertices and triangles go: the mesh's two
// parts, or (a sizing pass) only their counts. Indices run on across
// release(), so a canvas that lets each primitive go after measuring it
// still numbers its rings as the whole mesh would.
class ExportSink {
public:
    ExportSink(ExportMesh& mesh, ExportSizes* sizes) : parts_{&mesh.bark, &mesh.leaf}, sizes_(sizes) {}

    bool sizing() const { return sizes_ != nullptr; }
    ExportPart& part(int k) { return *parts_[k]; }
    ExportSizes* sizes() { return sizes_; }
    // The index the next vertex of part k gets.
    uint32_t next(int k) const {
        return static_cast<uint32_t>(sizes_ ? sizes_->vertices[k] : released_[k] + parts_[k]->vertexCount());
    }
    // Where part k's arrays start in that numbering.
    size_t first(int k) const { return released_[k]; }
    // A vertex whose normal is unit length and position in file units.
    uint32_t vertex(int k, const float* position, const float* normal, float s, float t, const float* color,
                    const float* wind) {
        const uint32_t index = next(k);
        if (sizes_) {
            ++sizes_->vertices[k];
            return index;
        }
        ExportPart& p = *parts_[k];
        p.positions.insert(p.positions.end(), position, position + 3);
        p.normals.insert(p.normals.end(), normal, normal + 3);
        p.texCoords.push_back(s);
        p.texCoords.push_back(t);
        p.colors.insert(p.colors.end(), color, color + 4);
        if (wind) p.wind.insert(p.wind.end(), wind, wind + 3);
        return index;
    }
    void triangle(int k, uint32_t a, uint32_t b, uint32_t c) {
        if (sizes_) {
            sizes_->indices[k] += 3;
            return;
        }
        const uint32_t v[3] = {a, b, c};
        parts_[k]->indices.insert(parts_[k]->indices.end(), v, v + 3);
    }
    // Empties both parts, numbering on from where they ended.
    void release() {
        for (int k = 0; k < 2; ++k) {
            released_[k] += parts_[k]->vertexCount();
            parts_[k]->clear();
        }
    }

private:
    ExportPart* parts_[2];
    ExportSizes* sizes_;
    size_t released_[2] = {0, 0};
};

// Whether a triangle has an area to float precision: importers make stray
// lines of those without, or with their corners in one line.
inline bool hasArea(const float* p0, const float* p1, const float* p2) {
    double e1[3], e2[3];
    for (int k = 0; k < 3; ++k) {
        e1[k] = double(p1[k]) - p0[k];
        e2[k] = double(p2[k]) - p0[k];
    }
    const double c[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const double area2 = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
    const double scale2 =
        (e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2]) * (e2[0] * e2[0] + e2[1] * e2[1] + e2[2] * e2[2]);
    return area2 > 1e-12 * scale2;
}

}  // namespace fernwick
