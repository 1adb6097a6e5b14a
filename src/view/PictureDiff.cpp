/*
 * Compares RGB pictures pixel by pixel, counting each pixel by its worst channel, with between
 * seeding the totals that add then accumulates.
 */
#include "view/PictureDiff.h"

#include <algorithm>
#include <cstdlib>

namespace fernwick {

PictureDiff PictureDiff::between(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    PictureDiff d;
    const size_t n = std::min(a.size(), b.size()) / 3;
    // Pixels one picture lacks differ wholly; add counts the rest.
    const int64_t lacking = static_cast<int64_t>(std::max(a.size(), b.size()) / 3 - n);
    // Pictures of 100 and 80 pixels start all three counts at 20, and add brings pixels to 100.
    d.pixels = d.over8 = d.over32 = lacking;
    d.add(a.data(), b.data(), n);
    return d;
}

void PictureDiff::add(const uint8_t* a, const uint8_t* b, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a[3 * i + c]) - int(b[3 * i + c])));
        // A difference of exactly 8 is not counted; one above 32 counts in both totals.
        over8 += worst > 8;
        over32 += worst > 32;
    }
    pixels += static_cast<int64_t>(count);
}

}  // namespace fernwick
