/*
 * Expands one 64-bit seed into four state words and advances them with every raw draw, so results
 * depend on the seed and on the order of calls. The range methods map raw draws to values: an
 * empty integer range takes no draw, while a rejected one costs another.
 */
#include "runtime/core/random.hpp"

namespace rt {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::reseed(std::uint64_t seed) {
    seed_ = seed;
    std::uint64_t x = seed;
    for (auto& s : s_) s = splitmix(x);
}

// xoshiro256**
std::uint64_t Random::next_u64() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int Random::range_int(int lo, int hi) {
    if (hi <= lo) return lo;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
    // The limit is a multiple of span. For span 10 it ends in 610, so the top six values are
    // redrawn and each remainder stays equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;  // reject the biased tail
    std::uint64_t v;
    do v = next_u64();
    while (v >= limit);
    return static_cast<int>(lo + static_cast<std::int64_t>(v % span));
}

float Random::range_float(float lo, float hi) {
    // 24 random bits over 2^24 - 1 steps reaches both ends exactly.
    const double u = static_cast<double>(next_u64() >> 40) / static_cast<double>((1u << 24) - 1);
    return static_cast<float>(lo + (static_cast<double>(hi) - lo) * u);
}

}  // namespace rt
