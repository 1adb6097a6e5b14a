// The whole traversal written out again in double precision from plain
// matrix products, and every cylinder and leaf of a small, bent, swaying
// tree compared with it: frame propagation, wind and flutter axes, turn
// signs and the order of everything drawn.
#include <cmath>
#include <cstdint>
#include <vector>

#include "TreeFixture.h"
#include "geometry/BranchDrawing.h"

namespace fernwick {
namespace {

using Kind = RecordingCanvas::Kind;

// Values are stored column by column: column c, row r is m[c * 4 + r]. The reads of single
// elements of rest and sway in Reference depend on this layout.
struct M4 {
    double m[16];
};

M4 eye() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }

// For column vectors b acts first, so mv * rot(...) turns within the frame that mv already
// describes.
M4 operator*(const M4& a, const M4& b) {
    M4 out{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) out.m[c * 4 + r] += a.m[k * 4 + r] * b.m[c * 4 + k];
    return out;
}

// Takes degrees and an axis of any length. A zero axis gives the identity instead of a division by
// zero; the root needs this, as its frames have no tilt to take an axis from.
M4 rot(double deg, double x, double y, double z) {
    const double len = std::sqrt(x * x + y * y + z * z);
    if (len == 0 || deg == 0) return eye();
    x /= len, y /= len, z /= len;
    const double c = std::cos(deg * kPi / 180), s = std::sin(deg * kPi / 180), k = 1 - c;
    return {{x * x * k + c, y * x * k + z * s, x * z * k - y * s, 0, x * y * k - z * s, y * y * k + c,
             y * z * k + x * s, 0, x * z * k + y * s, y * z * k - x * s, z * z * k + c, 0, 0, 0, 0, 1}};
}

M4 move(double x, double y, double z) {
    M4 t = eye();
    t.m[12] = x, t.m[13] = y, t.m[14] = z;
    return t;
}

// The angle, 0 to 90 degrees, whose sine is the length of (a, b). Rounding to float first brings a
// length such as 1 + 1e-12 back to 1; in double, asin would return NaN for it.
double tiltOf(double a, double b) {
    return std::fabs(std::asin(double(float(std::sqrt(a * a + b * b)))) * 180 / kPi);
}
// With a tilt of 20, 150 becomes 20, -150 becomes -20 and -8 stays. A tilt of 0 leaves no turn at
// all.
double limited(double angle, double tilt) { return std::fabs(angle) > tilt ? (angle > 0 ? tilt : -tilt) : angle; }

// Recursively collects the expected matrices in drawing order. Use one object per tree: the random
// state starts at 1 and runs on through all branches, so visiting them in another order would
// change their sway.
class Reference {
public:
    Reference(const TreeParams& p, double windTime, double flutter) : p_(p), t_(windTime), flutter_(flutter) {}

