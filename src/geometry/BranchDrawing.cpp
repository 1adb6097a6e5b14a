/*
 * Draws one branch segment, or the leaves of a final branch, at the matrix stack's current top, as
 * textured cylinders and disks or, in wireframe, as line loops. Leaf drawing works out one flutter
 * for the whole branch, then hands over to a row, a bunch or the wireframe outline. Each shape is
 * paid for from the target's budget before it is begun, so a refusal stops the drawing between
 * shapes, with loops closed and pushes popped.
 */
#include "geometry/BranchDrawing.h"

#include <cmath>

#include "geometry/StackRule.h"
#include "geometry/Tilt.h"
#include "model/RenderState.h"

namespace fernwick {

// The textured path leaves the stack turned by -90 degrees about x, so the caller needs its own
// push and pop around the call. The wireframe path leaves the matrix alone.
void BranchDrawing::drawSegment(double length, double baseRadius, double topRadius) {
    MatrixStack& stack = target_.stack;
    Canvas& canvas = target_.canvas;
    if (painter_.renderState->wireframe) {
        const double b = baseRadius, t = topRadius, L = length;
        if (!target_.budget.spend(kOutlineCost)) return;
        // This loop zigzags between bottom and top corners round the four sides, drawing the
        // upright edges and a diagonal on each side; the next two loops add the base and top
        // squares.
        target_.beginLineLoop();
        canvas.lineVertex(-b, 0, -b);
        canvas.lineVertex(-t, L, -t);
        canvas.lineVertex(b, 0, -b);
        canvas.lineVertex(t, L, -t);
        canvas.lineVertex(b, 0, b);
        canvas.lineVertex(t, L, t);
        canvas.lineVertex(-b, 0, b);
        canvas.lineVertex(-t, L, t);
        canvas.lineVertex(-b, 0, -b);
        canvas.lineVertex(-t, L, -t);
        canvas.endLineLoop();

        if (!target_.budget.spend(kOutlineCost)) return;
        target_.beginLineLoop();
        canvas.lineVertex(-b, 0, -b);
        canvas.lineVertex(b, 0, -b);
        canvas.lineVertex(b, 0, b);
        canvas.lineVertex(-b, 0, b);
        canvas.endLineLoop();

        if (!target_.budget.spend(kOutlineCost)) return;
        target_.beginLineLoop();
        canvas.lineVertex(-t, L, -t);
        canvas.lineVertex(t, L, -t);
        canvas.lineVertex(t, L, t);
        canvas.lineVertex(-t, L, t);
        canvas.endLineLoop();
        return;
    }
    const bool high = painter_.renderState->highQuality;
    const int64_t cost = high ? cylinderCost(StackRule::leanStacksAtMost(length, 5)) : kLowCylinderCost;
    // Charged before the rotation, so a refused segment leaves the matrix unchanged.
    if (!target_.budget.spend(cost)) return;
    // The quadric's z axis then runs along the branch.
    stack.rotate(-90.0f, 1.0f, 0.0f, 0.0f);
    canvas.bindTexture(TextureSlot::Bark);
    if (high) {
        target_.cylinder(baseRadius, topRadius, length, 10, 5);
    } else {
        target_.cylinder(baseRadius, topRadius, length, 5, 1);
    }
}

void BranchDrawing::drawLeaves(int type, float s, double length, int n, const float v[3]) {
    // The swing follows a sine of the wind time, so it is zero at time 0 and stays within the
    // limited amplitude. With v = (0, -e1, -e2) the axis becomes (-e1, 0, -e2), which lies across
    // the branch.
    double amplitude = limitToTilt(painter_.leafFlutter, tiltDegrees(v[1], v[2]));
    Flutter flutter;
    flutter.angle = static_cast<float>(std::sin(19.7 * painter_.renderState->windTime) * amplitude);
    flutter.axis[0] = v[1];
    flutter.axis[1] = v[0];
    flutter.axis[2] = v[2];

    if (painter_.renderState->wireframe) {
        drawWireframeLeaves(s, length, n);
        return;
    }
    target_.canvas.bindTexture(TextureSlot::Leaf);
    switch (type) {
        case SPIRAL:
            drawLeafRow(s, length, n, 197.0, false, flutter);
            break;
        case STACKED:
            drawLeafRow(s, length, n, 180.0, false, flutter);
            break;
        case STAGGERED:
            // With n = 5 one leaf goes on the tip and four go to the row; with n = 1 the row gets
            // 0 and draws nothing.
            if (n > 0 && n % 2 == 1) {
                // The odd leaf stands upright on the tip, without flutter.
                if (!target_.budget.spend(kLeafCost)) return;
                MatrixStack& stack = target_.stack;
                stack.push();
                // Raising the centre by s puts the square's lowest corner on the tip. The disk
                // keeps its own upright plane because drawLeafSquare's turn is not applied.
                stack.translate(0.0f, s, 0.0f);
                stack.rotate(180.0f, 0.0f, 0.0f, 1.0f);
                stack.rotate(90.0f, 0.0f, 1.0f, 0.0f);
                target_.disk(0.0, s, 4, 1);
                ++target_.stats.leaves;
                stack.pop();
                --n;
            }
            drawLeafRow(s, length, n, 197.0, false, flutter);
            break;
        case BUNCHED:
            drawBunch(s, n, flutter);
            break;
        case CONIFEROUS:
            drawLeafRow(s, length, n, 197.0, true, flutter);
            break;
        default:
            break;
    }
}

// Where this is called decides the pivot: a row calls it before moving out by s, so the leaf
// swings about the branch axis, while a bunch calls it afterwards, so the leaf turns about its own
// centre.
void BranchDrawing::applyFlutter(const Flutter& flutter) {
    target_.stack.rotate(flutter.angle, flutter.axis[0], flutter.axis[1], flutter.axis[2]);
}

// A square lying across the branch axis with its corners on x and z. The
// matrix is not turned back afterwards: every leaf is drawn inside its own
// push and pop, and the pop undoes the turn.
void BranchDrawing::drawLeafSquare(float s) {
    target_.stack.rotate(-90.0f, 1.0f, 0.0f, 0.0f);
    target_.disk(0.0, s, 4, 1);
    ++target_.stats.leaves;
}

void BranchDrawing::drawLeafRow(float s, double length, int n, double turnPerLeaf, bool needles,
                                const Flutter& flutter) {
    if (n <= 0) return;
    MatrixStack& stack = target_.stack;
    const double step = length / n;
    const double dn = n;
    for (int i = 0; i < n; ++i) {
        if (!target_.budget.spend(kLeafCost)) return;
        stack.push();
        // Leaves run from the tip down and stop one step short of the base: length 10 and n = 4
        // give y = 0, -2.5, -5 and -7.5.
        stack.translate(0.0f, static_cast<float>(-i * step), 0.0f);
        // Not reduced modulo 360, and wide enough for any leaf count.
        stack.rotate(static_cast<float>(turnPerLeaf * i), 0.0f, 1.0f, 0.0f);
        applyFlutter(flutter);
        if (needles) {
            // Tilting before moving sends the offset along the tilted z axis, about 0.94 s towards
            // the tip and 0.34 s outwards.
            stack.rotate(-70.0f, 1.0f, 0.0f, 0.0f);
            stack.translate(0.0f, 0.0f, s);
        } else {
            stack.translate(0.0f, 0.0f, s);
            // The tilt is 0 at the tip and peaks at 7.5 degrees halfway down: n = 4 gives 0,
            // 5.625, 7.5 and 5.625.
            stack.rotate(static_cast<float>(30.0 * (i / dn) * ((n - i) / dn)), 1.0f, 0.0f, 0.0f);
        }
        drawLeafSquare(s);
        stack.pop();
    }
}

void BranchDrawing::drawBunch(float s, int n, const Flutter& flutter) {
    if (n <= 0) return;
    MatrixStack& stack = target_.stack;
    const int e = 90 / n;  // integer steps: 0 beyond 90 leaves, all at -135
    for (int i = 0; i < n; ++i) {
        if (!target_.budget.spend(kLeafCost)) return;
        // All leaves fan out from the tip: n = 4 gives e = 22 and angles of -135, -113, -91 and
        // -69.
        stack.push();
        // i * e stays within 90 because e is at most 90 / n.
        stack.rotate(static_cast<float>(i * e - 135), 1.0f, 0.0f, 0.0f);
        stack.translate(0.0f, 0.0f, s);
        applyFlutter(flutter);
        drawLeafSquare(s);
        stack.pop();
    }
}

void BranchDrawing::drawWireframeLeaves(float s, double length, int n) {
    Canvas& canvas = target_.canvas;
    if (!target_.budget.spend(kOutlineCost)) return;
    target_.beginLineLoop();
    if (n > 0) {
        const double step = length / n;
        const double sd = s;
        for (int i = 0; i < n; ++i) {
            // Each diamond is budgeted, so a huge density cannot spin here
            // for billions of vertices.
            if (!target_.budget.spend(kDiamondCost)) break;
            const double y = -i * step;
            // Diamonds alternate between the two sides of the branch, and since they share one
            // loop, a line also joins each to the next.
            const double z = (i % 2 == 0) ? sd : -sd;
            canvas.lineVertex(0, y, 0);
            canvas.lineVertex(sd, y, z);
            canvas.lineVertex(0, y, 2 * z);
            canvas.lineVertex(-sd, y, z);
            ++target_.stats.leaves;
        }
    }
    canvas.endLineLoop();
}

}  // namespace fernwick
