/*
 * Chooses an alpha cutoff that survives averaging and fills clear texels with nearby visible
 * colour. Both jobs build smaller levels with halve: coverageCutoff from alpha alone, spreadColour
 * from colour plus a visibility weight. The constructor takes the cutoff from the source picture,
 * then tints and spreads its own copy; neither step changes alpha, so the cutoff still fits the
 * result.
 */
#include "images/MaskedLeafImage.h"

#include <algorithm>
#include <cmath>

namespace fernwick {

namespace {

constexpr double kMaxCutoff = 0.5;
constexpr double kMinCutoff = 0.05;
// Clients average in 8 bits, rounding at every level.
constexpr double kRoundingMargin = 2.0 / 255.0;

// A plane of floats and the next level of it: each texel the mean of the
// 2 x 2 (or, at an odd edge, fewer) texels it covers.
struct Plane {
    int width = 0, height = 0;
    std::vector<double> v;  // channels interleaved
    int channels = 1;
};

// Sizes round down, so 5 columns give 2 and the last column adds nothing. A side of 1 stays 1, and
// the mean is then taken along the other side only.
Plane halve(const Plane& p) {
    Plane out;
    out.channels = p.channels;
    out.width = std::max(1, p.width / 2);
    out.height = std::max(1, p.height / 2);
    out.v.assign(size_t(out.width) * out.height * p.channels, 0.0);
    const int sx = p.width > 1 ? 2 : 1, sy = p.height > 1 ? 2 : 1;
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            double* o = &out.v[(size_t(y) * out.width + x) * p.channels];
            for (int dy = 0; dy < sy; ++dy) {
                for (int dx = 0; dx < sx; ++dx) {
                    const double* i = &p.v[(size_t(y * sy + dy) * p.width + x * sx + dx) * p.channels];
                    for (int c = 0; c < p.channels; ++c) o[c] += i[c] / (sx * sy);
                }
            }
        }
    }
    return out;
}

}  // namespace

MaskedLeafImage::MaskedLeafImage(const uint8_t* rgba, int width, int height, const uint8_t* tint,
                                 const MaskCutoffRule& rule)
    : pixels_(rgba, rgba + size_t(width) * height * 4), cutoff_(coverageCutoff(rgba, width, height, rule)) {
    if (tint) {
        for (size_t i = 0; i < pixels_.size(); i += 4) {
            // Adding 127 rounds to nearest: 200 with a tint of 100 gives 20127 / 255 = 78, and a
            // tint of 255 changes nothing.
            for (int c = 0; c < 3; ++c) pixels_[i + c] = static_cast<uint8_t>((pixels_[i + c] * tint[c] + 127) / 255);
        }
    }
    // Runs after the tint, so clear texels take colours that are already tinted.
    spreadColour(pixels_.data(), width, height);
}

double MaskedLeafImage::coverageCutoff(const uint8_t* rgba, int width, int height, const MaskCutoffRule& rule) {
    if (width < 1 || height < 1) return kMaxCutoff;
    Plane alpha;
    alpha.width = width;
    alpha.height = height;
    alpha.v.resize(size_t(width) * height);
    size_t visible = 0;
    for (size_t i = 0; i < alpha.v.size(); ++i) {
        alpha.v[i] = rgba[i * 4 + 3] / 255.0;
        if (rgba[i * 4 + 3] != 0) ++visible;
    }
    if (visible == 0) return kMaxCutoff;
    const double share = double(visible) / alpha.v.size() / std::max(1.0, rule.coverageScale);
    double cutoff = kMaxCutoff;
    // Tests the level about to be built: with smallestSide 4, a 16 x 16 picture is judged at 8 x 8
    // and 4 x 4.
    while ((alpha.width > 1 || alpha.height > 1) && std::min(alpha.width, alpha.height) / 2 >= rule.smallestSide) {
        alpha = halve(alpha);
        // At least as many texels pass as the full-size share asks, never none.
        const size_t want = std::max<size_t>(1, size_t(std::ceil(share * alpha.v.size() - 1e-9)));
        std::vector<double> sorted = alpha.v;
        // Puts the want-th largest alpha at want - 1, so a cutoff just below it passes at least
        // want texels. One opaque texel in 2 x 2 is a share of 0.25; the 1 x 1 level holds 0.25,
        // giving a cutoff of about 0.242.
        std::nth_element(sorted.begin(), sorted.begin() + (want - 1), sorted.end(), std::greater<double>());
        cutoff = std::min(cutoff, sorted[want - 1] - kRoundingMargin);
    }
    // Very faint pictures can bring the value below zero; the floor keeps it positive.
    return std::max(kMinCutoff, cutoff);
}

void MaskedLeafImage::spreadColour(uint8_t* rgba, int width, int height) {
    if (width < 1 || height < 1) return;
    // Colour weighted by visibility, and the weight, at every level.
    std::vector<Plane> levels(1);
    Plane& base = levels[0];
    base.width = width;
    base.height = height;
    base.channels = 4;
    base.v.resize(size_t(width) * height * 4);
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        // Any alpha above 0 counts in full, so a faint edge texel gives its colour as strongly as
        // an opaque one.
        const double w = rgba[i * 4 + 3] != 0 ? 1.0 : 0.0;
        for (int c = 0; c < 3; ++c) base.v[i * 4 + c] = w * rgba[i * 4 + c];
        base.v[i * 4 + 3] = w;
    }
    while (levels.back().width > 1 || levels.back().height > 1) levels.push_back(halve(levels.back()));
    if (levels.back().v[3] == 0) return;  // nothing visible to take a colour from
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* t = rgba + (size_t(y) * width + x) * 4;
            if (t[3] != 0) continue;
            for (size_t k = 1; k < levels.size(); ++k) {
                const Plane& p = levels[k];
                // The shift finds the block over this texel. The clamp serves odd sizes: in a
                // width of 5, column 4 maps to 2 at level 1, where the last index is 1.
                const int lx = std::min(p.width - 1, x >> k), ly = std::min(p.height - 1, y >> k);
                const double* s = &p.v[(size_t(ly) * p.width + lx) * 4];
                if (s[3] <= 0) continue;
                // Dividing by the weight leaves clear texels out of the mean: one visible red of
                // 200 among four is stored as 50 with weight 0.25, and gives 200 again.
                for (int c = 0; c < 3; ++c) t[c] = static_cast<uint8_t>(std::lround(std::min(255.0, s[c] / s[3])));
                break;
            }
        }
    }
}

}  // namespace fernwick
