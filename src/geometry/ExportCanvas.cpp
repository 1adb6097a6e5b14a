/*
 * Turns the generator's cylinders and disks into vertex and index arrays, with fewer sides, leaves
 * and triangles when the tessellation is not exact. The colour, texture and branch setters only
 * store state, which the next primitive reads. A primitive then takes one of three ways: a sizing
 * canvas counts it, a rigid lean cylinder goes to the welder, and the rest is placed by the matrix
 * and appended through the sink. Because the welder holds bark back, the mesh is complete only
 * after finish(), which also removes unused vertices and sets the part flags.
 */
#include "geometry/ExportCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace fernwick {

namespace {

constexpr double kTwoPi = 6.283185307179586;

template <typename T>
void keepRows(std::vector<T>& values, size_t perVertex, const std::vector<uint32_t>& newIndex) {
    // An optional array that was never filled stays empty. Otherwise rows only move toward the
    // front, so no row is overwritten before it has been read.
    if (values.empty()) return;
    size_t kept = 0;
    for (size_t v = 0; v < newIndex.size(); ++v) {
        if (newIndex[v] == UINT32_MAX) continue;
        std::copy(values.begin() + v * perVertex, values.begin() + (v + 1) * perVertex,
                  values.begin() + kept * perVertex);
        ++kept;
    }
    values.resize(kept * perVertex);
}

// A point's closing ring keeps one vertex no triangle uses (the seam's
// twin where the left-out triangles met): the file should not hold it, nor
// the counts claim it.
void dropUnusedVertices(ExportPart& part) {
    // The indices must count from the start of the part's own arrays. Used vertices are first
    // marked 0, then numbered in order: with four vertices of which 0, 1 and 3 are used, the table
    // becomes 0, 1, UINT32_MAX, 2.
    std::vector<uint32_t> newIndex(part.vertexCount(), UINT32_MAX);
    for (uint32_t v : part.indices) newIndex[v] = 0;
    uint32_t next = 0;
    for (uint32_t& n : newIndex) {
        if (n != UINT32_MAX) n = next++;
    }
    if (next == newIndex.size()) return;
    for (uint32_t& v : part.indices) v = newIndex[v];
    keepRows(part.positions, 3, newIndex);
    keepRows(part.normals, 3, newIndex);
    keepRows(part.texCoords, 2, newIndex);
    keepRows(part.colors, 4, newIndex);
    keepRows(part.wind, 3, newIndex);
}

}  // namespace

// welded_ is built from sink_, and members are initialised in the order of their declaration, so
// sink_ has to stay declared before welded_.
ExportCanvas::ExportCanvas(const ExportTessellation& tessellation, ExportMesh& out)
    : options_(tessellation), out_(out), sink_(out, nullptr), welded_(sink_, tessellation.wind),
      m_(Mat4::identity()) {}

ExportCanvas::ExportCanvas(const ExportTessellation& tessellation, ExportMesh& out, Sizes& sizes)
    : options_(tessellation),
      out_(out),
      sizes_(&sizes),
      sink_(out, &sizes),
      welded_(sink_, tessellation.wind),
      m_(Mat4::identity()) {}

void ExportCanvas::reserve(const Sizes& sizes) {
    ExportPart* parts[2] = {&out_.bark, &out_.leaf};
    for (int k = 0; k < 2; ++k) {
        const size_t v = sizes.vertices[k];
        parts[k]->positions.reserve(3 * v);
        parts[k]->normals.reserve(3 * v);
        parts[k]->texCoords.reserve(2 * v);
        parts[k]->colors.reserve(4 * v);
        if (options_.wind) parts[k]->wind.reserve(3 * v);
        parts[k]->indices.reserve(sizes.indices[k]);
    }
}

// Callers return at once on true, so the counts passed in must cover everything the code after the
// call would append. They are taken before triangles() drops those of no area, so they may come
// out higher.
bool ExportCanvas::sized(size_t vertices, size_t indices) {
    if (!sizes_) return false;
    const int k = texture_ == TextureSlot::Bark ? 0 : 1;
    sizes_->vertices[k] += vertices;
    sizes_->indices[k] += indices;
    return true;
}

