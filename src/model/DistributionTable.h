#pragma once

namespace fernwick {

constexpr int kGraveliusOrders = 15;
constexpr int kWeibullOrders = 50;

// 15 Gravelius orders by 50 Weibull orders, row-major: cell [g][w] is
// element 50 g + w.
struct DistributionTable {
    double cells[kGraveliusOrders * kWeibullOrders];

    double at(int g, int w) const { return cells[g * kWeibullOrders + w]; }
    double& at(int g, int w) { return cells[g * kWeibullOrders + w]; }
};

}  // namespace fernwick
