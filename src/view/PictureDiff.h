#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fernwick {

// How far two pictures of one size (RGB bytes) are apart: the pixels where
// some channel differs by more than 8 and by more than 32 levels.
struct PictureDiff {
    int64_t over8 = 0;
    int64_t over32 = 0;
    int64_t pixels = 0;

    static PictureDiff between(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);
    // Counts in this many more pixels of both, so that pictures too large
    // to hold twice can be compared a strip at a time.
    void add(const uint8_t* a, const uint8_t* b, size_t count);
};

}  // namespace fernwick