void ExportCanvas::setColor(float r, float g, float b, float a) {
    color_[0] = r;
    color_[1] = g;
    color_[2] = b;
    color_[3] = a;
}

void ExportCanvas::beginBranch(int32_t graveliusOrder, int32_t weibullOrder, double distance) {
    gravelius_ = static_cast<float>(graveliusOrder);
    weibull_ = static_cast<float>(weibullOrder);
    // The end starts out equal to the start, so a leaf drawn before any cylinder of the branch
    // still gets a valid distance.
    branchStart_ = branchEnd_ = distance * options_.scale;
}

// The limits only ever lower the count: a maxSlices of 0 sets no cap, and thinSlices does not
// raise a cylinder that already has fewer. The radius is compared as the generator gives it,
// before the export scale.
int ExportCanvas::slicesFor(const ExportTessellation& t, double radius, int slices) {
    if (radius < t.dropRadius) return 0;
    if (t.maxSlices > 0) slices = std::min(slices, t.maxSlices);
    if (radius < t.thinRadius) slices = std::min(slices, t.thinSlices);
    return slices;
}

void ExportCanvas::setMatrix(const Mat4& m) {
    m_ = m;
    const float* a = m_.m;
    auto cross = [](const float* u, const float* v, float* w) {
        w[0] = u[1] * v[2] - u[2] * v[1];
        w[1] = u[2] * v[0] - u[0] * v[2];
        w[2] = u[0] * v[1] - u[1] * v[0];
    };
    // The cofactor columns are cross products of the matrix's axes. They keep normals
    // perpendicular to the surface under uneven scale and need no division by the determinant;
    // vertex() takes care of the length.
    cross(a + 4, a + 8, cof_[0]);
    cross(a + 8, a, cof_[1]);
    cross(a, a + 4, cof_[2]);
}

void ExportCanvas::place(const float* p, const float* n, float* world, float* normal) const {
    // The same sums in the same order as the mesh canvas, so the exact
    // tessellation gives the window's vertices to the bit.
    const float* a = m_.m;
    for (int k = 0; k < 3; ++k) {
        world[k] = a[k] * p[0] + a[4 + k] * p[1] + a[8 + k] * p[2] + a[12 + k];
        normal[k] = cof_[0][k] * n[0] + cof_[1][k] * n[1] + cof_[2][k] * n[2];
    }
}

void ExportCanvas::vertex(ExportPart& part, float* world, float* normal, float s, float t, float along) {
    const float length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    // A collapsed matrix can give a zero or non-finite normal; straight up replaces it, so no NaN
    // is written from the division.
    if (length > 0 && std::isfinite(length)) {
        for (int k = 0; k < 3; ++k) normal[k] /= length;
    } else {
        normal[0] = 0;
        normal[1] = 1;
        normal[2] = 0;
    }
    // The export scale is the same on all axes, so it moves the placed point and leaves the
    // normal's direction alone.
    if (options_.scale != 1.0) {
        for (int k = 0; k < 3; ++k) world[k] = static_cast<float>(world[k] * options_.scale);
    }
    const float wind[3] = {gravelius_, weibull_, along};
    sink_.vertex(&part == &out_.bark ? 0 : 1, world, normal, s, t, color_, options_.wind ? wind : nullptr);
}

void ExportCanvas::triangles(ExportPart& part, const std::vector<uint32_t>& local, uint32_t base) {
    const int k = &part == &out_.bark ? 0 : 1;
    // Vertex numbers run on after release() has emptied the arrays, so the area test subtracts the
    // part's first number to find the positions still held.
    const size_t first = sink_.first(k);
    for (size_t i = 0; i + 3 <= local.size(); i += 3) {
        const uint32_t v[3] = {base + local[i], base + local[i + 1], base + local[i + 2]};
        if (!options_.exact &&
            !hasArea(&part.positions[3 * (v[0] - first)], &part.positions[3 * (v[1] - first)],
                     &part.positions[3 * (v[2] - first)])) {
            continue;
        }
        sink_.triangle(k, v[0], v[1], v[2]);
    }
}

