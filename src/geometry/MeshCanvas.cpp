#include "geometry/MeshCanvas.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "geometry/MeshStores.h"

namespace fernwick {

using namespace meshstores;

// A vertex is written as twelve floats in a row.
static_assert(sizeof(MeshVertex) == 12 * sizeof(float) && offsetof(MeshVertex, position) == 0 &&
                  offsetof(MeshVertex, color) == 8 * sizeof(float),
              "position, normal, texture coordinates, colour");
constexpr int kVertexFloats = 12;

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
    for (int c = 0; c < 4; ++c) {
        std::memcpy(a[c], m.m + 4 * c, 3 * sizeof(float));
        a[c][3] = 0;
    }
    auto cross = [](const float* u, const float* v, float* w) {
        w[0] = u[1] * v[2] - u[2] * v[1];
        w[1] = u[2] * v[0] - u[0] * v[2];
        w[2] = u[0] * v[1] - u[1] * v[0];
        w[3] = 0;
    };
    cross(a[1], a[2], cof[0]);
    cross(a[2], a[0], cof[1]);
    cross(a[0], a[1], cof[2]);
}

void MeshCanvas::Frame::point(const float* p, float* out) const {
    for (int k = 0; k < 3; ++k) out[k] = a[0][k] * p[0] + a[1][k] * p[1] + a[2][k] * p[2] + a[3][k];
}

void MeshCanvas::Frame::normal(const float* n, float* out) const {
    for (int k = 0; k < 3; ++k) out[k] = cof[0][k] * n[0] + cof[1][k] * n[1] + cof[2][k] * n[2];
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

void MeshCanvas::setTextureWindow(TextureSlot slot, const TextureWindow& window) {
    windows_[slot == TextureSlot::Bark ? 0 : 1] = window;
}

void MeshCanvas::continueFrom(const MeshCanvas& other) {
    setStackRule(other.stackRule_);
    screen_ = other.screen_;
    windows_[0] = other.windows_[0];
    windows_[1] = other.windows_[1];
    std::memcpy(color_, other.color_, sizeof color_);
    texture_ = other.texture_;
    std::memcpy(normal_, other.normal_, sizeof normal_);
    std::memcpy(texCoord_, other.texCoord_, sizeof texCoord_);
}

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
    const Quad a0 = load(f.a[0]), a1 = load(f.a[1]), a2 = load(f.a[2]), a3 = load(f.a[3]);
    const Quad c0 = load(f.cof[0]), c1 = load(f.cof[1]), c2 = load(f.cof[2]);
    const Quad color = load(color_);
    const TextureWindow& w = window();
    float* out = mesh_.vertices.grow(local.size())->position;
    for (const QuadricVertex& v : local) {
        const Quad p = add(add(add(mul(a0, splat(v.position[0])), mul(a1, splat(v.position[1]))),
                               mul(a2, splat(v.position[2]))),
                           a3);
        const Quad n =
            add(add(mul(c0, splat(v.normal[0])), mul(c1, splat(v.normal[1]))), mul(c2, splat(v.normal[2])));
        Quad lo, hi;
        packVertex(p, n, v.texCoord[0] * w.scale[0] + w.offset[0], v.texCoord[1] * w.scale[1] + w.offset[1], lo,
                   hi);
        store12(out, lo, hi, color);
        out += kVertexFloats;
    }
}

const std::vector<uint32_t>& MeshCanvas::cylinderIndices(int slices, int stacks, int apex) {
    for (const IndexTemplate& t : indexTemplates_) {
        if (t.slices == slices && t.stacks == stacks && t.apex == apex) return t.indices;
    }
    indexTemplates_.push_back(IndexTemplate{slices, stacks, apex, {}});
    std::vector<uint32_t>& out = indexTemplates_.back().indices;
    GluTessellation::cylinderTriangles(slices, stacks, 0, out);
    if (apex == kNoApex) return out;
    // GLU's quad of slice i and stack j is two triangles: the first has two
    // corners on ring j, the second two on ring j + 1.
    std::vector<uint32_t> kept;
    const size_t perStack = size_t(6) * slices;
    for (size_t k = 0; k < out.size(); k += 3) {
        const size_t stack = k / perStack;
        const bool second = (k % 6) != 0;
        if ((apex & kApexBase) && stack == 0 && !second) continue;
        if ((apex & kApexTop) && stack + 1 == size_t(stacks) && second) continue;
        kept.insert(kept.end(), out.begin() + k, out.begin() + k + 3);
    }
    out.swap(kept);
    return out;
}

