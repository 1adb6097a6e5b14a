#pragma once

#include <cstdint>

#include "geometry/BranchDrawing.h"
#include "geometry/DrawTarget.h"
#include "geometry/Mat4.h"
#include "geometry/RandomGenerator.h"
#include "geometry/Variation.h"
#include "geometry/WindSway.h"
#include "model/TreeModel.h"

namespace fernwick {

// The arguments of one branch.
struct BranchArgs {
    int32_t strands;         // N
    int32_t graveliusOrder;  // G
    int32_t weibullOrder;    // W
    double charLength;       // characteristic length
    double length;           // drawn length of this segment
    Mat4 restFrame;          // inverse of the rotation from the trunk's base, wind left out
    Mat4 swayFrame;          // the same with the wind bends
    uint64_t path = Variation::kRootPath;  // names the branch to the variation
    double distance = 0.0;   // along the branch (the major line from its fork) to this segment
};

// Draws a branch and everything that grows from it, from the working
// parameters of a tree, at the stack's current top.
class BranchGenerator {
public:
    BranchGenerator(TreeModel& model, DrawTarget& target, RandomGenerator& random,
                    const Variation& variation = Variation());

    // Leaves the stack's top moved along the branch; callers push around it.
    void drawBranch(BranchArgs args);

    struct Bend {
        double angle;  // beta, degrees; 0 when nothing was rotated
        float axis[3];
    };
    struct Split {
        int32_t major;  // M
        int32_t minor;  // m
        double majorTurn;
        double minorTurn;
    };
    struct Dimensions {
        double radius;       // r
        double majorRadius;  // rM
        double majorCharLength;
        double minorCharLength;
        double childLength;  // drawn length of both subbranches
    };

    Bend gravimorphismBend(int32_t g, int32_t w, const Mat4& restFrame);
    // With the fork's changes to the strands and the angle (none when unvaried).
    Split splitStrands(int32_t g, int32_t w, int32_t n, const Variation::Fork& fork) const;
    Dimensions childDimensions(int32_t g, int32_t w, int32_t n, int32_t major, int32_t minor,
                               double charLength) const;
    // frame := R(-wind, windAxis) R(-turn, z) R(-trunkTurn, z) R(-phyllotaxis, y) R(-bend, bendAxis) frame
    void advanceFrame(Mat4& frame, double bend, const float bendAxis[3], double phyllotaxis, double trunkTurn,
                      double turn, double wind, const float windAxis[3]);
    void setBranchColor(int32_t g, int32_t w);
    void drawFinalLeaves(double length, double radius, const Mat4& swayFrame);

private:
    // A table cell; the trunk reaches Weibull orders past the tables' last
    // column, which stands in for all of them.
    static double cell(const DistributionTable& table, int32_t g, int32_t w) {
        return table.at(g, w < kWeibullOrders ? w : kWeibullOrders - 1);
    }
    void countBranch(const BranchArgs& args);

    TreeModel& model_;
    const TreeParams& params_;
    DrawTarget& target_;
    MatrixStack& stack_;
    BranchDrawing drawing_;
    WindSway wind_;
    Variation variation_;
};

}  // namespace fernwick
