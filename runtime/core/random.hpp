// Seeded random numbers with our own distributions, so a seed gives the same game on every toolchain.
#pragma once

#include <cstdint>

namespace rt {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }

    std::uint64_t next_u64();
    // Integer in [lo, hi); lo when the range is empty.
    int range_int(int lo, int hi);
    // Float in [lo, hi], both ends included.
    float range_float(float lo, float hi);

private:
    std::uint64_t seed_ = 1;
    std::uint64_t s_[4] = {};
};

}  // namespace rt
