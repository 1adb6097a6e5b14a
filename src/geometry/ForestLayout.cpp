/*
 * Scatters round footprints over a rectangle centred on the origin by drawing random spots and
 * keeping the first that is clear of the trees already placed. The grid narrows the overlap tests,
 * and the seed fixes the draws, so equal input gives equal spots. Bound and fittingSide place
 * nothing and work from radii and areas alone.
 */
#include "geometry/ForestLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "geometry/CounterRandom.h"

namespace fernwick {

namespace {

// The trees placed so far, bucketed by a grid of cells as wide as the
// widest footprint, so a candidate is checked against its neighbours only.
class SpotGrid {
public:
    explicit SpotGrid(double cell) : cell_(cell) {}

    // Footprints may touch, since only a gap smaller than the two radii together is refused.
    bool clear(double x, double z, double r, const std::vector<ForestLayout::Spot>& spots,
               const std::vector<double>& radii) const {
        const int64_t cx = index(x), cz = index(z);
        // With cells 10 wide and r = 3 this is 2, a block of five by five cells.
        const int64_t reach = static_cast<int64_t>(std::ceil(2 * r / cell_)) + 1;
        for (int64_t i = cx - reach; i <= cx + reach; ++i) {
            for (int64_t k = cz - reach; k <= cz + reach; ++k) {
                const auto found = cells_.find(key(i, k));
                if (found == cells_.end()) continue;
                for (size_t tree : found->second) {
                    const double dx = spots[tree].x - x, dz = spots[tree].z - z;
                    const double gap = radii[tree] + r;
                    if (dx * dx + dz * dz < gap * gap) return false;
                }
            }
        }
        return true;
    }
    void add(size_t tree, double x, double z) { cells_[key(index(x), index(z))].push_back(tree); }

private:
    int64_t index(double v) const { return static_cast<int64_t>(std::floor(v / cell_)); }
    // Cutting k to 32 bits keeps a negative one out of i's half. Cells that shared a key would
    // only cost extra distance tests.
    static uint64_t key(int64_t i, int64_t k) { return (uint64_t(i) << 32) ^ uint64_t(uint32_t(k)); }

    double cell_;
    std::unordered_map<uint64_t, std::vector<size_t>> cells_;
};

}  // namespace

bool ForestLayout::place(const std::vector<double>& radii, double width, double depth, uint64_t seed,
                         std::vector<Spot>& spots, size_t* placed) {
    spots.assign(radii.size(), Spot());
    if (placed) *placed = 0;
    if (radii.empty()) return true;
    std::vector<size_t> order(radii.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // The widest trees go first, while there is most room. The stable sort keeps equal radii in
    // input order, so the layout is repeatable.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return radii[a] > radii[b]; });
    const double widest = radii[order.front()];
    SpotGrid grid(widest > 0 ? 2 * widest : 1.0);
    CounterRandom random(CounterRandom::mix(seed ^ 0x666f72657374ull));  // a stream apart from the trees'
    size_t count = 0;
    for (size_t tree : order) {
        const double r = std::max(0.0, radii[tree]);
        // A width of 100 and r = 5 leave 90, so x lies within 45 of the centre and the footprint
        // within 50.
        const double spanX = width - 2 * r, spanZ = depth - 2 * r;
        if (!(spanX >= 0 && spanZ >= 0)) return false;
        bool found = false;
        for (int attempt = 0; attempt < kTries && !found; ++attempt) {
            const double x = (random.uniform() - 0.5) * spanX;
            const double z = (random.uniform() - 0.5) * spanZ;
            if (!grid.clear(x, z, r, spots, radii)) continue;
            spots[tree] = {x, z};
            grid.add(tree, x, z);
            found = true;
        }
        // Trees placed before the failure keep their spots, and placed tells how many there are.
        if (!found) return false;
        ++count;
        if (placed) *placed = count;
    }
    return true;
}

// Footprints that add up to more than the area cannot fit, but a true result does not promise that
// place will succeed. Later calls never clear either flag.
bool ForestLayout::Bound::add(double radius) {
    const double r = std::max(0.0, radius);
    // As place tests it: the whole footprint inside the area.
    if (!(width_ - 2 * r >= 0 && depth_ - 2 * r >= 0)) tooWide_ = true;
    covered_ += 3.14159265358979323846 * r * r;
    if (covered_ > width_ * depth_) tooMany_ = true;
    return !tooWide_ && !tooMany_;
}

// Gives a square at least three times the footprints' total area: one tree of radius 5 covers
// 78.5, so the side is about 15.3. No trees give 0.
double ForestLayout::fittingSide(const std::vector<double>& radii) {
    double footprints = 0.0, widest = 0.0;
    for (double r : radii) {
        footprints += 3.14159265358979323846 * r * r;
        widest = std::max(widest, r);
    }
    return std::max(std::sqrt(3.0 * footprints), 2.0 * widest);
}

}  // namespace fernwick
