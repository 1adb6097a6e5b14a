/*
 * Turns one curve into integer pixel polylines and marker centres that stay within a margin of the
 * client area. The constructor maps the points through the core, keeps the near ones as markers,
 * then clips each segment and joins it to the current run when both meet at the same pixel. A
 * curve that leaves the box and comes back therefore yields several runs.
 */
#include "editors/CurveStrokes.h"

#include <cmath>

namespace fernwick {

namespace {

struct Box {
    double x0, y0, x1, y1;
};

// Liang-Barsky: cuts the segment a-b to the box; false when none of it is inside.
bool clip(const Box& box, double& ax, double& ay, double& bx, double& by) {
    const double dx = bx - ax;
    const double dy = by - ay;
    double t0 = 0.0, t1 = 1.0;
    // Each i is one box edge: p is negative when the segment heads inward across it, and q is the
    // start's distance inside it. With x going from -5000 to 0 and the edge at -4096, t = -904 /
    // -5000 = 0.1808, which moves the start to -4096.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - box.x0, box.x1 - ax, ay - box.y0, box.y1 - ay};
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to this edge has no crossing to divide by: it is wholly outside or
        // not limited here.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            if (t > t1) return false;
            if (t > t0) t0 = t;
        } else {
            if (t < t0) return false;
            if (t < t1) t1 = t;
        }
    }
    const double sx = ax, sy = ay;
    if (t0 > 0.0) {
        ax = sx + t0 * dx;
        ay = sy + t0 * dy;
    }
    if (t1 < 1.0) {
        bx = sx + t1 * dx;
        by = sy + t1 * dy;
    }
    return true;
}

PixelPoint rounded(double x, double y) {
    return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
}

}  // namespace

bool CurveStrokes::nearArea(const CurveEditorCore& core, PixelPoint p) {
    return p.x >= -kMargin && p.x <= core.width() + kMargin && p.y >= -kMargin && p.y <= core.height() + kMargin;
}

CurveStrokes::CurveStrokes(const CurveEditorCore& core, const ParamCurve& curve) {
    const Box box{-double(kMargin), -double(kMargin), double(core.width()) + kMargin, double(core.height()) + kMargin};
    std::vector<PixelPoint> pixels;
    pixels.reserve(curve.size());
    for (const CurvePoint& p : curve) pixels.push_back({core.pixelX(p.x), core.pixelY(p.y)});
    for (const PixelPoint& p : pixels)
        if (nearArea(core, p)) markers.push_back(p);

    // A lone point has no segment, so it becomes a run of one.
    if (pixels.size() == 1 && nearArea(core, pixels[0])) lines.push_back({pixels[0]});
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        double ax = pixels[i - 1].x, ay = pixels[i - 1].y, bx = pixels[i].x, by = pixels[i].y;
        if (!clip(box, ax, ay, bx, by)) continue;
        const PixelPoint from = rounded(ax, ay);
        const PixelPoint to = rounded(bx, by);
        if (lines.empty() || !(lines.back().back() == from)) lines.push_back({from});
        lines.back().push_back(to);
    }
}

}  // namespace fernwick
