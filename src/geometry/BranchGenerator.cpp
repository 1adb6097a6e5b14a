/*
 * Grows a tree from one branch by splitting its strands at each fork until a single strand is
 * left, which then carries the leaves. Rotations build up on the target's matrix stack, while two
 * frames per branch gather the inverse rotations, one with wind and one without, so that bends can
 * be related to the trunk's base. The steps in drawBranch therefore depend on their order, and a
 * rotation added to the stack needs its counterpart in advanceFrame. A spent drawing budget ends
 * the growth early.
 */
#include "geometry/BranchGenerator.h"

#include <cmath>

#include "geometry/Tilt.h"

namespace fernwick {

namespace {
constexpr float kZAxis[3] = {0.0f, 0.0f, 1.0f};
}  // namespace

// The model and target are kept by reference and must outlive the generator. The variation is
// copied, so the default temporary may be passed.
BranchGenerator::BranchGenerator(TreeModel& model, DrawTarget& target, RandomGenerator& random,
                                 const Variation& variation)
    : model_(model),
      params_(model.workingParams),
      target_(target),
      stack_(target.stack),
      drawing_(model.painter, target),
      wind_(model.workingParams, model.renderState, target.stack, random),
      variation_(variation) {}

void BranchGenerator::drawBranch(BranchArgs a) {
    // The major continuation runs as this loop, so a trunk with thousands of
    // forks needs no deeper stack; only minor subbranches recurse, and the
    // Gravelius limit bounds those.
    for (;;) {
        const int32_t n = a.strands, g = a.graveliusOrder, w = a.weibullOrder;
        if (n <= 0) return;
        // Side branches end at the bounds of the tables. The trunk line, order 0, may run past the
        // last Weibull column, since cell() then keeps using that column.
        if (g != 0 && (g >= kGraveliusOrders || w >= kWeibullOrders)) return;
        if (target_.budget.exhausted()) return;

        const Bend bend = gravimorphismBend(g, w, a.restFrame);
        const Variation::Fork fork = variation_.fork(a.path);
        const double phyllotaxis = fork.phyllotaxis(params_.phyllotaxisAngle);
        stack_.rotate(static_cast<float>(phyllotaxis), 0.0f, 1.0f, 0.0f);
        const Split split = splitStrands(g, w, n, fork);
        Dimensions dims = childDimensions(g, w, n, split.major, split.minor, a.charLength);
        // The varied length applies to both subbranches, as they take the same childLength.
        dims.childLength = fork.length(dims.childLength);
        float windAxis[3];
        const double omega = wind_.windBend(g, w, n, a.length, a.swayFrame, windAxis);
        setBranchColor(g, w);

        countBranch(a);
        target_.canvas.beginBranch(g, w, a.distance);
        // The segment turns the stack for its cylinder, and that turn must not reach the leaves or
        // subbranches.
        stack_.push();
        drawing_.drawSegment(a.length, dims.radius, dims.majorRadius);
        stack_.pop();
        // The segment itself may have used up the budget, so it is asked again before going
        // further.
        if (target_.budget.exhausted()) return;

        if (n == 1) {
            drawFinalLeaves(a.length, dims.radius, a.swayFrame);
            return;
        }

        stack_.translate(0.0f, static_cast<float>(a.length), 0.0f);
        double trunkTurn = 0.0;
        if (g == 0) {
            // This turn works against the later one by -majorTurn: at a gravicentralism of 1 they
            // cancel and the trunk runs straight on, at 0 it takes the full turn.
            trunkTurn = params_.gravicentralism * split.majorTurn;
            stack_.rotate(static_cast<float>(trunkTurn), 0.0f, 0.0f, 1.0f);
        }

        // Stays 0 without a minor subbranch, because the stack is then not turned for the major
        // one either.
        double tau = 0.0;
        if (split.minor >= 1) {
            // The distance keeps its default of 0, as it is measured from the fork where this new
            // line starts.
            BranchArgs minor;
            minor.strands = split.minor;
            minor.graveliusOrder = g + 1;
            minor.weibullOrder = w + 1;
            minor.charLength = dims.minorCharLength;
            minor.length = dims.childLength;
            minor.restFrame = a.restFrame;
            minor.swayFrame = a.swayFrame;
            // Paths matter only to a variant: an unvaried tree skips their hashing.
            minor.path = variation_.active() ? Variation::minorPath(a.path) : a.path;
            // The rest frame is given a wind of 0 and the sway frame omega; otherwise both take
            // the same turns.
            advanceFrame(minor.restFrame, bend.angle, bend.axis, phyllotaxis, trunkTurn, split.minorTurn, 0.0,
                         windAxis);
            advanceFrame(minor.swayFrame, bend.angle, bend.axis, phyllotaxis, trunkTurn, split.minorTurn, omega,
                         windAxis);

            const double minorRadius = double(params_.strandThickness) * std::sqrt(double(split.minor));
            stack_.push();
            // Shifts the thinner subbranch toward -x, the side a positive turn leans it to. Radii
            // of 4 and 2 give a shift of -1, equal radii none.
            stack_.translate(static_cast<float>(-(dims.majorRadius - minorRadius) / 2), 0.0f, 0.0f);
            stack_.rotate(static_cast<float>(split.minorTurn), 0.0f, 0.0f, 1.0f);
            drawBranch(minor);
            stack_.pop();
            // The pop has brought the stack back to the fork, and the major subbranch now turns
            // the opposite way.
            stack_.rotate(static_cast<float>(-split.majorTurn), 0.0f, 0.0f, 1.0f);
            tau = split.majorTurn;
        }

        if (split.major < 1) return;
        // The parent's frames may change only now, since the minor subbranch started from copies
        // of their old values. The turn is -tau because the stack was turned by -majorTurn.
        advanceFrame(a.restFrame, bend.angle, bend.axis, phyllotaxis, trunkTurn, -tau, 0.0, windAxis);
        advanceFrame(a.swayFrame, bend.angle, bend.axis, phyllotaxis, trunkTurn, -tau, omega, windAxis);
        if (variation_.active()) a.path = Variation::majorPath(a.path);
        a.strands = split.major;
        a.weibullOrder = w + 1;
        a.charLength = dims.majorCharLength;
        // Has to come before the next line, which replaces the length just drawn. The Gravelius
        // order is left alone, as the major subbranch continues the same line.
        a.distance += a.length;
        a.length = dims.childLength;
    }
}

void BranchGenerator::countBranch(const BranchArgs& a) {
    GenerationStats& stats = target_.stats;
    ++stats.branches;
    if (a.strands == 1) ++stats.finalBranches;
    if (a.graveliusOrder > stats.maxGravelius) stats.maxGravelius = a.graveliusOrder;
    if (a.weibullOrder > stats.maxWeibull) stats.maxWeibull = a.weibullOrder;
}

// Rotates the stack by the table's angle, limited by the branch's tilt, and returns angle and axis
// so that advanceFrame can undo the same turn. A zero entry rotates nothing and returns a zero
// axis.
BranchGenerator::Bend BranchGenerator::gravimorphismBend(int32_t g, int32_t w, const Mat4& restFrame) {
    Bend bend{0.0, {0.0f, 0.0f, 0.0f}};
    double t = cell(params_.gravimorphismTable, g, w);
    if (t == 0) return bend;
    const float ux = restFrame.m[4];
    const float uz = restFrame.m[6];
    // The axis is at right angles to (ux, uz) within the local xz plane: ux = 1, uz = 0 gives the
    // z axis.
    bend.axis[0] = -uz;
    bend.axis[1] = 0.0f;
    bend.axis[2] = ux;
    t = limitToTilt(t, tiltDegrees(ux, uz));
    stack_.rotate(static_cast<float>(t), bend.axis[0], bend.axis[1], bend.axis[2]);
    bend.angle = t;
    return bend;
}

BranchGenerator::Split BranchGenerator::splitStrands(int32_t g, int32_t w, int32_t n,
                                                     const Variation::Fork& fork) const {
    const double s = cell(params_.strandTable, g, w);
    // Two strands are set aside so that a fraction from 0 to 1 leaves at least one for each side
    // when n is 2 or more. For n = 10 and s = 0.8 this is floor(6.9) + 1 = 7, leaving 3 for the
    // minor one.
    const double major = std::floor(double(n - 2) * s + 0.5) + 1.0;
    Split split;
    // Fractions from 0.5 to 1 always land within 0..n; anything else (or
    // NaN) is held there, so neither subbranch can outgrow its parent.
    if (!(major > 0.0)) {
        split.major = 0;
    } else if (major >= double(n)) {
        split.major = n;
    } else {
        split.major = static_cast<int32_t>(major);
    }
    // A variant moves a few strands and scales the angle; unvaried, both are the identity.
    split.major = Variation::shiftMajor(n, split.major, fork.strandShift);
    split.minor = n - split.major;
    const double angle = fork.angle(cell(params_.angleTable, g, w));
    // The side with more strands turns less: 7 and 3 strands at an angle of 60 degrees turn by 18
    // and 42.
    split.majorTurn = (double(split.minor) / n) * angle;
    split.minorTurn = angle - split.majorTurn;
    return split;
}

BranchGenerator::Dimensions BranchGenerator::childDimensions(int32_t g, int32_t w, int32_t n, int32_t major,
                                                             int32_t minor, double charLength) const {
    const double thickness = params_.strandThickness;
    Dimensions d;
    // Radii grow with the square root of the strands, so the cross-sections of the two subbranches
    // add up to the parent's. n must be positive here, which drawBranch has checked.
    d.radius = thickness * std::sqrt(double(n));
    d.majorRadius = thickness * std::sqrt(double(major));
    const double q = 1.0 / std::sqrt(double(n));
    const double lower = cell(params_.lengthMinTable, g, w);
    const double upper = cell(params_.lengthMaxTable, g, w);
    auto bounded = [&](int32_t k) {
        // A bound of 0 or less is switched off, and the upper one wins if they conflict. With n =
        // 16 and k = 4 the ratio is 0.5, which a lower bound of 0.6 raises to 0.6.
        double ratio = std::sqrt(double(k)) * q;
        if (lower > 0 && ratio < lower) ratio = lower;
        if (upper > 0 && ratio > upper) ratio = upper;
        return ratio * charLength;
    };
    d.majorCharLength = bounded(major);
    d.minorCharLength = bounded(minor);
    d.childLength = charLength * cell(params_.lengthScaleTable, g, w);
    return d;
}

// Uses the matrix stack as a scratch pad between push and pop, so its top comes out unchanged.
// Negated angles in reverse order form the inverse of the turns made while drawing.
void BranchGenerator::advanceFrame(Mat4& frame, double bend, const float bendAxis[3], double phyllotaxis,
                                   double trunkTurn, double turn, double wind, const float windAxis[3]) {
    stack_.push();
    stack_.loadIdentity();
    if (wind != 0) stack_.rotate(static_cast<float>(-wind), windAxis[0], windAxis[1], windAxis[2]);
    if (turn != 0) stack_.rotate(static_cast<float>(-turn), kZAxis[0], kZAxis[1], kZAxis[2]);
    if (trunkTurn != 0) stack_.rotate(static_cast<float>(-trunkTurn), kZAxis[0], kZAxis[1], kZAxis[2]);
    stack_.rotate(static_cast<float>(-phyllotaxis), 0.0f, 1.0f, 0.0f);
    // Without a bend the axis is zero and defines no rotation, so the call is skipped.
    if (bend != 0) stack_.rotate(static_cast<float>(-bend), bendAxis[0], bendAxis[1], bendAxis[2]);
    stack_.multiply(frame);
    frame = stack_.top();
    stack_.pop();
}

// Colouring by levels takes precedence over highlighting, and highlighting over the bark's own
// colour. With levels, g = 1 and w = 3 give (0.1, 0.3, 1.0).
void BranchGenerator::setBranchColor(int32_t g, int32_t w) {
    const RenderState& state = model_.renderState;
    float* color = model_.branchColor;
    if (state.colorByLevels) {
        color[0] = static_cast<float>(g * 0.1);
        color[1] = static_cast<float>(w * 0.1);
        color[2] = g == 1 ? 1.0f : 0.2f;
        target_.canvas.setColor(color[0], color[1], color[2], 1.0f);
    } else if ((state.highlightGFrom <= g && g <= state.highlightGTo) ||
               (state.highlightWFrom <= w && w <= state.highlightWTo)) {
        color[0] = 1.0f;
        color[1] = 1.0f;
        color[2] = 0.0f;
        target_.canvas.setColor(1.0f, 1.0f, 0.0f, 1.0f);
    } else {
        const uint8_t* texel = model_.barkPixels.data() + kCentreTexel;
        target_.canvas.setColor(texel[0] / 255.0f, texel[1] / 255.0f, texel[2] / 255.0f, texel[3] / 255.0f);
    }
}

void BranchGenerator::drawFinalLeaves(double length, double, const Mat4& swayFrame) {
    const float v[3] = {0.0f, -swayFrame.m[1], -swayFrame.m[2]};
    // The move to the tip comes before the test, so the stack ends at the same place whether or
    // not leaves are shown.
    stack_.translate(0.0f, static_cast<float>(length), 0.0f);
    if (!params_.showLeaves) return;
    const uint8_t* texel = model_.leafPixels.data() + kCentreTexel;
    target_.canvas.setColor(texel[0] / 255.0f, texel[1] / 255.0f, texel[2] / 255.0f, 200.0f / 255.0f);
    drawing_.drawLeaves(params_.leafType, params_.leafSize, length, params_.leafDensity, v);
}

}  // namespace fernwick
