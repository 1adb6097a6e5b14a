#include "geometry/StackRule.h"

#include <cmath>

namespace fernwick {

StackRule StackRule::adaptive(double strandThickness, int32_t rootStrands) {
    StackRule rule;
    rule.kind = Kind::Adaptive;
    // The trunk's radius is the strand thickness times the root of its strands.
    const double trunk = std::fabs(strandThickness) * std::sqrt(double(std::max<int32_t>(rootStrands, 0)));
    rule.leanBelow = kLeanFraction * trunk;
    return rule;
}

}  // namespace fernwick
