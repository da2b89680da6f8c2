#pragma once
// Millisecond clocks. Game code asks the tree's clock, so tests can inject a manual one.
#include <cstdint>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t ticks_msec() const = 0;
    virtual int64_t ticks_usec() const { return ticks_msec() * 1000; }
};

// Real time since the clock was made.
class SteadyClock : public Clock {
public:
    SteadyClock();
    int64_t ticks_msec() const override;
    int64_t ticks_usec() const override;

private:
    int64_t start_usec_;
};

// Time that moves only when told to.
class ManualClock : public Clock {
public:
    explicit ManualClock(int64_t start_msec = 0) : usec_(start_msec * 1000) {}
    int64_t ticks_msec() const override { return usec_ / 1000; }
    int64_t ticks_usec() const override { return usec_; }
    void advance_msec(int64_t ms) { usec_ += ms * 1000; }
    void advance_usec(int64_t us) { usec_ += us; }
    void set_msec(int64_t ms) { usec_ = ms * 1000; }

private:
    int64_t usec_;
};

// Real time as the fixed steps count it: each step is one step's length of real time later, whatever
// the time scale (the steps run at a fixed real rate; only their delta is scaled). A run driven by it
// reads the same times at the same steps however many steps a frame holds, so a headless or test
// run is reproducible while a double tap still works under a hit-stop or slow motion.
class StepClock : public Clock {
public:
    explicit StepClock(int64_t start_msec = 0) : nsec_(start_msec * 1000000) {}
    int64_t ticks_msec() const override { return nsec_ / 1000000; }
    int64_t ticks_usec() const override { return nsec_ / 1000; }
    // One fixed step at `ticks_per_second` has passed.
    void step(int ticks_per_second) { nsec_ += 1000000000 / (ticks_per_second > 0 ? ticks_per_second : 60); }

private:
    int64_t nsec_;
};

}  // namespace platform
