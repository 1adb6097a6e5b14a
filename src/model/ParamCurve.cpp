#include "model/ParamCurve.h"

#include <cstddef>

namespace fernwick {

bool isValidCurve(const ParamCurve& curve) {
    if (curve.size() < 2) return false;
    if (curve.front().x != 0.0 || curve.back().x != 1.0) return false;
    for (std::size_t i = 1; i < curve.size(); ++i) {
        if (!(curve[i].x >= curve[i - 1].x)) return false;
    }
    return true;
}

double evaluateCurve(const ParamCurve& curve, double x) {
    const std::size_t n = curve.size();
    // Curves that break the invariants are refused where they come in; these
    // two lines only keep a stray one from reading past its end.
    if (n == 0) return 0.0;
    if (n == 1) return curve[0].y;
    std::size_t i = 1;
    while (i < n - 1 && !(curve[i].x > x)) ++i;
    const CurvePoint& a = curve[i - 1];
    const CurvePoint& b = curve[i];
    const double dx = b.x - a.x;
    const double slope = dx == 0.0 ? 0.0 : (b.y - a.y) / dx;
    return a.y + slope * (x - a.x);
}

}  // namespace fernwick