const MeshCanvas::SliceTable& MeshCanvas::sliceTable(int slices) {
    if (static_cast<size_t>(slices) >= sliceTables_.size()) sliceTables_.resize(slices + 1);
    SliceTable& t = sliceTables_[slices];
    if (t.s.empty()) {
        const std::vector<double>& sines = tessellation_.sines(slices);
        const std::vector<double>& cosines = tessellation_.cosines(slices);
        for (int i = 0; i <= slices; ++i) {
            t.sin.push_back(static_cast<float>(sines[i]));
            t.cos.push_back(static_cast<float>(cosines[i]));
            t.s.push_back(static_cast<float>(1.0 - static_cast<double>(i) / slices));
        }
    }
    return t;
}

void MeshCanvas::appendIndices(const std::vector<uint32_t>& local, uint32_t base) {
    storeIndices(mesh_.indices.grow(local.size()), local.data(), local.size(), base);
    mesh_.runs.back().indexCount += static_cast<uint32_t>(local.size());
}

void MeshCanvas::cylinder(const Mat4& modelview, double baseRadius, double topRadius, double height,
                          int slices, int requestedStacks) {
    if (!GluTessellation::drawsCylinder(baseRadius, topRadius, height, slices, requestedStacks)) return;
    int stacks = stackRule_.stacks(baseRadius, topRadius, height, requestedStacks);
    Frame f;
    f.set(modelview);
    const double px = screen_.on ? screen_.radiusPixels(modelview, std::max(baseRadius, topRadius), height) : HUGE_VAL;
    if (px < ScreenDetail::kLineRadiusPixels) {
        // A cone's width on screen, on average along it.
        const double meanPx = px * 0.5 * (baseRadius + topRadius) / std::max(baseRadius, topRadius);
        if (meanPx >= ScreenDetail::kDropRadiusPixels) twig(f, height, meanPx);
    } else {
        // The radius on screen is taken once: this runs for every segment of a drag's frames.
        if (screen_.on) ScreenDetail::reduceAt(px, slices, stacks);
        tube(f, baseRadius, topRadius, height, slices, stacks, requestedStacks);
    }
    const QuadricVertex last = GluTessellation::cylinderLastVertex(baseRadius, topRadius, height);
    std::memcpy(normal_, last.normal, sizeof(normal_));
    std::memcpy(texCoord_, last.texCoord, sizeof(texCoord_));
}

void MeshCanvas::twig(const Frame& f, double height, double meanRadiusPixels) {
    const float base[3] = {0, 0, 0};
    const float top[3] = {0, 0, static_cast<float>(height)};
    float p0[3], p1[3];
    f.point(base, p0);
    f.point(top, p1);
    // The normal is the axis's perpendicular towards the eye: what a thin
    // cylinder shows of itself in the pixels it covers. A twig narrower than
    // the line covers a share of its pixels as wide as it is: the line is
    // blended at that share, so fine twigs keep their weight in the picture.
    float axis[3], toEye[3];
    float along = 0, length = 0;
    for (int k = 0; k < 3; ++k) {
        axis[k] = p1[k] - p0[k];
        toEye[k] = eye_[k] - 0.5f * (p0[k] + p1[k]);
        length += axis[k] * axis[k];
    }
    if (length > 0) {
        for (int k = 0; k < 3; ++k) along += toEye[k] * axis[k];
        float side = 0;
        for (int k = 0; k < 3; ++k) {
            toEye[k] -= along / length * axis[k];
            side += toEye[k] * toEye[k];
        }
        // Seen end-on the twig is a dot; any side of it will do.
        if (!(side > 1e-12f * length)) std::memcpy(toEye, f.a[0], sizeof toEye);
    }
    const TextureWindow& w = window();
    const float s = 0.5f * w.scale[0] + w.offset[0];
    float color[4];
    std::memcpy(color, color_, sizeof color);
    color[3] *= static_cast<float>(std::min(1.0, 2.0 * meanRadiusPixels));
    const uint32_t first = static_cast<uint32_t>(mesh_.vertices.size());
    MeshVertex* v = mesh_.vertices.grow(2);
    for (int end = 0; end < 2; ++end) {
        std::memcpy(v[end].position, end ? p1 : p0, sizeof p0);
        std::memcpy(v[end].normal, toEye, sizeof toEye);
        v[end].texCoord[0] = s;
        v[end].texCoord[1] = static_cast<float>(end) * w.scale[1] + w.offset[1];
        std::memcpy(v[end].color, color, sizeof color);
    }
    twigs_.push_back(first);
    twigs_.push_back(first + 1);
}

void MeshCanvas::endFrame() {
    if (twigs_.empty()) return;
    // The colour of the run matters only without an atlas, where twigs take
    // the bark's texture and the colour of the last one.
    const TextureSlot texture = texture_;
    texture_ = TextureSlot::Bark;
    useRun(MeshPrimitive::Twigs);
    texture_ = texture;
    uint32_t* out = mesh_.indices.grow(twigs_.size());
    std::memcpy(out, twigs_.data(), twigs_.size() * sizeof(uint32_t));
    mesh_.runs.back().indexCount += static_cast<uint32_t>(twigs_.size());
    twigs_.clear();
}