// Checks that the three axes have unit length and are perpendicular. The tolerance is on squared
// lengths, so a scale of 1.0001 already fails (about 2e-4 off). The comparison is written so that
// NaN fails as well, and a mirrored matrix fails the last test.
bool ExportCanvas::rigid(const Mat4& m) {
    const float* a = m.m;
    auto dot = [a](int i, int j) { return double(a[i]) * a[j] + double(a[i + 1]) * a[j + 1] + double(a[i + 2]) * a[j + 2]; };
    const double d[6] = {dot(0, 0) - 1, dot(4, 4) - 1, dot(8, 8) - 1, dot(0, 4), dot(0, 8), dot(4, 8)};
    for (double x : d) {
        if (!(std::fabs(x) < 1e-4)) return false;
    }
    // Right-handed, as a turn is: z = x cross y.
    const double z[3] = {double(a[1]) * a[6] - double(a[2]) * a[5], double(a[2]) * a[4] - double(a[0]) * a[6],
                         double(a[0]) * a[5] - double(a[1]) * a[4]};
    return z[0] * a[8] + z[1] * a[9] + z[2] * a[10] > 0;
}

// Hands over the segment in export units: position, length and radii are scaled here, while the
// axes go as they are because rigid() has found them to be of unit length. Needs setMatrix() and
// the current branch state first.
void ExportCanvas::weld(double baseRadius, double topRadius, double height, int slices, double around, double along) {
    const float* a = m_.m;
    const double scale = options_.scale;
    BarkSegment s;
    s.part = partIndex();
    s.slices = slices;
    for (int k = 0; k < 3; ++k) {
        s.base[k] = a[12 + k] * scale;
        s.u[k] = a[k];
        s.v[k] = a[4 + k];
        s.axis[k] = a[8 + k];
    }
    s.length = height * scale;
    s.baseRadius = baseRadius * scale;
    s.topRadius = topRadius * scale;
    s.normalZ = GluTessellation::cylinderNormalZ(baseRadius, topRadius, height);
    s.side = !GluTessellation::flatCylinder(height);
    s.around = around;
    s.along = along;
    s.distance = branchStart_;
    s.gravelius = gravelius_;
    s.weibull = weibull_;
    std::copy(color_, color_ + 4, s.color);
    welded_.add(s);
}

