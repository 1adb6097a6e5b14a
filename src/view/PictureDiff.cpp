#include "view/PictureDiff.h"

#include <algorithm>
#include <cstdlib>

namespace fernwick {

PictureDiff PictureDiff::between(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    PictureDiff d;
    const size_t n = std::min(a.size(), b.size()) / 3;
    d.pixels = static_cast<int64_t>(std::max(a.size(), b.size()) / 3);
    // Pixels one picture lacks differ wholly.
    d.over8 = d.over32 = d.pixels - static_cast<int64_t>(n);
    for (size_t i = 0; i < n; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a[3 * i + c]) - int(b[3 * i + c])));
        d.over8 += worst > 8;
        d.over32 += worst > 32;
    }
    return d;
}

}  // namespace fernwick
