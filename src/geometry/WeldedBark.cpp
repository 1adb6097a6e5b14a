#include "geometry/WeldedBark.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace fernwick {

namespace {

// A mitre moves a ring's vertices along the segment by up to r tan(kink / 2);
// by at most this share of either segment's length, so that no side of a
// segment folds back over itself.
constexpr double kMitreShare = 0.4;
// Past a right-angled kink the mitre would reach out 1.4 girths and more:
// such joints keep their two rings.
constexpr double kMaxKinkCos = 0.0;

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

bool normalize(double* n) {
    const double length = std::sqrt(dot(n, n));
    if (!(length > 0) || !(length < HUGE_VAL)) return false;
    const double inverse = 1.0 / length;
    for (int k = 0; k < 3; ++k) n[k] *= inverse;
    return true;
}

// A phase's sine and cosine, taken once a ring.
struct Turn {
    explicit Turn(double phase) : s(std::sin(phase)), c(std::cos(phase)) {}
    double s, c;
};

// Where slice i points, GLU's angle turned on by the phase; the closing
// slice repeats the first exactly, so the seam has no crack.
void direction(const BarkSegment& s, GluTessellation& tables, size_t i, const Turn& turn, double* d) {
    const double a = tables.sines(s.slices)[i], b = tables.cosines(s.slices)[i];
    const double sn = a * turn.c + b * turn.s, cs = b * turn.c - a * turn.s;
    for (int k = 0; k < 3; ++k) d[k] = sn * s.u[k] + cs * s.v[k];
}

// GLU's normal (sin, cos, normalZ) of a slice pointing at d, which lies
// across the axis: its length is the same all round.
void normalAt(const BarkSegment& s, const double* d, double* n) {
    const double side = s.side ? 1.0 : 0.0;
    const double length = std::sqrt(side + s.normalZ * s.normalZ);
    if (!(length > 0) || !(length < HUGE_VAL)) {
        std::copy(s.axis, s.axis + 3, n);
        return;
    }
    const double along = s.normalZ / length, across = side / length;
    for (int k = 0; k < 3; ++k) n[k] = across * d[k] + along * s.axis[k];
}

}  // namespace

void WeldedBark::makeRing(const BarkSegment& s, double phase, bool top, double t, Ring& ring) {
    const double r = top ? s.topRadius : s.baseRadius;
    double centre[3];
    for (int k = 0; k < 3; ++k) centre[k] = s.base[k] + (top ? s.length * s.axis[k] : 0.0);
    ring.part = s.part;
    ring.point = r == 0.0;
    std::memcpy(ring.color, s.color, sizeof ring.color);
    ring.wind[0] = s.gravelius;
    ring.wind[1] = s.weibull;
    ring.wind[2] = static_cast<float>(s.distance + (top ? s.length : 0.0));
    const size_t n = ring.point ? 1 : size_t(s.slices) + 1;
    const Turn turn(phase);
    ring.data.resize(8 * n);
    ring.index.assign(n, kUnwritten);
    for (size_t i = 0; i < n; ++i) {
        double d[3] = {0, 0, 0}, normal[3];
        if (ring.point) {
            // A tip: its one normal points along the segment, the way its slices' lean.
            for (int k = 0; k < 3; ++k) normal[k] = (s.normalZ < 0 ? -1.0 : 1.0) * s.axis[k];
        } else {
            direction(s, tables_, i, turn, d);
            normalAt(s, d, normal);
        }
        float* v = &ring.data[8 * i];
        for (int k = 0; k < 3; ++k) {
            v[k] = static_cast<float>(centre[k] + r * d[k]);
            v[3 + k] = static_cast<float>(normal[k]);
        }
        v[6] = static_cast<float>((ring.point ? 0.5 : 1.0 - double(i) / s.slices) * s.around);
        v[7] = static_cast<float>(t);
    }
}

int WeldedBark::continued(const BarkSegment& s) const {
    if (!(s.baseRadius > 0) || !(s.length > 0)) return -1;
    for (size_t j = open_; j-- > 0;) {
        const BarkSegment& e = ends_[j].segment;
        if (e.part != s.part || e.slices != s.slices || e.gravelius != s.gravelius || e.around != s.around ||
            std::memcmp(e.color, s.color, sizeof s.color) != 0) {
            continue;
        }
        const double r = e.topRadius, end = e.distance + e.length;
        if (std::fabs(s.baseRadius - r) > 1e-3 * r || std::fabs(s.distance - end) > 1e-5 * (end + e.length)) continue;
        double gap2 = 0, reach = 0;
        for (int k = 0; k < 3; ++k) {
            const double top = e.base[k] + e.length * e.axis[k];
            gap2 += (s.base[k] - top) * (s.base[k] - top);
            reach = std::max(reach, std::fabs(top));
        }
        const double tolerance = 1e-3 * r + 1e-5 * (reach + e.length);
        if (gap2 <= tolerance * tolerance) return static_cast<int>(j);
    }
    return -1;
}

