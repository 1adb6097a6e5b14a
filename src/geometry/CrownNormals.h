#pragma once

#include "geometry/ExportMesh.h"

namespace fernwick {

// Leaf normals bent toward the outward direction of the crown, so that an
// engine's light shades the crown as one volume instead of leaf by leaf.
// The crown is the box round the leaves' corners (not the trunk's: a crown
// may stand far above its foot or lean to one side); its outward direction
// at a point is the normal of the ellipsoid of the box's proportions
// through it, so the sides of a tall, narrow crown face sideways. A leaf
// keeps kLeafShare of its own normal, turned first to the crown's outside.
// A client lighting a two-sided leaf turns its normal round on the side
// seen from behind, which would light the far half of the crown as if it
// faced the other way: so each leaf gets a reversed copy of its triangles,
// the two sides drawn one at a time with the same normals (backToBack).
class CrownNormals {
public:
    static constexpr float kLeafShare = 0.25f;

    explicit CrownNormals(const ExportPart& leaves);
    // Bends the normals of leaves (those the crown was found from, or a
    // level of detail of them) in place and adds the reversed triangles;
    // leaves already back to back are left as they are.
    void bend(ExportPart& leaves) const;
    // The unit outward direction at a point; straight up at the centre.
    void outward(const float* point, float* out) const;

private:
    void bendNormals(ExportPart& leaves) const;

    float centre_[3] = {0, 0, 0};
    float inverseSquares_[3] = {1, 1, 1};  // 1 / half-side squared
    // No depth along some side (one leaf, a hedge): no outside to face, so
    // the leaves keep their normals.
    bool flat_ = false;
};

}  // namespace fernwick
