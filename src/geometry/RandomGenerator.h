#pragma once

#include <cstdint>

namespace fernwick {

// The program's one random source: a linear congruential generator with a
// 32-bit state, drawing 15-bit values.
class RandomGenerator {
public:
    static constexpr int kMaxValue = 32767;

    explicit RandomGenerator(uint32_t seed = 1) : state_(seed) {}

    void seed(uint32_t seed) { state_ = seed; }

    // A value from 0 to 32767: bits 16 to 30 of the advanced state.
    int next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7fffu);
    }

    uint32_t state() const { return state_; }

private:
    uint32_t state_;
};

}  // namespace fernwick
