#pragma once

#include <cstdint>

namespace fernwick {

// A counter-based random stream: draw k is a hash of the key and k, so a
// stream needs no state beyond its key and gives the same numbers on every
// machine. Kept apart from the wind's generator, which must stay as it is.
class CounterRandom {
public:
    explicit CounterRandom(uint64_t key) : key_(key) {}

    // A well-mixed 64-bit value of x (the SplitMix64 finaliser).
    static uint64_t mix(uint64_t x) {
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
        return x ^ (x >> 31);
    }
    // A key for the stream of (a, b); not symmetric in its arguments.
    static uint64_t combine(uint64_t a, uint64_t b) { return mix(mix(a + kGolden) ^ (b * kGolden + 1)); }

    uint64_t next() { return mix(key_ + kGolden * ++counter_); }

    // Even over [0, 1): the top 53 bits scaled exactly, no rounding.
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    // Even over [-1, 1).
    double symmetric() { return 2.0 * uniform() - 1.0; }
    // Even over [low, high).
    double between(double low, double high) { return low + (high - low) * uniform(); }

private:
    static constexpr uint64_t kGolden = 0x9e3779b97f4a7c15ull;
    uint64_t key_;
    uint64_t counter_ = 0;
};

}  // namespace fernwick