void MeshCanvas::tube(const Frame& f, double baseRadius, double topRadius, double height, int slices, int stacks,
                      int requestedStacks) {
    useRun(MeshPrimitive::Triangles);
    const Quad a0 = load(f.a[0]), a1 = load(f.a[1]), a2 = load(f.a[2]), a3 = load(f.a[3]);

    // The tessellation's values, placed on the fly: each slice's direction
    // and normal are transformed once and shared by all rings.
    const SliceTable& table = sliceTable(slices);
    const TextureWindow& w = window();
    const Quad color = load(color_);
    const double nz = GluTessellation::cylinderNormalZ(baseRadius, topRadius, height);
    const Quad scale = splat(static_cast<float>(GluTessellation::cylinderNormalScale(baseRadius, topRadius, height)));
    const Quad fnz = splat(static_cast<float>(nz));
    // Times one is exact: only a flat cylinder's normals lose their sideways part.
    const Quad side = splat(GluTessellation::flatCylinder(height) ? 0.0f : 1.0f);
    const Quad c0 = load(f.cof[0]), c1 = load(f.cof[1]), c2 = load(f.cof[2]);
    constexpr int kSliceFloats = 12;
    slice_.resize(size_t(slices + 1) * kSliceFloats);
    for (int i = 0; i <= slices; ++i) {
        const Quad sn = splat(table.sin[i]);
        const Quad cs = splat(table.cos[i]);
        const Quad direction = add(mul(a0, sn), mul(a1, cs));
        const Quad normal = mul(add(mul(add(mul(c0, sn), mul(c1, cs)), side), mul(c2, fnz)), scale);
        Quad lo, hi;
        packVertex(direction, normal, table.s[i] * w.scale[0] + w.offset[0], 0, lo, hi);
        // What every ring shares of this slice's vertex: the W lane of the
        // first half (the position's lanes come per ring), and the second
        // half with its W lane left empty for the ring's texture t.
        const Quad nx = onlyW(lo);
        const Quad rest = clearW(hi);
        float* sl = slice_.data() + i * kSliceFloats;
        std::memcpy(sl, &direction, sizeof(Quad));
        std::memcpy(sl + 4, &nx, sizeof(Quad));
        std::memcpy(sl + 8, &rest, sizeof(Quad));
    }

    const uint32_t first = static_cast<uint32_t>(mesh_.vertices.size());
    float* out = mesh_.vertices.grow(GluTessellation::cylinderVertexCount(slices, stacks))->position;
    for (int j = 0; j <= stacks; ++j) {
        const double t = static_cast<double>(StackRule::gluRing(j, stacks, requestedStacks)) / requestedStacks;
        const Quad r = splat(static_cast<float>(baseRadius + (topRadius - baseRadius) * t));
        const Quad z = add(mul(a2, splat(static_cast<float>(height * t))), a3);
        const Quad ft = onlyW(splat(static_cast<float>(t) * w.scale[1] + w.offset[1]));
        const float* sl = slice_.data();
        for (int i = 0; i <= slices; ++i, sl += kSliceFloats, out += kVertexFloats) {
            const Quad position = add(mul(r, load(sl)), z);
            store12(out, orBits(clearW(position), load(sl + 4)), orBits(load(sl + 8), ft), color);
        }
    }
    // Each end's ring has radius 0 exactly when that end's does.
    const int apex = !stackRule_.dropsApexTriangles()
                         ? kNoApex
                         : (topRadius == 0.0 ? kApexTop : kNoApex) | (baseRadius == 0.0 ? kApexBase : kNoApex);
    appendIndices(cylinderIndices(slices, stacks, apex), first);
}

void MeshCanvas::disk(const Mat4& modelview, double innerRadius, double outerRadius, int slices, int loops) {
    if (!GluTessellation::drawsDisk(innerRadius, outerRadius, slices, loops)) return;
    useRun(MeshPrimitive::Triangles);
    Frame f;
    f.set(modelview);
    const DiskShape shape{innerRadius, outerRadius, slices, loops};
    // Compared bitwise: a radius of -0 or NaN is a shape of its own.
    if (std::memcmp(&shape, &disk_, sizeof shape) != 0 || diskVertices_.empty()) {
        disk_ = shape;
        tessellation_.diskVertices(innerRadius, outerRadius, slices, loops, diskVertices_);
        diskIndices_.clear();
        if (stackRule_.leafAsQuad(innerRadius, slices, loops)) {
            diskVertices_.erase(diskVertices_.begin());  // the centre
            diskIndices_ = {0, 1, 2, 0, 2, 3};
        } else {
            GluTessellation::diskTriangles(innerRadius, slices, loops, 0, diskIndices_);
        }
    }
    const uint32_t first = static_cast<uint32_t>(mesh_.vertices.size());
    appendTransformed(f, diskVertices_);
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
    std::memcpy(v.color, color_, sizeof color_);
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
