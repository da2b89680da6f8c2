/*
 * Fills the point storage that ink band events refer to, and builds rings of points. Each band's
 * points and hints are appended to two arrays kept in parallel, and its event carries only a start
 * index and a count, so the arrays may grow and move while events are pending. The finished event
 * goes through push like other kinds, and the indices hold until clear empties events, points and
 * hints together.
 */
#include "game/fighter/match_events.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {
constexpr float TWO_PI = 6.28318530717958647692f;
constexpr int MAX_RING_STEPS = 127;  // a band holds at most 128 points
constexpr size_t RESERVED_EVENTS = 128;
constexpr size_t RESERVED_POINTS = 512;

// The k-th of steps + 1 points of a ring, and its hint.
void ring_point(const glm::vec3& centre, float radius, float turns, float start_angle, int steps, int k,
                glm::vec3& point, glm::vec3& hint) {
    // With turns 0.92 and 40 steps, neighbours are 0.92 * 360 / 40 = 8.28 degrees apart and the
    // ring stays open; turns 1 would put the last point on the first.
    const float a = start_angle + TWO_PI * turns * static_cast<float>(k) / static_cast<float>(steps);
    point = centre + glm::vec3(std::cos(a), 0.0f, std::sin(a)) * radius;
    hint = centre - point;
}

}  // namespace

RingPath ring_points(const glm::vec3& centre, float radius, float turns, float start_angle, int steps) {
    RingPath out;
    // The lower bound also keeps ring_point from dividing by zero.
    steps = std::clamp(steps, 1, MAX_RING_STEPS);
    out.points.resize(static_cast<size_t>(steps) + 1);
    out.hints.resize(static_cast<size_t>(steps) + 1);
    for (int k = 0; k <= steps; ++k)
        ring_point(centre, radius, turns, start_angle, steps, k, out.points[static_cast<size_t>(k)],
                   out.hints[static_cast<size_t>(k)]);
    return out;
}

MatchEvents::MatchEvents() {
    events_.reserve(RESERVED_EVENTS);
    points_.reserve(RESERVED_POINTS);
    hints_.reserve(RESERVED_POINTS);
}

InkBandId MatchEvents::push_band(std::span<const glm::vec3> points, std::span<const glm::vec3> hints,
                                 InkBandEvent band) {
    // Surplus points or hints are dropped, so one first_point and point_count serve both arrays.
    const size_t n = std::min(points.size(), hints.size());
    if (n < 2) return 0;
    // Incremented before use, so the first id is 1 and 0 stays free to mean no band.
    band.id = ++next_band_;
    band.first_point = static_cast<uint32_t>(points_.size());
    band.point_count = static_cast<uint32_t>(n);
    points_.insert(points_.end(), points.begin(), points.begin() + static_cast<std::ptrdiff_t>(n));
    hints_.insert(hints_.end(), hints.begin(), hints.begin() + static_cast<std::ptrdiff_t>(n));
    const InkBandId id = band.id;
    push(std::move(band));
    return id;
}

InkBandId MatchEvents::push_ring_band(const glm::vec3& centre, float radius, float turns, float start_angle, int steps,
                                      InkBandEvent band) {
    steps = std::clamp(steps, 1, MAX_RING_STEPS);
    band.id = ++next_band_;
    band.first_point = static_cast<uint32_t>(points_.size());
    band.point_count = static_cast<uint32_t>(steps) + 1;
    points_.resize(points_.size() + band.point_count);
    hints_.resize(hints_.size() + band.point_count);
    for (int k = 0; k <= steps; ++k)
        ring_point(centre, radius, turns, start_angle, steps, k, points_[band.first_point + static_cast<size_t>(k)],
                   hints_[band.first_point + static_cast<size_t>(k)]);
    const InkBandId id = band.id;
    push(std::move(band));
    return id;
}

}  // namespace vantrel
