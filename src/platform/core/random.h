#pragma once
// Seedable random numbers (PCG32): the same seed gives the same sequence on every machine.
#include <cstdint>

namespace platform {

class Random {
public:
    explicit Random(uint64_t seed = 0x853c49e6748fea9bULL) { set_seed(seed); }
    void set_seed(uint64_t seed);
    // Seeds from the system's entropy source.
    void randomize();

    uint32_t next_u32();
    double randf();                             // [0, 1)
    double randf_range(double lo, double hi);   // [lo, hi)
    int randi_range(int lo, int hi);            // [lo, hi], both ends included
    bool chance(double p) { return randf() < p; }
    double randfn(double mean = 0.0, double deviation = 1.0);  // normal distribution
    // Where the sequence stands (two generators at the same point give the same numbers from here).
    uint64_t state() const { return state_ ^ (inc_ * 0x9e3779b97f4a7c15ULL); }

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

}  // namespace platform