void ExportCanvas::cylinder(const Mat4& modelview, double baseRadius, double topRadius, double height,
                            int slices, int stacks) {
    // What GLU refuses (a negative size, say) the export leaves out too.
    if (!GluTessellation::drawsCylinder(baseRadius, topRadius, height, slices, stacks)) return;
    const int drawn = slices;
    // The thicker end decides, so a segment tapering to a point is not dropped for its thin end.
    slices = slicesFor(options_, std::max(std::fabs(baseRadius), std::fabs(topRadius)), slices);
    if (slices < 1) return;
    if (slices < drawn && slices >= 3) {
        // A prism of fewer sides is narrower on average (its mean width is
        // its perimeter over pi): widen it to the girth the full one shows.
        auto meanWidth = [](int n) { return n * std::sin(kTwoPi / 2 / n); };
        // Going from 8 sides to 4, the widths are 8 sin(22.5°) = 3.06 and 4 sin(45°) = 2.83, so
        // the radii grow by about 1.08. Below 3 sides there is no prism to measure, hence the
        // guard.
        const double widen = meanWidth(drawn) / meanWidth(slices);
        baseRadius *= widen;
        topRadius *= widen;
    }
    // A straight taper has the same outline with one stack as with many.
    if (!options_.exact) stacks = 1;
    curved_[partIndex()] = true;
    const bool welded = !options_.exact && rigid(modelview);
    // A welded segment skips this count because its rings depend on its neighbours. It goes on to
    // the welder, whose sink was given the same sizes.
    if (!welded && sized(size_t(GluTessellation::cylinderVertexCount(slices, stacks)),
              3 * size_t(GluTessellation::cylinderTriangleCount(slices, stacks)))) {
        return;
    }
    setMatrix(modelview);
    const float* a = m_.m;

    // Repeats of the image around and along, from the segment's real size.
    const double columnScale = std::sqrt(double(a[0]) * a[0] + double(a[1]) * a[1] + double(a[2]) * a[2]) *
                               options_.scale;
    double around = 1.0, along = 1.0;
    if (options_.barkDensity > 0) {
        const double girth = kTwoPi * 0.5 * (std::fabs(baseRadius) + std::fabs(topRadius)) * columnScale;
        // Rounded to a whole number so that the image meets itself at the seam. At density 2 with
        // both radii 0.5, the girth is 3.14 and 6.28 repeats become 6. Along the branch nothing
        // has to close, so a height of 1.5 gives 3 repeats unrounded.
        around = std::max(1.0, std::round(options_.barkDensity * girth));
        along = std::max(1e-6, options_.barkDensity * std::fabs(height) * columnScale);
    }

    // Kept for the leaves drawn next, which take this distance as their wind value. Set before the
    // welded return so that both ways update it.
    branchEnd_ = branchStart_ + std::fabs(height) * columnScale;
    if (welded) {
        weld(baseRadius, topRadius, height, slices, around, along);
        return;
    }
    ExportPart& p = part();
    // Must be read before any vertex is appended: the local indices count from here.
    const uint32_t first = sink_.next(partIndex());
    const std::vector<double>& sines = tessellation_.sines(slices);
    const std::vector<double>& cosines = tessellation_.cosines(slices);
    const double nz = GluTessellation::cylinderNormalZ(baseRadius, topRadius, height);
    const float unit = static_cast<float>(GluTessellation::cylinderNormalScale(baseRadius, topRadius, height));
    // Times one is exact: only a flat cylinder's normals lose their sideways part.
    const float side = GluTessellation::flatCylinder(height) ? 0.0f : 1.0f;
    const float fnz = static_cast<float>(nz);
    for (int j = 0; j <= stacks; ++j) {
        const double t = static_cast<double>(j) / stacks;
        const float r = static_cast<float>(baseRadius + (topRadius - baseRadius) * t);
        const float z = static_cast<float>(height * t);
        // One vertex more than there are slices: the first and last share a place but differ in s,
        // which runs from around down to 0.
        for (int i = 0; i <= slices; ++i) {
            // In the mesh canvas's order: the slice's direction, then the ring.
            const float sn = static_cast<float>(sines[i]), cs = static_cast<float>(cosines[i]);
            float world[3], normal[3];
            for (int k = 0; k < 3; ++k) {
                const float direction = a[k] * sn + a[4 + k] * cs;
                world[k] = r * direction + (a[8 + k] * z + a[12 + k]);
                normal[k] = ((cof_[0][k] * sn + cof_[1][k] * cs) * side + cof_[2][k] * fnz) * unit;
            }
            const float s = static_cast<float>((1.0 - static_cast<double>(i) / slices) * around);
            vertex(p, world, normal, s, static_cast<float>(t * along),
                   static_cast<float>(branchStart_ + std::fabs(height) * t * columnScale));
        }
    }
    indices_.clear();
    GluTessellation::cylinderTriangles(slices, stacks, 0, indices_);
    triangles(p, indices_, first);
}