bool WeldedBark::join(End& e, const BarkSegment& s, double& phase) {
    const BarkSegment& l = e.segment;
    const double c = dot(l.axis, s.axis);
    if (!(c > kMaxKinkCos)) return false;
    const double r = l.topRadius;
    if (r * std::sqrt(std::max(0.0, (1 - c) / (1 + c))) > kMitreShare * std::min(l.length, s.length)) return false;
    double n[3];
    for (int k = 0; k < 3; ++k) n[k] = l.axis[k] + s.axis[k];
    if (!normalize(n)) return false;
    // The least turn that takes the lower axis to the upper carries the
    // lower's first slice over: where it lands is the upper's phase.
    double d0[3], d1[3];
    const Turn lowerTurn(e.phase);
    direction(l, tables_, 0, lowerTurn, d0);
    const double lean = dot(d0, s.axis) / (1 + c);
    for (int k = 0; k < 3; ++k) d1[k] = d0[k] - lean * (l.axis[k] + s.axis[k]);
    phase = std::atan2(dot(d1, s.u), dot(d1, s.v));
    const double across = dot(l.axis, n);
    const Turn upperTurn(phase);
    Ring& ring = e.top;
    for (size_t i = 0; i < ring.size(); ++i) {
        double d[3], du[3], lower[3], upper[3];
        direction(l, tables_, i, lowerTurn, d);
        direction(s, tables_, i, upperTurn, du);
        normalAt(l, d, lower);
        normalAt(s, du, upper);
        double mean[3] = {lower[0] + upper[0], lower[1] + upper[1], lower[2] + upper[2]};
        if (!normalize(mean)) std::copy(lower, lower + 3, mean);
        // Along the lower segment's side to the plane halfway between the axes.
        const double move = -r * dot(d, n) / across;
        float* v = &ring.data[8 * i];
        for (int k = 0; k < 3; ++k) {
            v[k] = static_cast<float>(l.base[k] + (l.length + move) * l.axis[k] + r * d[k]);
            v[3 + k] = static_cast<float>(mean[k]);
        }
    }
    return true;
}

uint32_t WeldedBark::written(Ring& ring, size_t i) {
    if (ring.index[i] == kUnwritten) {
        const float* v = &ring.data[8 * i];
        ring.index[i] = sink_.vertex(ring.part, v, v + 3, v[6], v[7], ring.color, wind_ ? ring.wind : nullptr);
    }
    return ring.index[i];
}

void WeldedBark::write(End& e) {
    struct Corner {
        Ring* ring;
        size_t i;
    };
    Ring& lo = e.base;
    Ring& hi = e.top;
    auto at = [](const Ring& r, size_t i) { return r.point ? 0 : i; };
    for (size_t i = 0; i < size_t(e.segment.slices); ++i) {
        // GL's split of each quad and its winding; a point's ring has one of the two.
        const Corner triangles[2][3] = {{{&lo, at(lo, i + 1)}, {&lo, at(lo, i)}, {&hi, at(hi, i + 1)}},
                                        {{&lo, at(lo, i)}, {&hi, at(hi, i)}, {&hi, at(hi, i + 1)}}};
        for (int t = 0; t < 2; ++t) {
            if (t == 0 ? lo.point : hi.point) continue;
            const Corner* c = triangles[t];
            if (!hasArea(&c[0].ring->data[8 * c[0].i], &c[1].ring->data[8 * c[1].i], &c[2].ring->data[8 * c[2].i])) {
                continue;
            }
            const uint32_t a = written(*c[0].ring, c[0].i), b = written(*c[1].ring, c[1].i);
            sink_.triangle(e.segment.part, a, b, written(*c[2].ring, c[2].i));
        }
    }
}

void WeldedBark::add(const BarkSegment& s) {
    const int j = continued(s);
    double phase = 0, t = 0;
    bool joined = false;
    if (j >= 0) {
        // What was opened since the end it continues belongs to a finished subtree.
        while (open_ > size_t(j) + 1) write(ends_[--open_]);
        End& e = ends_[j];
        joined = join(e, s, phase);
        t = e.t + e.segment.along;
        write(e);
        if (joined) next_.base = e.top;
        --open_;
    }
    if (!joined) makeRing(s, phase, false, t, next_.base);
    next_.segment = s;
    next_.phase = phase;
    next_.t = t;
    makeRing(s, phase, true, t + s.along, next_.top);
    if (next_.top.point) {
        write(next_);  // nothing goes on from a tip
        return;
    }
    if (open_ == ends_.size()) ends_.emplace_back();
    std::swap(ends_[open_++], next_);
}

void WeldedBark::flush() {
    while (open_ > 0) write(ends_[--open_]);
}

}  // namespace fernwick
