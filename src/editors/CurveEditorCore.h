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
    // Half the side of a point's marker, and of the square that grabs it.
    static constexpr int kMarkerRadius = 3;

    const std::vector<ParamCurve>& curves() const { return curves_; }
    int curveCount() const { return static_cast<int>(curves_.size()); }
    // Appends empty curves until there are at least n.
    void ensureCurves(int n);
    // Replaces curve i, appending empty curves up to it first when needed.
    // Filling the curves does not ask for a repaint.
    void setCurve(int i, ParamCurve curve);

    void setSize(int w, int h);
    int width() const { return width_; }
    int height() const { return height_; }

    int pixelX(double x) const;
    int pixelY(double y) const;
    double pointerX(int px) const;
    double pointerY(int py) const;

    // Points are numbered across all curves (see above): "index" below is
    // such a number.
    int pointCount() const;
    int curveOfIndex(int index) const;
    int localIndex(int index) const;
    // The point at an index, or null beyond the last point.
    const CurvePoint* pointAt(int index) const;

    int hitTest(int px, int py) const;
    // The curve a point at (x, y) goes to; -1 when no curve can take one.
    int pickCurve(double x, double y) const;

    CurveNotifications leftButtonDown(int px, int py);
    CurveNotifications pointerMove(int px, int py);
    CurveNotifications leftButtonUp();
    CurveNotifications rightButtonDown(int px, int py);

    bool dragging() const { return dragging_; }
    int dragIndex() const { return dragIndex_; }
    // The highlighted point, hovered or last grabbed.
    bool hasSelection() const { return hasSelection_; }
    int selectedIndex() const { return selectedIndex_; }
    // Whether anything the painter shows changed since the last call.
    bool takeRepaint();

private:
    bool hasArea() const { return width_ > 0 && height_ > 0; }
    // Index of the new point, or -1 when no curve can take it.
    int insertPoint(int px, int py);
    void movePoint(int index, double x, double y);
    void appendPointRange(CurveNotifications& out, int px, int py) const;
    static int toWord(double x);

    std::vector<ParamCurve> curves_;
    bool dragging_ = false;
    int32_t dragIndex_ = -1;
    bool hasSelection_ = false;
    int32_t selectedIndex_ = -1;
    int32_t width_ = 0;
    int32_t height_ = 0;
    bool dirty_ = true;
};

}  // namespace fernwick