void ExportCanvas::disk(const Mat4& modelview, double innerRadius, double outerRadius, int slices, int loops) {
    if (!GluTessellation::drawsDisk(innerRadius, outerRadius, slices, loops)) return;
    double grow = 1.0;
    if (texture_ == TextureSlot::Leaf) {
        // Keeps leaves 0, n, 2n and so on across the whole frame. The counter moves for skipped
        // leaves too, so a sizing pass given the same calls picks the same ones.
        if (options_.leafKeep > 1 && leafCount_++ % options_.leafKeep != 0) return;
        // Kept leaves grow to make up for most of the lost area. With leafKeep 4 and leafArea 1,
        // the area grows by 4^0.8 = 3.03 and the radius by 1.74, so total cover falls to about
        // three quarters.
        grow = std::sqrt(std::pow(double(std::max(1, options_.leafKeep)), 0.8) * options_.leafArea);
    }
    // A one-ring disk round its centre is a flat polygon: its corners hold
    // the same shape and the same texture mapping without the centre.
    const bool polygon = !options_.exact && innerRadius == 0.0 && loops == 1 && slices >= 3;
    const bool diamond = polygon && slices == 4 && options_.leafTriangles;
    if (!polygon) curved_[partIndex()] = true;
    const size_t all = size_t(GluTessellation::diskVertexCount(innerRadius, slices, loops));
    // A polygon of n corners is a fan of n - 2 triangles, so a square takes 6 indices and its
    // diamond form 3.
    const size_t indices = diamond   ? 3
                           : polygon ? 3 * size_t(slices - 2)
                                     : 3 * size_t(GluTessellation::diskTriangleCount(innerRadius, slices, loops));
    if (sized(diamond ? 3 : polygon ? all - 1 : all, indices)) return;
    setMatrix(modelview);
    tessellation_.diskVertices(innerRadius * grow, outerRadius * grow, slices, loops, disk_);
    indices_.clear();
    size_t firstLocal = 0;
    if (diamond) {
        // The square's corners lie on its axes: the texture shows the diamond
        // |x| + |y| <= r, which this triangle holds, mapped the same way.
        const double r = outerRadius * grow;
        // At y = 0 the triangle is exactly 2r wide and touches the diamond's side corners; its
        // apex and base hold the other two. The lower corners get s = -0.5 and 1.5, outside the
        // image, so that the part over the diamond keeps its mapping.
        const double corners[3][2] = {{-2 * r, -r}, {2 * r, -r}, {0, r}};
        // The blank first entry takes the place of the disk's centre, so the loop below can start
        // at 1 as it does for a polygon.
        disk_.assign(1, QuadricVertex());
        for (const auto& c : corners) {
            QuadricVertex v = {{float(c[0]), float(c[1]), 0}, {0, 0, 1},
                               {float(0.5 + c[0] * 0.5 / r), float(0.5 + c[1] * 0.5 / r)}};
            disk_.push_back(v);
        }
        firstLocal = 1;
        indices_.assign({0, 1, 2});
    } else if (polygon) {
        firstLocal = 1;
        // The fan turns about the first corner. The centre is not written, so local index 0 is
        // that corner.
        for (int i = 1; i + 1 < slices; ++i) {
            indices_.push_back(0);
            indices_.push_back(static_cast<uint32_t>(i));
            indices_.push_back(static_cast<uint32_t>(i + 1));
        }
    } else {
        GluTessellation::diskTriangles(innerRadius, slices, loops, 0, indices_);
    }
    ExportPart& p = part();
    const uint32_t first = sink_.next(partIndex());
    for (size_t i = firstLocal; i < disk_.size(); ++i) {
        const QuadricVertex& v = disk_[i];
        float world[3], normal[3];
        place(v.position, v.normal, world, normal);
        // Every corner takes the distance at the end of the last cylinder, so a leaf carries one
        // wind value throughout.
        vertex(p, world, normal, v.texCoord[0], v.texCoord[1], static_cast<float>(branchEnd_));
    }
    triangles(p, indices_, first);
}

void ExportCanvas::finish() {
    // Has to come first: the steps below look at whole arrays, and bark written later would miss
    // the renumbering and the test for a shared colour.
    welded_.flush();
    if (!options_.exact) {
        dropUnusedVertices(out_.bark);
        dropUnusedVertices(out_.leaf);
    }
    out_.bark.shareConstantColor();
    out_.leaf.shareConstantColor();
    // A polygon's normals, placed by the cofactor matrix, face the way its placed corners wind.
    out_.bark.flatNormals = !curved_[0] && !out_.bark.empty();
    out_.leaf.flatNormals = !curved_[1] && !out_.leaf.empty();
    out_.bark.lean = out_.leaf.lean = !options_.exact;
}

}  // namespace fernwick
