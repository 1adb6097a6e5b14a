#pragma once

#include <array>
#include <vector>

namespace fernwick {

// One control point; x is normalised over the order axis.
struct CurvePoint {
    double x;
    double y;
};

inline bool operator==(const CurvePoint& a, const CurvePoint& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const CurvePoint& a, const CurvePoint& b) { return !(a == b); }

// At least two points, first at x = 0, last at x = 1, x never decreasing.
using ParamCurve = std::vector<CurvePoint>;

struct CurvePair {
    ParamCurve gravelius;
    ParamCurve weibull;
};

enum class DesignQuantity : int {
    Strands = 0,
    BranchingAngle = 1,
    LengthMin = 2,
    LengthMax = 3,
    LengthScaling = 4,
    Gravimorphism = 5,
};

constexpr int kDesignQuantityCount = 6;

// The six pairs of the program, indexed by DesignQuantity.
using CurvePairs = std::array<CurvePair, kDesignQuantityCount>;

inline CurvePair& pairOf(CurvePairs& pairs, DesignQuantity q) { return pairs[static_cast<int>(q)]; }
inline const CurvePair& pairOf(const CurvePairs& pairs, DesignQuantity q) { return pairs[static_cast<int>(q)]; }

// True when the curve can be evaluated: two points or more, ends at 0 and 1,
// x never decreasing.
bool isValidCurve(const ParamCurve& curve);

// The polyline through the points at x, for 0 <= x < 1.
double evaluateCurve(const ParamCurve& curve, double x);

}  // namespace fernwick
