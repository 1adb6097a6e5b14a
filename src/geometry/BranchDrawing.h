#pragma once

#include "geometry/DrawTarget.h"
#include "model/BranchPainter.h"

namespace fernwick {

// The leaf arrangements a leafType selects.
enum LeafType : int { SPIRAL = 0, STACKED = 1, STAGGERED = 2, BUNCHED = 3, CONIFEROUS = 4 };
// Their names, by leafType; any other leafType draws no leaves.
constexpr const char* kLeafTypeNames[] = {"Spiral", "Stacked", "Staggered", "Bunched", "Coniferous"};

// The drawing operations of a BranchPainter: one branch segment, and the
// leaves of a final branch. Both draw at the stack's current top.
class BranchDrawing {
public:
    BranchDrawing(const BranchPainter& painter, DrawTarget& target) : painter_(painter), target_(target) {}

    // A tapered cylinder up the local y axis, or three line loops in wireframe.
    void drawSegment(double length, double baseRadius, double topRadius);

    // n leaves of size s down a final branch of length L from its tip (the
    // current origin). v comes from the branch's sway frame: (0, -e1, -e2).
    void drawLeaves(int type, float s, double length, int n, const float v[3]);

private:
    struct Flutter {
        float angle;    // degrees, the same for every leaf of the branch
        float axis[3];
    };

    void drawLeafSquare(float s);
    void drawWireframeLeaves(float s, double length, int n);
    // SPIRAL, STACKED (turn 180), CONIFEROUS (needle) and the spiral part of STAGGERED.
    void drawLeafRow(float s, double length, int n, double turnPerLeaf, bool needles, const Flutter& flutter);
    void drawBunch(float s, int n, const Flutter& flutter);
    void applyFlutter(const Flutter& flutter);

    const BranchPainter& painter_;
    DrawTarget& target_;
};

}  // namespace fernwick
