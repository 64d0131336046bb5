#pragma once
// A small seeded generator for effects: a few bytes of state and cheap to seed, where a
// Mersenne twister costs 5 KB and 624 words of set-up per object (effects are made per
// pickup). Same seed, same sequence on every standard library.
#include <cstdint>

namespace engine {

class SmallRng {
public:
    explicit SmallRng(std::uint64_t seed = 1) : state_(seed) {}
    void seed(std::uint64_t s) { state_ = s; }

    /// splitmix64: passes the usual statistical batteries; fine for looks, not for secrets.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// Uniform in [lo, hi) (lo when hi <= lo).
    float uniform(float lo, float hi) {
        const float unit = static_cast<float>(next() >> 40) * (1.0f / 16777216.0f);  // 24 bits
        return hi > lo ? lo + (hi - lo) * unit : lo;
    }

private:
    std::uint64_t state_;
};

}  // namespace engine
