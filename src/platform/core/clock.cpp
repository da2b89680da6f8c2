#include "platform/core/clock.h"

#include <chrono>

namespace platform {

static int64_t now_usec() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

SteadyClock::SteadyClock() : start_usec_(now_usec()) {}
int64_t SteadyClock::ticks_msec() const { return (now_usec() - start_usec_) / 1000; }
int64_t SteadyClock::ticks_usec() const { return now_usec() - start_usec_; }

}  // namespace platform
