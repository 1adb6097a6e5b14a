// Variation as a user meets it: varied trees stray both ways around their
// design, and a change to one order class of the design leaves every branch
// of the other orders as it was.
#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include "TreeFixture.h"

namespace fernwick {
namespace {

class VariationSpreadTest : public TreeFixture {
protected:
    std::vector<RecordingCanvas::Primitive> cylinders(double amount, uint64_t seed) {
        model->variation = {amount, seed};
        RecordingCanvas canvas;
        frame(canvas);
        std::vector<RecordingCanvas::Primitive> out;
        for (const auto* p : canvas.ofKind(RecordingCanvas::Kind::Cylinder)) out.push_back(*p);
        return out;
    }

    // The highest point any segment reaches.
    double height(double amount, uint64_t seed) {
        double top = 0;
        for (const auto& p : cylinders(amount, seed)) {
            top = std::max({top, transformPoint(p.modelview, {0, 0, 0}).y, transformPoint(p.modelview, {0, 0, p.c}).y});
        }
        return top;
    }
};

TEST_F(VariationSpreadTest, VariedTreesAreTallerAndShorterAroundTheDesign) {
    const double design = height(0.0, 0);
    ASSERT_GT(design, 0);
    double sum = 0;
    int taller = 0, shorter = 0;
    const int seeds = 36;
    for (int seed = 1; seed <= seeds; ++seed) {
        const double h = height(1.0, seed);
        sum += h;
        taller += h > design * 1.01;
        shorter += h < design * 0.99;
    }
    EXPECT_NEAR(sum / seeds, design, 0.03 * design);
    EXPECT_GE(taller, seeds / 6);
    EXPECT_GE(shorter, seeds / 6);
}

// A fork draws once for both its subbranches (they share a length), and
// each subbranch draws its own forks. In a tree whose forks split evenly,
// with every table flat, all segments of one depth are alike in the
// design: more than two of one length would show forks sharing draws.
TEST_F(VariationSpreadTest, TheSubbranchesOfAForkDrawTheirOwnForks) {
    params().treeAge = 64;
    fillTable(params().strandTable, 0.5);
    for (DistributionTable* t : {&params().angleTable, &params().lengthMinTable, &params().lengthMaxTable,
                                 &params().lengthScaleTable}) {
        fillTable(*t, t->at(1, 1));
    }
    // Little enough that no strand moves between the subbranches.
    std::vector<double> lengths;
    for (const auto& p : cylinders(0.1, 5)) lengths.push_back(p.c);
    std::sort(lengths.begin(), lengths.end());
    ASSERT_EQ(lengths.size(), 127u);
    size_t crowded = 0;
    for (size_t i = 0; i < lengths.size();) {
        size_t k = i;
        while (k < lengths.size() && lengths[k] == lengths[i]) ++k;
        if (k - i > 2) crowded += k - i;
        i = k;
    }
    EXPECT_LT(crowded, lengths.size() / 10) << crowded << " of " << lengths.size() << " segments share a length";
}

// The segments of Gravelius order below `order` (the level colours carry
// the order in red, a tenth an order), in a fixed order to compare.
std::vector<RecordingCanvas::Primitive> below(std::vector<RecordingCanvas::Primitive> all, int order) {
    all.erase(std::remove_if(all.begin(), all.end(),
                             [order](const RecordingCanvas::Primitive& p) { return p.color[0] > (order - 0.5) * 0.1; }),
              all.end());
    auto key = [](const RecordingCanvas::Primitive& p) {
        return std::make_tuple(p.modelview.m[12], p.modelview.m[13], p.modelview.m[14], p.a, p.b, p.c);
    };
    std::sort(all.begin(), all.end(), [&](const auto& x, const auto& y) { return key(x) < key(y); });
    return all;
}

bool sameSegments(const std::vector<RecordingCanvas::Primitive>& a, const std::vector<RecordingCanvas::Primitive>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::memcmp(a[i].modelview.m, b[i].modelview.m, sizeof a[i].modelview.m) != 0 || a[i].a != b[i].a ||
            a[i].b != b[i].b || a[i].c != b[i].c || a[i].slices != b[i].slices) {
            return false;
        }
    }
    return true;
}

TEST_F(VariationSpreadTest, ChangingOneOrderClassKeepsEveryOtherBranchsDraws) {
    state().colorByLevels = true;
    const int order = 3;
    const std::vector<RecordingCanvas::Primitive> before = cylinders(0.8, 21);
    // The strand split of that one order class: its branches and all they
    // carry are drawn otherwise, and take other draws.
    for (int w = 0; w < kWeibullOrders; ++w) params().strandTable.at(order, w) = 0.55;
    const std::vector<RecordingCanvas::Primitive> after = cylinders(0.8, 21);

    const auto kept = below(before, order), again = below(after, order);
    ASSERT_GT(kept.size(), 50u);
    EXPECT_TRUE(sameSegments(kept, again)) << kept.size() << " segments below order " << order << " before, "
                                           << again.size() << " after";
    EXPECT_FALSE(sameSegments(below(before, kGraveliusOrders), below(after, kGraveliusOrders)))
        << "the change reached no branch";
}

}  // namespace
}  // namespace fernwick
