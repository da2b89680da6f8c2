#pragma once
// FxTrack: a value that moves through up to four eased segments after an optional delay: the timed
// property changes of one effect object, evaluated from its age instead of run as tween objects, so
// a burst of a hundred drops costs no allocation and no callback.
#include <array>
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/tween.h"

namespace vantrel {

struct FxSegment {
    glm::vec3 to{0.0f};
    float duration = 0.0f;
    platform::Trans trans = platform::Trans::Linear;
    platform::Ease ease = platform::Ease::InOut;
};

struct FxTrack {
    static constexpr int MAX_SEGMENTS = 4;
    glm::vec3 from{0.0f};
    float delay = 0.0f;  // s before the first segment starts
    uint8_t count = 0;
    std::array<FxSegment, MAX_SEGMENTS> segments{};

    FxTrack() = default;
    explicit FxTrack(const glm::vec3& start) : from(start) {}
    explicit FxTrack(float start) : from(start, 0.0f, 0.0f) {}

    // Appends a segment to `to` over `duration`; a full track keeps its last segment.
    FxTrack& then(const glm::vec3& to, float duration, platform::Trans trans = platform::Trans::Linear,
                  platform::Ease ease = platform::Ease::InOut) {
        if (count < MAX_SEGMENTS) segments[count++] = FxSegment{to, duration, trans, ease};
        return *this;
    }
    FxTrack& then(float to, float duration, platform::Trans trans = platform::Trans::Linear,
                  platform::Ease ease = platform::Ease::InOut) {
        return then(glm::vec3(to, 0.0f, 0.0f), duration, trans, ease);
    }
    // Holds the last value for `duration`.
    FxTrack& hold(float duration) { return then(last(), duration); }
    FxTrack& after(float seconds) {
        delay = seconds;
        return *this;
    }

    glm::vec3 last() const { return count ? segments[count - 1].to : from; }
    float end_time() const {
        float t = delay;
        for (int i = 0; i < count; ++i) t += segments[static_cast<size_t>(i)].duration;
        return t;
    }
    glm::vec3 at(float age) const {
        float t = age - delay;
        if (t <= 0.0f || count == 0) return from;
        glm::vec3 prev = from;
        for (int i = 0; i < count; ++i) {
            const FxSegment& s = segments[static_cast<size_t>(i)];
            if (t < s.duration) {
                const double e = platform::ease_value(s.trans, s.ease, static_cast<double>(t / s.duration));
                return prev + (s.to - prev) * static_cast<float>(e);
            }
            t -= s.duration;
            prev = s.to;
        }
        return prev;
    }
    float x_at(float age) const { return at(age).x; }
};

}  // namespace vantrel
