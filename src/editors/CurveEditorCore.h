#pragma once

#include <cstdint>
#include <vector>

#include "model/ParamCurve.h"

namespace fernwick {

// What an edit tells the parent, in the order it happened.
struct CurveNotification {
    enum Kind { CurveChanged, PointRange };
    Kind kind;
    int curve;  // CurveChanged: index of the edited curve
    int lo;     // PointRange: trunc(10000 x) of the range's ends
    int hi;

    static CurveNotification changed(int curve) { return {CurveChanged, curve, 0, 0}; }
    static CurveNotification range(int lo, int hi) { return {PointRange, -1, lo, hi}; }
};

using CurveNotifications = std::vector<CurveNotification>;

// The curve editor without a window: curves, a client size and pointer
// positions in pixels. Points of all curves share one global index, curve 0
// first.
//
// Curves that cannot be evaluated (fewer than two points, as a parameter file
// may leave behind) are shown and their points can be grabbed, but they never
// receive new points and never lose one, so the editor cannot make a short
// curve out of a good one. A new point always lands between its curve's first
// and last point: a click beyond either end (possible only on a curve whose
// ends are not at 0 and 1) puts the point beside that end, at the end's x.
class CurveEditorCore {
public:
    std::vector<ParamCurve> curves;
    int32_t markerRadius = 3;
    bool dragging = false;
    int32_t dragIndex = -1;
    bool hasSelection = false;
    int32_t selectedIndex = -1;
    int32_t width = 0;
    int32_t height = 0;
    // Set by every change the painter must show; the window clears it.
    bool dirty = true;

    // Curve i, appending empty curves up to it first when needed.
    ParamCurve& curveSlot(int i);

    void setSize(int w, int h);

    int pixelX(double x) const;
    int pixelY(double y) const;
    double pointerX(int px) const;
    double pointerY(int py) const;

    int pointCount() const;
    int curveOfIndex(int g) const;
    int localIndex(int g) const;
    // The point at a global index, or null beyond the last point.
    const CurvePoint* pointAt(int g) const;

    int hitTest(int px, int py) const;
    // The curve a point at (x, y) goes to; -1 when no curve can take one.
    int pickCurve(double x, double y) const;
    // Global index of the new point, or -1 when no curve can take it.
    int insertPoint(int px, int py);
    void movePoint(int g, double x, double y);

    CurveNotifications leftButtonDown(int px, int py);
    CurveNotifications pointerMove(int px, int py);
    CurveNotifications leftButtonUp();
    CurveNotifications rightButtonDown(int px, int py);

private:
    bool hasArea() const { return width > 0 && height > 0; }
    void appendPointRange(CurveNotifications& out, int px, int py) const;
    static int toWord(double x);
};

}  // namespace fernwick
