/*
 * Turns a seed into a whole tree design. One generator feeds the scalars and then the curves, so
 * each value depends on how many draws came before it: adding, removing or moving a draw changes
 * what an existing seed gives from there on.
 */
#include "model/RandomDesign.h"

#include <algorithm>
#include <cmath>

#include "model/DefaultParameters.h"
#include "model/DistributionTables.h"

namespace fernwick {

namespace {

// splitmix64: fixed arithmetic, so a seed gives one design everywhere
// (the standard distributions may differ between libraries).
class Draw {
public:
    explicit Draw(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The top 53 bits, as many as a double holds exactly, over 2^53: 0 is possible, 1 is not.
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double between(double lo, double hi) { return lo + (hi - lo) * unit(); }
    // Evenly over the logarithm: small values as often as large ones.
    double scale(double lo, double hi) { return lo * std::pow(hi / lo, unit()); }
    // Both ends are included; hi must not be below lo, as hi = lo - 1 would divide by zero.
    int32_t whole(int32_t lo, int32_t hi) { return lo + int32_t(next() % uint64_t(hi - lo + 1)); }

private:
    uint64_t state_;
};

ParamCurve randomCurve(Draw& d) {
    const int points = d.whole(2, 6);
    ParamCurve curve;
    std::vector<double> xs = {0.0, 1.0};
    for (int i = 2; i < points; ++i) xs.push_back(d.unit());
    // Inner points lie in [0, 1), so sorting keeps 0 first and 1 last, as isValidCurve demands.
    std::sort(xs.begin(), xs.end());
    for (double x : xs) curve.push_back({x, d.between(0.02, 0.98)});
    return curve;
}

}  // namespace

void RandomDesign::make(uint64_t seed, TreeParams& params, CurvePairs& curves, const Ranges& ranges) {
    // Must come first: it would overwrite the draws, and it sets what they leave alone.
    setDefaultDesign(params, curves);
    Draw d(seed);
    // With maxAge 20, a draw of 0.5 gives 5 * 4^0.5 = 10.
    params.treeAge = int32_t(std::lround(d.scale(5, ranges.maxAge)));
    params.trunkHeight = d.between(0.5, 10.0);
    params.strandThickness = float(d.scale(0.002, 0.04));
    params.phyllotaxisAngle = d.between(0.0, 180.0);
    params.gravicentralism = d.between(-0.5, 1.0);
    params.showLeaves = d.unit() < 0.9;
    params.leafSize = float(d.scale(0.02, 0.5));
    params.leafDensity = d.whole(0, ranges.maxLeafDensity);
    params.leafType = d.whole(0, kLeafTypes - 1);
    params.windSpeed = d.between(0.0, 5.0);
    for (CurvePair& pair : curves) {
        pair.gravelius = randomCurve(d);
        pair.weibull = randomCurve(d);
    }
    // The tables still hold the default curves until this.
    buildAllTables(params, curves);
}

}  // namespace fernwick
