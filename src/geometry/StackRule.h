#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace fernwick {

// How many stacks the mesh gives a cylinder. Along a straight segment GLU's
// inner rings add no shape, only vertices for the lighting between the ends,
// and that lighting shows only where the segment is thick. A thin segment
// that narrows a lot (a cone at a twig's end) keeps two: across each slice
// GLU's texture runs straight from edge to edge, which two triangles over a
// narrowing quad bend, and one ring halves that.
struct StackRule {
    enum class Kind : uint8_t { Exact, Adaptive, One };
    Kind kind = Kind::Exact;
    double leanBelow = 0.0;  // Adaptive: a larger end radius below this gets one stack

    // The renderer's rule for a frame: for segments thinner than a fraction
    // of the trunk, one stack where they narrow by at most kMaxTaper, else
    // kNarrowingStacks. Decided in tree space, so the camera is no input.
    static StackRule adaptive(double strandThickness, int32_t rootStrands);
    static constexpr double kLeanFraction = 0.25;
    static constexpr double kMaxTaper = 0.35;  // of the wider end's radius
    static constexpr int kNarrowingStacks = 2;

    // A lean segment keeps one ring per kLeanStackLength of its length. The
    // light sits at the eye, so its direction turns along a long segment and
    // GL's per-vertex lighting needs the rings for that; and a long twig
    // thinner than a pixel shows as the pixel centres its edges enclose,
    // edges that bend at GLU's rings by the rasteriser's snapping: without
    // them an old tree's long twigs lose and gain pixels all over the picture.
    static constexpr double kLeanStackLength = 0.25;

    int stacks(double baseRadius, double topRadius, double height, int requested) const {
        switch (kind) {
        case Kind::Exact: return requested;
        case Kind::One: return 1;
        case Kind::Adaptive: {
            const double wide = std::max(baseRadius, topRadius);
            const double narrow = std::min(baseRadius, topRadius);
            if (!(wide < leanBelow)) return requested;
            const int lean = wide - narrow <= kMaxTaper * wide ? 1 : kNarrowingStacks;
            return std::min(std::max(lean, stacksForLength(height, requested)), requested);
        }
        }
        return requested;
    }
    // The stacks a lean segment of this length keeps for its length alone.
    static int stacksForLength(double height, int requested) {
        const double along = std::ceil(std::fabs(height) / kLeanStackLength);
        return along < requested ? int(along) : requested;
    }
    // The most a thin segment of this length can keep: what a frame's budget charges for it.
    static int leanStacksAtMost(double height, int requested) {
        return std::min(std::max(kNarrowingStacks, stacksForLength(height, requested)), requested);
    }
    // Which of GLU's rings (0 to requested) is ring j of the stacks kept.
    // The kept rings are GLU's own, never spaced anew: the rasteriser snaps
    // a silhouette's vertices to its subpixel grid, and a ring GLU does not
    // have moves a thin twig's edge across pixel centres that GLU's leaves
    // alone. A tie rounds up: on the large trees it changed fewer pixels.
    static int gluRing(int j, int stacks, int requested) { return (j * requested + stacks / 2) / stacks; }
    // A leaf (a disk of four slices in one loop, no hole) as two triangles
    // over its corners: GLU's centre vertex adds no shape, and the texture
    // and the one normal interpolate alike over either split.
    bool leafAsQuad(double innerRadius, int slices, int loops) const {
        return kind != Kind::Exact && innerRadius == 0.0 && slices == 4 && loops == 1;
    }
    // A cone's apex ring is one point, bit for bit: the triangles with two
    // corners there cover nothing, and the lean rules leave them out.
    bool dropsApexTriangles() const { return kind != Kind::Exact; }
    bool operator==(const StackRule& o) const { return kind == o.kind && leanBelow == o.leanBelow; }
};

}  // namespace fernwick
