#pragma once

#include <vector>

#include "editors/CurveEditorCore.h"

namespace fernwick {

struct PixelPoint {
    int x;
    int y;
    bool operator==(const PixelPoint& o) const { return x == o.x && y == o.y; }
};

// What the painter draws of one curve, in pixels kept within kMargin of the
// client area. A curve value of 10^7 maps to pixels near the end of int, where
// a marker's box or the painter's own arithmetic would overflow; the parts of
// the polyline beyond the margin are cut off along the line itself, so the
// visible part keeps its exact slope, and markers beyond it are left out.
class CurveStrokes {
public:
    static constexpr int kMargin = 4096;

    CurveStrokes(const CurveEditorCore& core, const ParamCurve& curve);

    // Runs of connected points, each drawn as one polyline.
    std::vector<std::vector<PixelPoint>> lines;
    // Centres of the markers near enough to be seen.
    std::vector<PixelPoint> markers;

    // Whether a pixel lies within the margin, so that a marker there can be drawn.
    static bool nearArea(const CurveEditorCore& core, PixelPoint p);
};

}  // namespace fernwick
