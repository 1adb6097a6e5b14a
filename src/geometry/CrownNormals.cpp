/*
 * Shades a crown of leaves as one body by mixing each leaf normal with the outward direction of an
 * ellipsoid fitted to the leaves' bounding box. The constructor finds the box's centre and
 * proportions, which outward() turns into a direction at any point. bend() uses that to change the
 * normals, then doubles the index list with reversed triangles. Leaves are told apart only by
 * which vertices their triangles share, so bending relies on separate leaves sharing none.
 */
#include "geometry/CrownNormals.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace fernwick {

namespace {

// Returns false for a zero or NaN length and then leaves v untouched, so the caller must supply a
// direction of its own.
bool normalise(float* v) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(length > 0)) return false;
    for (int k = 0; k < 3; ++k) v[k] /= length;
    return true;
}

// Follows parents to the vertex that stands for the group, halving the path on the way so that
// later lookups are short.
size_t root(std::vector<uint32_t>& parent, size_t v) {
    while (parent[v] != v) v = parent[v] = parent[parent[v]];
    return v;
}

// Each vertex's leaf: the vertices its triangles join.
std::vector<uint32_t> leafOf(const ExportPart& part) {
    std::vector<uint32_t> parent(part.vertexCount());
    std::iota(parent.begin(), parent.end(), 0u);
    for (size_t t = 0; t + 3 <= part.indices.size(); t += 3) {
        const size_t a = root(parent, part.indices[t]);
        for (int k = 1; k < 3; ++k) parent[root(parent, part.indices[t + k])] = uint32_t(a);
    }
    // Afterwards every entry names its root directly, so leaf[v] == v holds for exactly one vertex
    // of each leaf.
    for (size_t v = 0; v < parent.size(); ++v) parent[v] = uint32_t(root(parent, v));
    return parent;
}

}  // namespace

CrownNormals::CrownNormals(const ExportPart& leaves) {
    const size_t n = leaves.vertexCount();
    if (n == 0) return;
    float low[3], high[3];
    for (int k = 0; k < 3; ++k) low[k] = high[k] = leaves.positions[k];
    for (size_t i = 1; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], leaves.positions[3 * i + k]);
            high[k] = std::max(high[k], leaves.positions[3 * i + k]);
        }
    }
    const float longest = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
    for (int k = 0; k < 3; ++k) {
        centre_[k] = 0.5f * (low[k] + high[k]);
        const float half = 0.5f * (high[k] - low[k]);
        // Once one axis is flat the flag stays set for the axes after it. With a longest side of
        // 10, a side must exceed 0.02 to count as depth; a single point gives 0 > 0 and is flat
        // too.
        flat_ = flat_ || !(half > 1e-3f * longest);
        inverseSquares_[k] = flat_ ? 1.0f : 1.0f / (half * half);
    }
}

void CrownNormals::outward(const float* point, float* out) const {
    // This is the ellipsoid's gradient without its factor of 2. With half-sides 1 and 4, the
    // offset (1, 4) becomes (1, 0.25), which points mostly sideways.
    for (int k = 0; k < 3; ++k) out[k] = (point[k] - centre_[k]) * inverseSquares_[k];
    if (!normalise(out)) {
        out[0] = out[2] = 0.0f;
        out[1] = 1.0f;
    }
}

void CrownNormals::bend(ExportPart& leaves) const {
    const size_t n = leaves.vertexCount();
    if (n == 0 || leaves.normals.size() != 3 * n || leaves.backToBack) return;
    if (!flat_) {
        bendNormals(leaves);
        // Bent normals are no longer what a client would compute: they are written.
        leaves.flatNormals = false;
    }
    // Flat crowns get the reversed triangles too. The old count is taken before the resize because
    // it marks where the copies begin.
    const size_t corners = leaves.indices.size();
    leaves.indices.resize(2 * corners);
    for (size_t t = 0; t + 3 <= corners; t += 3) {
        leaves.indices[corners + t] = leaves.indices[t];
        leaves.indices[corners + t + 1] = leaves.indices[t + 2];
        leaves.indices[corners + t + 2] = leaves.indices[t + 1];
    }
    leaves.backToBack = true;
}

void CrownNormals::bendNormals(ExportPart& leaves) const {
    const size_t n = leaves.vertexCount();
    // Whether each leaf faces inward, judged at its centre.
    const std::vector<uint32_t> leaf = leafOf(leaves);
    std::vector<float> sums(4 * n, 0.0f);
    for (size_t v = 0; v < n; ++v) {
        float* s = &sums[4 * leaf[v]];
        for (int k = 0; k < 3; ++k) s[k] += leaves.positions[3 * v + k];
        s[3] += 1.0f;
    }
    std::vector<char> inward(n, 0);
    for (size_t v = 0; v < n; ++v) {
        if (leaf[v] != v) continue;
        const float centre[3] = {sums[4 * v] / sums[4 * v + 3], sums[4 * v + 1] / sums[4 * v + 3],
                                 sums[4 * v + 2] / sums[4 * v + 3]};
        float out[3];
        outward(centre, out);
        // One vertex's normal speaks for the whole leaf, which suits flat leaves; a single verdict
        // per leaf keeps its corners from being turned different ways.
        const float* own = &leaves.normals[3 * v];
        inward[v] = own[0] * out[0] + own[1] * out[1] + own[2] * out[2] < 0.0f;
    }
    for (size_t v = 0; v < n; ++v) {
        float* normal = &leaves.normals[3 * v];
        const float side = inward[leaf[v]] ? -1.0f : 1.0f;
        float out[3];
        outward(&leaves.positions[3 * v], out);
        for (int k = 0; k < 3; ++k) normal[k] = kLeafShare * side * normal[k] + (1.0f - kLeafShare) * out[k];
        if (!normalise(normal)) std::copy(out, out + 3, normal);
    }
}

}  // namespace fernwick