    // len is the length drawn here, while lambda only sets the lengths of later branches. rest and
    // sway hold the inverse of the turns made since the root, without and with wind; mv is the
    // matrix drawn with.
    void branch(int n, int g, int w, double lambda, double len, M4 rest, M4 sway, M4 mv) {
        // The main axis, g == 0, may grow past w = 49 and then keeps using the last column; side
        // branches end there.
        if (n <= 0 || (g != 0 && (g >= 15 || w >= 50))) return;
        const int cw = w < 50 ? w : 49;
        auto at = [&](const DistributionTable& t) { return t.cells[50 * g + cw]; };

        double beta = at(p_.gravimorphismTable);
        // Column 1 of rest is the root's upright direction as seen from this branch; its x and z
        // parts give both the tilt and the axis to bend about.
        const double ux = rest.m[4], uz = rest.m[6];
        if (beta != 0) {
            beta = limited(beta, tiltOf(ux, uz));
            mv = mv * rot(beta, -uz, 0, ux);
        }
        mv = mv * rot(p_.phyllotaxisAngle, 0, 1, 0);

        const double s = at(p_.strandTable);
        // For n = 40 and s = 0.9, floor(34.2 + 0.5) + 1 gives 35 major and 5 minor strands. For n
        // = 1 major can come out as 0, hence the guard in rM.
        const int major = int(std::floor((n - 2) * s + 0.5)) + 1, minor = n - major;
        const double alpha = at(p_.angleTable);
        // The thicker part turns less: with 35 and 5 strands and alpha = 40, major turns 5 degrees
        // and minor 35.
        const double majorTurn = double(minor) / n * alpha, minorTurn = alpha - majorTurn;
        const double th = p_.strandThickness;
        const double r = th * std::sqrt(double(n)), rM = th * std::sqrt(double(major > 0 ? major : 0));
        // A table value of 0 switches that bound off. The maximum is applied last, so it wins if
        // the two cross.
        auto charLength = [&](int k) {
            double ratio = std::sqrt(double(k)) / std::sqrt(double(n));
            if (at(p_.lengthMinTable) > 0 && ratio < at(p_.lengthMinTable)) ratio = at(p_.lengthMinTable);
            if (at(p_.lengthMaxTable) > 0 && ratio > at(p_.lengthMaxTable)) ratio = at(p_.lengthMaxTable);
            return ratio * lambda;
        };
        // Both subbranches get this same length, taken from the parent's lambda; the strand split
        // shows only in the generation after.
        const double childLen = lambda * at(p_.lengthScaleTable);

        const double e1 = sway.m[1], e2 = sway.m[2];
        const double share = double(n) / p_.treeAge;
        // Thin branches bend more: the factor 1.1 - share is 0.1 at the root and 1.075 for one
        // strand of 40.
        const double omega = std::fabs(std::cos(t_)) * (1.1 - share) * p_.windSpeed;
        // Both draws come before the exit for n == 1, so each drawn branch uses exactly two
        // numbers.
        const double r1 = draw() * (2 * kPi / 32767), r2 = draw() * (2 * kPi / 32767);
        const double v = 1.02 - std::pow(share, 0.25);
        mv = mv * rot(v * std::sin(r1 + t_) * len * 2.5 * kPi, 1, 0, 0);
        mv = mv * rot(v * std::sin(r2 + t_) * len * 2.5 * kPi, 0, 0, 1);
        // Only the drawn turn is limited; advance passes the full omega on to the sway frame.
        mv = mv * rot(limited(omega, tiltOf(e1, e2)), 0, -e1, -e2);

        // The cylinder extends along z, so this turns z onto the branch's y axis. mv itself stays
        // unturned for the steps below.
        cylinders.push_back(mv * rot(-90, 1, 0, 0));
        radii.push_back({r, rM});
        if (n == 1) {
            leaves(mv * move(0, len, 0), len, sway);
            return;
        }
        mv = mv * move(0, len, 0);
        // At gravicentralism 1 this cancels the major turn below, and the main axis runs on
        // straight.
        const double gamma = g == 0 ? p_.gravicentralism * majorTurn : 0;
        mv = mv * rot(gamma, 0, 0, 1);

        // The inverse of everything turned before a subbranch, wind put first.
        auto advance = [&](const M4& f, double turn, double wind) {
            // Inverses multiply in reverse order, so the first turn, beta, stands rightmost. It is
            // the limited beta, as captured by reference.
            return rot(-wind, 0, -e1, -e2) * rot(-turn, 0, 0, 1) * rot(-gamma, 0, 0, 1) *
                   rot(-p_.phyllotaxisAngle, 0, 1, 0) * rot(-beta, -uz, 0, ux) * f;
        };
        double tau = 0;
        if (minor >= 1) {
            const double rm = th * std::sqrt(double(minor));
            // The shift goes towards -x, the side to which the positive turn about z leans the
            // branch.
            branch(minor, g + 1, w + 1, charLength(minor), childLen, advance(rest, minorTurn, 0),
                   advance(sway, minorTurn, omega), mv * move(-(rM - rm) / 2, 0, 0) * rot(minorTurn, 0, 0, 1));
            mv = mv * rot(-majorTurn, 0, 0, 1);
            // Without a minor part tau stays 0, matching an mv that was not turned.
            tau = majorTurn;
        }
        if (major >= 1)
            branch(major, g, w + 1, charLength(major), childLen, advance(rest, -tau, 0), advance(sway, -tau, omega), mv);
    }

    std::vector<M4> cylinders, disks;
    std::vector<std::pair<double, double>> radii;

private:
    // The leaves of every type with their common flutter.
    void leaves(const M4& tip, double len, const M4& sway) {
        const double vx = 0, vy = -sway.m[1], vz = -sway.m[2];
        const double amplitude = limited(flutter_, tiltOf(vy, vz));
        const M4 f = rot(std::sin(19.7 * t_) * amplitude, vy, vx, vz);
        const M4 square = rot(-90, 1, 0, 0);
        int n = p_.leafDensity;
        const double s = p_.leafSize;
        const int type = p_.leafType;
        if (type == 3) {
            // 90 / n is an integer division: 7 leaves stand 12 degrees apart, from -135 to -63.
            for (int i = 0; i < n; ++i) disks.push_back(tip * rot(i * (90 / n) - 135, 1, 0, 0) * move(0, 0, s) * f * square);
            return;
        }
        // An odd leaf sits alone at the tip, without flutter, and the even rest is spaced as if it
        // were not there.
        if (type == 2 && n % 2 == 1) {
            disks.push_back(tip * move(0, s, 0) * rot(180, 0, 0, 1) * rot(90, 0, 1, 0));
            --n;
        }
        const double turn = type == 1 ? 180.0 : 197.0;
        for (int i = 0; i < n; ++i) {
            const M4 base = tip * move(0, -i * len / n, 0) * rot(turn * i, 0, 1, 0) * f;
            if (type == 4) {
                disks.push_back(base * rot(-70, 1, 0, 0) * move(0, 0, s) * square);
            } else {
                // The extra tilt is 0 at the tip and largest midway: 0, 5.625, 7.5 and 5.625
                // degrees for four leaves.
                disks.push_back(base * move(0, 0, s) * rot(30.0 * i / n * (n - i) / n, 1, 0, 0) * square);
            }
        }
    }

