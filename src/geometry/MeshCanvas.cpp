#include "geometry/MeshCanvas.h"

#include <cmath>
#include <cstring>

namespace fernwick {

int64_t TreeMesh::triangleCount() const {
    int64_t n = 0;
    for (const MeshRun& r : runs) {
        if (r.primitive == MeshPrimitive::Triangles) n += r.indexCount / 3;
    }
    return n;
}

int64_t TreeMesh::lineCount() const {
    int64_t n = 0;
    for (const MeshRun& r : runs) {
        if (r.primitive == MeshPrimitive::Lines) n += r.indexCount / 2;
    }
    return n;
}

void MeshCanvas::Frame::set(const Mat4& m) {
    std::memcpy(a, m.m, 3 * sizeof(float));
    std::memcpy(a + 3, m.m + 4, 3 * sizeof(float));
    std::memcpy(a + 6, m.m + 8, 3 * sizeof(float));
    std::memcpy(a + 9, m.m + 12, 3 * sizeof(float));
    const float* c0 = a;
    const float* c1 = a + 3;
    const float* c2 = a + 6;
    auto cross = [](const float* u, const float* v, float* w) {
        w[0] = u[1] * v[2] - u[2] * v[1];
        w[1] = u[2] * v[0] - u[0] * v[2];
        w[2] = u[0] * v[1] - u[1] * v[0];
    };
    cross(c1, c2, cof);
    cross(c2, c0, cof + 3);
    cross(c0, c1, cof + 6);
}

void MeshCanvas::Frame::point(const float* p, float* out) const {
    for (int k = 0; k < 3; ++k) out[k] = a[k] * p[0] + a[3 + k] * p[1] + a[6 + k] * p[2] + a[9 + k];
}

void MeshCanvas::Frame::normal(const float* n, float* out) const {
    for (int k = 0; k < 3; ++k) out[k] = cof[k] * n[0] + cof[3 + k] * n[1] + cof[6 + k] * n[2];
}

MeshCanvas::MeshCanvas()
    // GL's initial current values; the view leaves the leaf texture bound.
    : color_{1, 1, 1, 1}, texture_(TextureSlot::Leaf), normal_{0, 0, 1}, texCoord_{0, 0} {
    lineFrame_.set(Mat4::identity());
}

void MeshCanvas::setColor(float r, float g, float b, float a) {
    color_[0] = r;
    color_[1] = g;
    color_[2] = b;
    color_[3] = a;
}

void MeshCanvas::bindTexture(TextureSlot texture) { texture_ = texture; }

void MeshCanvas::useRun(MeshPrimitive primitive) {
    if (!mesh_.runs.empty()) {
        const MeshRun& last = mesh_.runs.back();
        // Outlines are drawn untextured, so the bound texture does not split them.
        if (last.primitive == primitive && (primitive == MeshPrimitive::Lines || last.texture == texture_) &&
            std::memcmp(last.color, color_, sizeof(color_)) == 0) {
            return;
        }
        if (last.indexCount == 0) mesh_.runs.pop_back();
    }
    MeshRun run;
    run.primitive = primitive;
    run.texture = texture_;
    std::memcpy(run.color, color_, sizeof(color_));
    run.firstIndex = static_cast<uint32_t>(mesh_.indices.size());
    run.indexCount = 0;
    mesh_.runs.push_back(run);
}

void MeshCanvas::appendTransformed(const Frame& f, const std::vector<QuadricVertex>& local) {
    MeshVertex* out = mesh_.vertices.grow(local.size());
    for (const QuadricVertex& v : local) {
        f.point(v.position, out->position);
        f.normal(v.normal, out->normal);
        out->texCoord[0] = v.texCoord[0];
        out->texCoord[1] = v.texCoord[1];
        ++out;
    }
}

const std::vector<uint32_t>& MeshCanvas::cylinderIndices(int slices, int stacks) {
    for (const IndexTemplate& t : indexTemplates_) {
        if (t.slices == slices && t.stacks == stacks) return t.indices;
    }
    indexTemplates_.push_back(IndexTemplate{slices, stacks, {}});
    GluTessellation::cylinderTriangles(slices, stacks, 0, indexTemplates_.back().indices);
    return indexTemplates_.back().indices;
}

void MeshCanvas::appendIndices(const std::vector<uint32_t>& local, uint32_t base) {
    uint32_t* out = mesh_.indices.grow(local.size());
    for (uint32_t i : local) *out++ = i + base;
    mesh_.runs.back().indexCount += static_cast<uint32_t>(local.size());
}

void MeshCanvas::cylinder(const Mat4& modelview, double baseRadius, double topRadius, double height,
                          int slices, int stacks) {
    if (slices < 1 || stacks < 1) return;
    useRun(MeshPrimitive::Triangles);
    Frame f;
    f.set(modelview);

    // The tessellation's values, placed on the fly: each slice's direction
    // and normal are transformed once and shared by all rings.
    const std::vector<double>& sines = tessellation_.sines(slices);
    const std::vector<double>& cosines = tessellation_.cosines(slices);
    const double nz = GluTessellation::cylinderNormalZ(baseRadius, topRadius, height);
    const float scale = static_cast<float>(1.0 / std::sqrt(1.0 + nz * nz));
    const float fnz = static_cast<float>(nz);
    slice_.resize(slices + 1);
    for (int i = 0; i <= slices; ++i) {
        const float sn = static_cast<float>(sines[i]);
        const float cs = static_cast<float>(cosines[i]);
        Slice& sl = slice_[i];
        for (int k = 0; k < 3; ++k) {
            sl.direction[k] = f.a[k] * sn + f.a[3 + k] * cs;
            sl.normal[k] = (f.cof[k] * sn + f.cof[3 + k] * cs + f.cof[6 + k] * fnz) * scale;
        }
        sl.s = static_cast<float>(1.0 - static_cast<double>(i) / slices);
    }

    const uint32_t first = static_cast<uint32_t>(mesh_.vertices.size());
    MeshVertex* out = mesh_.vertices.grow(GluTessellation::cylinderVertexCount(slices, stacks));
    for (int j = 0; j <= stacks; ++j) {
        const double t = static_cast<double>(j) / stacks;
        const float r = static_cast<float>(baseRadius + (topRadius - baseRadius) * t);
        const float z = static_cast<float>(height * t);
        const float ft = static_cast<float>(t);
        const float w[3] = {f.a[6] * z + f.a[9], f.a[7] * z + f.a[10], f.a[8] * z + f.a[11]};
        for (int i = 0; i <= slices; ++i, ++out) {
            const Slice& sl = slice_[i];
            out->position[0] = r * sl.direction[0] + w[0];
            out->position[1] = r * sl.direction[1] + w[1];
            out->position[2] = r * sl.direction[2] + w[2];
            out->normal[0] = sl.normal[0];
            out->normal[1] = sl.normal[1];
            out->normal[2] = sl.normal[2];
            out->texCoord[0] = sl.s;
            out->texCoord[1] = ft;
        }
    }
    appendIndices(cylinderIndices(slices, stacks), first);

    const QuadricVertex last = GluTessellation::cylinderLastVertex(baseRadius, topRadius, height);
    std::memcpy(normal_, last.normal, sizeof(normal_));
    std::memcpy(texCoord_, last.texCoord, sizeof(texCoord_));
}

void MeshCanvas::disk(const Mat4& modelview, double innerRadius, double outerRadius, int slices, int loops) {
    if (slices < 1 || loops < 1) return;
    useRun(MeshPrimitive::Triangles);
    Frame f;
    f.set(modelview);
    tessellation_.diskVertices(innerRadius, outerRadius, slices, loops, scratch_);
    const uint32_t first = static_cast<uint32_t>(mesh_.vertices.size());
    appendTransformed(f, scratch_);
    diskIndices_.clear();
    GluTessellation::diskTriangles(innerRadius, slices, loops, 0, diskIndices_);
    appendIndices(diskIndices_, first);
    const QuadricVertex last = GluTessellation::diskLastVertex();
    std::memcpy(normal_, last.normal, sizeof(normal_));
    std::memcpy(texCoord_, last.texCoord, sizeof(texCoord_));
}

void MeshCanvas::beginLineLoop(const Mat4& modelview) {
    lineFrame_.set(modelview);
    lineFirst_ = static_cast<uint32_t>(mesh_.vertices.size());
    inLineLoop_ = true;
}

void MeshCanvas::lineVertex(double x, double y, double z) {
    if (!inLineLoop_) return;
    const float p[3] = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    MeshVertex& v = *mesh_.vertices.grow(1);
    lineFrame_.point(p, v.position);
    lineFrame_.normal(normal_, v.normal);
    v.texCoord[0] = texCoord_[0];
    v.texCoord[1] = texCoord_[1];
}

void MeshCanvas::endLineLoop() {
    if (!inLineLoop_) return;
    inLineLoop_ = false;
    const uint32_t end = static_cast<uint32_t>(mesh_.vertices.size());
    const uint32_t n = end - lineFirst_;
    if (n < 2) {
        // GL draws nothing for a loop of fewer than two vertices.
        mesh_.vertices.resize(lineFirst_);
        return;
    }
    useRun(MeshPrimitive::Lines);
    // A loop of n vertices is n segments, the last closing it; two vertices
    // give the same segment twice, as GL draws it.
    for (uint32_t i = 0; i < n; ++i) {
        mesh_.indices.push_back(lineFirst_ + i);
        mesh_.indices.push_back(lineFirst_ + (i + 1) % n);
    }
    mesh_.runs.back().indexCount += 2 * n;
}

}  // namespace fernwick
