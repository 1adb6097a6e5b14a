/*
 * Edits curves in the unit square by mouse and returns what happened as a list of notifications,
 * leaving delivery to the caller. Points are numbered straight through all curves; hitTest and
 * insertPoint yield such an index, and curveOfIndex and localIndex split it again. A left press
 * picks or inserts a point and starts a drag, moves shift that point until the release, and a
 * right press removes one. Changes that need painting set dirty_, which takeRepaint reads and
 * clears.
 */
#include "editors/CurveEditorCore.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace fernwick {

namespace {

// trunc toward zero, kept inside int so a wild y from a file cannot overflow.
int truncToInt(double v) {
    const double lo = static_cast<double>(std::numeric_limits<int>::min());
    const double hi = static_cast<double>(std::numeric_limits<int>::max());
    // The negated comparison also catches NaN, which ends up as the smallest int instead of
    // reaching the cast, where it would be undefined.
    if (!(v > lo)) return std::numeric_limits<int>::min();
    if (!(v < hi)) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

}  // namespace

void CurveEditorCore::ensureCurves(int n) {
    if (n > curveCount()) curves_.resize(static_cast<std::size_t>(n));
}

// A negative index is taken as 0, and an index past the end creates empty curves in between.
// dirty_ is left alone, so filling the curves asks for no repaint.
void CurveEditorCore::setCurve(int i, ParamCurve curve) {
    if (i < 0) i = 0;
    ensureCurves(i + 1);
    curves_[static_cast<std::size_t>(i)] = std::move(curve);
}

void CurveEditorCore::setSize(int w, int h) {
    width_ = w;
    height_ = h;
    dirty_ = true;
}

bool CurveEditorCore::takeRepaint() {
    const bool was = dirty_;
    dirty_ = false;
    return was;
}

int CurveEditorCore::pixelX(double x) const { return truncToInt(width_ * x); }

// Pixel rows grow downward while y grows upward: at height 200, y = 0.25 gives row 150, and
// pointerY(150) gives 0.25 back.
int CurveEditorCore::pixelY(double y) const { return truncToInt(height_ - height_ * y); }

// Divides by the width, so the mouse handlers test hasArea first. The result is not clamped and
// can leave 0 to 1.
double CurveEditorCore::pointerX(int px) const { return static_cast<double>(px) / width_; }

double CurveEditorCore::pointerY(int py) const { return 1.0 - static_cast<double>(py) / height_; }

int CurveEditorCore::toWord(double x) { return truncToInt(10000.0 * x); }

int CurveEditorCore::pointCount() const {
    int total = 0;
    for (const ParamCurve& c : curves_) total += static_cast<int>(c.size());
    return total;
}

// With curves of 3 and 4 points, index 4 fails 4 <= 2, passes 4 <= 6 and so belongs to curve 1,
// where localIndex makes it point 1. Index -1 names curve 0 whenever there is a curve, even an
// empty one, so callers that need a real point must also check localIndex.
int CurveEditorCore::curveOfIndex(int index) const {
    int end = 0;
    for (std::size_t j = 0; j < curves_.size(); ++j) {
        end += static_cast<int>(curves_[j].size());
        if (index <= end - 1) return static_cast<int>(j);
    }
    return -1;
}

int CurveEditorCore::localIndex(int index) const {
    if (index < 0) return -1;
    int before = 0;
    for (const ParamCurve& c : curves_) {
        const int n = static_cast<int>(c.size());
        if (index < before + n) return index - before;
        before += n;
    }
    return -1;
}

const CurvePoint* CurveEditorCore::pointAt(int index) const {
    const int j = curveOfIndex(index);
    const int l = localIndex(index);
    if (j < 0 || l < 0) return nullptr;
    return &curves_[static_cast<std::size_t>(j)][static_cast<std::size_t>(l)];
}

int CurveEditorCore::hitTest(int px, int py) const {
    int index = 0;
    for (const ParamCurve& c : curves_) {
        for (const CurvePoint& p : c) {
            // A pixel position may sit at the limits of int, so the differences are taken in 64
            // bits. Where markers overlap, the point with the lowest index wins.
            const long long dx = static_cast<long long>(px) - pixelX(p.x);
            const long long dy = static_cast<long long>(py) - pixelY(p.y);
            if (std::llabs(dx) <= kMarkerRadius && std::llabs(dy) <= kMarkerRadius) return index;
            ++index;
        }
    }
    return -1;
}

// Picks the curve vertically nearest to the pointer at x; on a tie the earlier one stays. If none
// is closer than 2.0, the first curve with at least two points is used, so -1 means that no curve
// has two.
int CurveEditorCore::pickCurve(double x, double y) const {
    double best = 2.0;
    int result = -1;
    int firstUsable = -1;
    for (std::size_t j = 0; j < curves_.size(); ++j) {
        if (curves_[j].size() < 2) continue;
        if (firstUsable < 0) firstUsable = static_cast<int>(j);
        const double d = std::fabs(evaluateCurve(curves_[j], x) - y);
        if (d < best) {
            best = d;
            result = static_cast<int>(j);
        }
    }
    return result >= 0 ? result : firstUsable;
}

int CurveEditorCore::insertPoint(int px, int py) {
    double x = pointerX(px);
    const double y = pointerY(py);
    const int j = pickCurve(x, y);
    if (j < 0) return -1;
    ParamCurve& c = curves_[static_cast<std::size_t>(j)];
    x = std::min(std::max(x, c.front().x), c.back().x);
    std::size_t pos = 0;
    while (pos < c.size() && !(c[pos].x > x)) ++pos;
    // The new point goes after points of equal x but never outside the two end points. With x
    // values 0, 0.5 and 1, a click at x = 1 runs to position 3 and is pulled back to 2, before the
    // last point.
    pos = std::min(std::max<std::size_t>(pos, 1), c.size() - 1);
    c.insert(c.begin() + static_cast<std::ptrdiff_t>(pos), CurvePoint{x, y});

    int index = static_cast<int>(pos);
    for (int k = 0; k < j; ++k) index += static_cast<int>(curves_[static_cast<std::size_t>(k)].size());
    return index;
}

// Keeps each curve ordered by x: the ends stay at 0 and 1, and an inner point stops at its
// neighbours. Between 0.2 and 0.6, a drag to 0.9 stores 0.6. y is stored as given.
void CurveEditorCore::movePoint(int index, double x, double y) {
    const int j = curveOfIndex(index);
    const int l = localIndex(index);
    if (j < 0 || l < 0) return;
    ParamCurve& c = curves_[static_cast<std::size_t>(j)];
    const int n = static_cast<int>(c.size());
    if (l == 0) {
        x = 0.0;
    } else if (l == n - 1) {
        x = 1.0;
    } else {
        x = std::min(x, c[static_cast<std::size_t>(l + 1)].x);
        x = std::max(x, c[static_cast<std::size_t>(l - 1)].x);
    }
    c[static_cast<std::size_t>(l)] = CurvePoint{x, y};
}

void CurveEditorCore::appendPointRange(CurveNotifications& out, int px, int py) const {
    // Over no point, curveOfIndex(-1) names curve 0 and the range falls back
    // on its first point. When there is no such point either, the range is
    // the order under the pointer, at both ends.
    const int index = hitTest(px, py);
    const int j = curveOfIndex(index);
    const int l = localIndex(index);
    if (j < 0 || curves_[static_cast<std::size_t>(j)].empty()) {
        const int word = toWord(pointerX(px));
        out.push_back(CurveNotification::range(word, word));
        return;
    }
    const ParamCurve& c = curves_[static_cast<std::size_t>(j)];
    const int n = static_cast<int>(c.size());
    // The range reaches from the previous point to the next, cut at the ends. With x values 0, 0.4
    // and 1, the first point gives 0 to 4000 and the middle one 0 to 10000.
    const int before = std::max(l - 1, 0);
    const int after = std::max(std::min(l + 1, n - 1), 0);
    out.push_back(CurveNotification::range(toWord(c[static_cast<std::size_t>(before)].x),
                                           toWord(c[static_cast<std::size_t>(after)].x)));
}

CurveNotifications CurveEditorCore::leftButtonDown(int px, int py) {
    CurveNotifications out;
    if (!hasArea()) return out;
    int index = hitTest(px, py);
    if (index == -1) {
        index = insertPoint(px, py);
        if (index == -1) return out;
        out.push_back(CurveNotification::changed(curveOfIndex(index)));
    }
    // A point just inserted is dragged at once, so one press can add and place it.
    dragIndex_ = selectedIndex_ = index;
    dragging_ = true;
    hasSelection_ = true;
    dirty_ = true;
    return out;
}

CurveNotifications CurveEditorCore::pointerMove(int px, int py) {
    CurveNotifications out;
    if (!hasArea()) return out;
    if (dragging_) {
        movePoint(dragIndex_, pointerX(px), pointerY(py));
        dirty_ = true;
        // The change goes out before the range, so a listener handles the edit first.
        out.push_back(CurveNotification::changed(curveOfIndex(dragIndex_)));
    } else {
        const int index = hitTest(px, py);
        if (index == -1) {
            const int word = toWord(pointerX(px));
            out.push_back(CurveNotification::range(word, word));
            if (hasSelection_) {
                hasSelection_ = false;
                dirty_ = true;
            }
            return out;
        }
        selectedIndex_ = index;
        hasSelection_ = true;
        dirty_ = true;
    }
    // This tests the pointer again, and a dragged point held back by its neighbours may no longer
    // be under it; the range then comes from whichever point is hit, or from the fallback.
    appendPointRange(out, px, py);
    return out;
}

CurveNotifications CurveEditorCore::leftButtonUp() {
    if (dragging_) {
        dragging_ = false;
        dirty_ = true;
    }
    return {};
}

CurveNotifications CurveEditorCore::rightButtonDown(int px, int py) {
    CurveNotifications out;
    // Erasing shifts later indices, so removal during a drag would leave dragIndex_ on another
    // point.
    if (dragging_ || !hasArea()) return out;
    const int index = hitTest(px, py);
    const int j = curveOfIndex(index);
    const int l = localIndex(index);
    if (j < 0 || l < 0) return out;
    ParamCurve& c = curves_[static_cast<std::size_t>(j)];
    // End points stay, which keeps the curve at two points or more and so usable by pickCurve.
    if (l == 0 || l == static_cast<int>(c.size()) - 1) return out;
    c.erase(c.begin() + l);
    hasSelection_ = false;
    dirty_ = true;
    out.push_back(CurveNotification::changed(j));
    return out;
}

}  // namespace fernwick
