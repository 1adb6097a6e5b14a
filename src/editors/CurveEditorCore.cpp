#include "editors/CurveEditorCore.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace fernwick {

namespace {

// trunc toward zero, kept inside int so a wild y from a file cannot overflow.
int truncToInt(double v) {
    const double lo = static_cast<double>(std::numeric_limits<int>::min());
    const double hi = static_cast<double>(std::numeric_limits<int>::max());
    if (!(v > lo)) return std::numeric_limits<int>::min();
    if (!(v < hi)) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

}  // namespace

ParamCurve& CurveEditorCore::curveSlot(int i) {
    if (i < 0) i = 0;
    if (static_cast<std::size_t>(i) >= curves.size()) curves.resize(static_cast<std::size_t>(i) + 1);
    return curves[static_cast<std::size_t>(i)];
}

void CurveEditorCore::setSize(int w, int h) {
    width = w;
    height = h;
    dirty = true;
}

int CurveEditorCore::pixelX(double x) const { return truncToInt(width * x); }

int CurveEditorCore::pixelY(double y) const { return truncToInt(height - height * y); }

double CurveEditorCore::pointerX(int px) const { return static_cast<double>(px) / width; }

double CurveEditorCore::pointerY(int py) const { return 1.0 - static_cast<double>(py) / height; }

int CurveEditorCore::toWord(double x) { return truncToInt(10000.0 * x); }

int CurveEditorCore::pointCount() const {
    int total = 0;
    for (const ParamCurve& c : curves) total += static_cast<int>(c.size());
    return total;
}

int CurveEditorCore::curveOfIndex(int g) const {
    int end = 0;
    for (std::size_t j = 0; j < curves.size(); ++j) {
        end += static_cast<int>(curves[j].size());
        if (g <= end - 1) return static_cast<int>(j);
    }
    return -1;
}

int CurveEditorCore::localIndex(int g) const {
    if (g < 0) return -1;
    int before = 0;
    for (const ParamCurve& c : curves) {
        const int n = static_cast<int>(c.size());
        if (g < before + n) return g - before;
        before += n;
    }
    return -1;
}

const CurvePoint* CurveEditorCore::pointAt(int g) const {
    const int j = curveOfIndex(g);
    const int l = localIndex(g);
    if (j < 0 || l < 0) return nullptr;
    return &curves[static_cast<std::size_t>(j)][static_cast<std::size_t>(l)];
}

int CurveEditorCore::hitTest(int px, int py) const {
    int g = 0;
    for (const ParamCurve& c : curves) {
        for (const CurvePoint& p : c) {
            const long long dx = static_cast<long long>(px) - pixelX(p.x);
            const long long dy = static_cast<long long>(py) - pixelY(p.y);
            if (std::llabs(dx) <= markerRadius && std::llabs(dy) <= markerRadius) return g;
            ++g;
        }
    }
    return -1;
}

int CurveEditorCore::pickCurve(double x, double y) const {
    double best = 2.0;
    int result = -1;
    int firstUsable = -1;
    for (std::size_t j = 0; j < curves.size(); ++j) {
        if (curves[j].size() < 2) continue;
        if (firstUsable < 0) firstUsable = static_cast<int>(j);
        const double d = std::fabs(evaluateCurve(curves[j], x) - y);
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
    ParamCurve& c = curves[static_cast<std::size_t>(j)];
    x = std::min(std::max(x, c.front().x), c.back().x);
    std::size_t pos = 0;
    while (pos < c.size() && !(c[pos].x > x)) ++pos;
    pos = std::min(std::max<std::size_t>(pos, 1), c.size() - 1);
    c.insert(c.begin() + static_cast<std::ptrdiff_t>(pos), CurvePoint{x, y});

    int g = static_cast<int>(pos);
    for (int k = 0; k < j; ++k) g += static_cast<int>(curves[static_cast<std::size_t>(k)].size());
    return g;
}

void CurveEditorCore::movePoint(int g, double x, double y) {
    const int j = curveOfIndex(g);
    const int l = localIndex(g);
    if (j < 0 || l < 0) return;
    ParamCurve& c = curves[static_cast<std::size_t>(j)];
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
    const int g = hitTest(px, py);
    const int j = curveOfIndex(g);
    const int l = localIndex(g);
    if (j < 0 || curves[static_cast<std::size_t>(j)].empty()) {
        // No point to describe (no curve 0 to fall back on): the order under the pointer.
        const int word = toWord(pointerX(px));
        out.push_back(CurveNotification::range(word, word));
        return;
    }
    const ParamCurve& c = curves[static_cast<std::size_t>(j)];
    const int n = static_cast<int>(c.size());
    const int before = std::max(l - 1, 0);
    const int after = std::max(std::min(l + 1, n - 1), 0);
    out.push_back(CurveNotification::range(toWord(c[static_cast<std::size_t>(before)].x),
                                           toWord(c[static_cast<std::size_t>(after)].x)));
}

CurveNotifications CurveEditorCore::leftButtonDown(int px, int py) {
    CurveNotifications out;
    if (!hasArea()) return out;
    int g = hitTest(px, py);
    if (g == -1) {
        g = insertPoint(px, py);
        if (g == -1) return out;
        out.push_back(CurveNotification::changed(curveOfIndex(g)));
    }
    dragIndex = selectedIndex = g;
    dragging = true;
    hasSelection = true;
    dirty = true;
    return out;
}

CurveNotifications CurveEditorCore::pointerMove(int px, int py) {
    CurveNotifications out;
    if (!hasArea()) return out;
    if (dragging) {
        movePoint(dragIndex, pointerX(px), pointerY(py));
        dirty = true;
        out.push_back(CurveNotification::changed(curveOfIndex(dragIndex)));
    } else {
        const int g = hitTest(px, py);
        if (g == -1) {
            const int word = toWord(pointerX(px));
            out.push_back(CurveNotification::range(word, word));
            if (hasSelection) {
                hasSelection = false;
                dirty = true;
            }
            return out;
        }
        selectedIndex = g;
        hasSelection = true;
        dirty = true;
    }
    appendPointRange(out, px, py);
    return out;
}

CurveNotifications CurveEditorCore::leftButtonUp() {
    if (dragging) {
        dragging = false;
        dirty = true;
    }
    return {};
}

CurveNotifications CurveEditorCore::rightButtonDown(int px, int py) {
    CurveNotifications out;
    if (dragging || !hasArea()) return out;
    const int g = hitTest(px, py);
    const int j = curveOfIndex(g);
    const int l = localIndex(g);
    if (j < 0 || l < 0) return out;
    ParamCurve& c = curves[static_cast<std::size_t>(j)];
    if (l == 0 || l == static_cast<int>(c.size()) - 1) return out;
    c.erase(c.begin() + l);
    hasSelection = false;
    dirty = true;
    out.push_back(CurveNotification::changed(j));
    return out;
}

}  // namespace fernwick