    // The generator of Microsoft's C rand(), giving 0 to 32767; from state 1 the first number is
    // 41. It relies on unsigned wraparound.
    int draw() {
        state_ = state_ * 214013u + 2531011u;
        return int((state_ >> 16) & 0x7fffu);
    }

    const TreeParams& p_;
    double t_, flutter_;
    uint32_t state_ = 1;
};

class ReferenceTreeTest : public TreeFixture {};

// A failed ASSERT leaves only this helper, so the caller's loop goes on to the next matrix.
void expectSameMatrix(const Mat4& actual, const M4& expected, const char* what, size_t index) {
    for (int k = 0; k < 16; ++k) ASSERT_NEAR(actual.m[k], expected.m[k], 2e-4) << what << " " << index << " element " << k;
}

TEST_F(ReferenceTreeTest, BentSwayingTreeMatchesTheTraversalWrittenOut) {
    struct Case {
        const char* name;
        double phyllotaxis, gravicentralism;
        bool bend;
        int leafType, leafDensity;
    };
    const Case cases[] = {
        {"bent, phyllotaxis 85, spiral", 85, 0.3, true, SPIRAL, 3},
        {"straight, phyllotaxis 0, stacked", 0, 0.6, false, STACKED, 4},
        {"bent, staggered", 85, 0.3, true, STAGGERED, 3},
        {"bent, bunched", 40, 0.3, true, BUNCHED, 7},
        {"bent, coniferous", 137, 1.0, true, CONIFEROUS, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        TreeParams& p = params();
        p.treeAge = 40;
        p.phyllotaxisAngle = c.phyllotaxis;
        p.gravicentralism = c.gravicentralism;
        p.leafType = c.leafType;
        p.leafDensity = c.leafDensity;
        p.windSpeed = 25;  // large enough for the tilt limit to matter
        for (int g = 0; g < kGraveliusOrders; ++g)
            for (int w = 0; w < kWeibullOrders; ++w) {
                // Values vary with both g and w, at different rates, so swapped indices or a
                // neighbouring cell would show.
                p.angleTable.at(g, w) = 30 + 7 * g + 3 * w;
                p.lengthScaleTable.at(g, w) = 0.7 + 0.05 * w;
                // Both signs, small and past any tilt.
                p.gravimorphismTable.at(g, w) = c.bend ? ((g + w) % 3 - 1) * (w % 2 ? 8.0 : 150.0) : 0.0;
            }
        state().windSway = true;
        state().windTime = 0.9;

        RecordingCanvas canvas;
        frame(canvas);
        const TreeParams& used = model->workingParams;
        // Built after the frame has run, so it takes the parameters, wind clock and flutter which
        // that frame left behind.
        Reference ref(used, state().windTime, model->painter.leafFlutter);
        // The 40 must equal treeAge, so that the root's share is 1.
        ref.branch(40, 0, 0, 1.0, used.trunkHeight, eye(), eye(), eye());

        const auto cylinders = canvas.ofKind(Kind::Cylinder);
        const auto disks = canvas.ofKind(Kind::Disk);
        // Equal counts must hold before the loops index both lists together.
        ASSERT_EQ(cylinders.size(), ref.cylinders.size());
        ASSERT_EQ(disks.size(), ref.disks.size());
        ASSERT_GT(cylinders.size(), 30u);
        for (size_t i = 0; i < cylinders.size(); ++i) {
            expectSameMatrix(cylinders[i]->modelview, ref.cylinders[i], "cylinder", i);
            EXPECT_NEAR(cylinders[i]->a, ref.radii[i].first, 1e-7) << i;
            EXPECT_NEAR(cylinders[i]->b, ref.radii[i].second, 1e-7) << i;
        }
        for (size_t i = 0; i < disks.size(); ++i) expectSameMatrix(disks[i]->modelview, ref.disks[i], "leaf", i);
    }
}

}  // namespace
}  // namespace fernwick
