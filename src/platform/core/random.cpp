#include "platform/core/random.h"

#include <cmath>
#include <random>

namespace platform {

void Random::set_seed(uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    next_u32();
    state_ += seed;
    next_u32();
}

void Random::randomize() {
    std::random_device rd;
    uint64_t s = (static_cast<uint64_t>(rd()) << 32) ^ rd();
    set_seed(s);
}

uint32_t Random::next_u32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

double Random::randf() { return next_u32() * (1.0 / 4294967296.0); }

double Random::randf_range(double lo, double hi) { return lo + (hi - lo) * randf(); }

int Random::randi_range(int lo, int hi) {
    if (hi < lo) std::swap(lo, hi);
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    return static_cast<int>(lo + static_cast<int64_t>(next_u32() % span));
}

double Random::randfn(double mean, double deviation) {
    // Box-Muller; 1 - randf() keeps the logarithm's argument above zero.
    double u1 = 1.0 - randf();
    double u2 = randf();
    return mean + deviation * std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

}  // namespace platform
