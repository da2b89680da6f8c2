#pragma once
// StateHash: a running 64-bit hash (FNV-1a over whole words) of the simulation's state, taken after
// every fixed step by tests to show that a match is the same whatever draws it. Floats go in by their
// bits, so two states hash the same only when they are the same to the last bit. Never sent anywhere.
#include <cstdint>
#include <cstring>

#include <glm/glm.hpp>

namespace platform {

class StateHash {
public:
    void add(uint64_t v) {
        h_ ^= v;
        h_ *= 0x100000001b3ULL;
    }
    void add(int v) { add(static_cast<uint64_t>(static_cast<int64_t>(v))); }
    void add(bool v) { add(static_cast<uint64_t>(v ? 1 : 0)); }
    void add(float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        add(static_cast<uint64_t>(bits));
    }
    void add(double v) {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        add(bits);
    }
    void add(const glm::vec3& v) {
        add(v.x);
        add(v.y);
        add(v.z);
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 0xcbf29ce484222325ULL;
};

}  // namespace platform
