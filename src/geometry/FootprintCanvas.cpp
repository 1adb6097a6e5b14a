#include "geometry/FootprintCanvas.h"

#include <algorithm>
#include <cmath>

namespace fernwick {

FootprintCanvas::FootprintCanvas(const ExportTessellation& tessellation)
    : exact_(tessellation.exact), canvas_(tessellation, scratch_) {}

void FootprintCanvas::cylinder(const Mat4& modelview, double baseRadius, double topRadius, double height,
                               int slices, int stacks) {
    canvas_.cylinder(modelview, baseRadius, topRadius, height, slices, stacks);
    measure();
}

void FootprintCanvas::disk(const Mat4& modelview, double innerRadius, double outerRadius, int slices, int loops) {
    canvas_.disk(modelview, innerRadius, outerRadius, slices, loops);
    measure();
}

void FootprintCanvas::finish() {
    canvas_.flush();
    measure();
}

void FootprintCanvas::measure() {
    measure(scratch_.bark, 0);
    measure(scratch_.leaf, 1);
    canvas_.release();
}

void FootprintCanvas::measure(ExportPart& part, int which) {
    triangles[which] += int64_t(part.indices.size() / 3);
    const size_t count = part.vertexCount();
    if (count == 0) return;
    // Triangles use vertices written with them or before (a shared ring),
    // so the vertices the finished mesh would drop (unless exact) are the
    // new ones unused here.
    used_.assign(count, exact_ ? 1 : 0);
    const size_t first = canvas_.first(which);
    for (uint32_t v : part.indices) {
        if (v >= first) used_[v - first] = 1;
    }
    const std::vector<float>& p = part.positions;
    for (size_t v = 0; v < count; ++v) {
        if (!used_[v]) continue;
        ++vertices[which];
        // The rounded square never falls as the true one rises, so hypot is
        // needed (for the built mesh's radius to the bit) only where it ties or leads.
        const double x = p[3 * v], z = p[3 * v + 2];
        const double square = x * x + z * z;
        if (square < widestSquare_) continue;
        widestSquare_ = square;
        radius_ = std::max(radius_, std::hypot(x, z));
    }
}

}  // namespace fernwick
