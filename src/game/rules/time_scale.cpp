/*
 * Keeps a list of slow-down requests and hands the lowest of their scales to the scene tree.
 * Adding or removing a request ends in apply(), which works the scale out afresh from what is
 * left, so no previous value is stored or restored. physics_process counts the timed ones down.
 */
#include "game/rules/time_scale.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_tree.h"

namespace vantrel {

TimeScale::TimeScale() : platform::Node("TimeScale") {
    // Its timers count real time and run while the game is paused.
    set_process_mode(platform::ProcessMode::Always);
    requests_.reserve(8);
}

int TimeScale::request(double scale, bool match_bound) {
    if (!std::isfinite(scale)) return NO_TOKEN;
    // Counting starts from NO_TOKEN, so the first token is 1 and never equals the refusal value.
    const int token = ++last_token_;
    requests_.push_back({token, std::clamp(scale, 0.0, REST), match_bound, false, 0.0});
    apply();
    return token;
}

int TimeScale::request_for(double scale, double seconds, bool match_bound) {
    const int token = request(scale, match_bound);
    if (token == NO_TOKEN) return token;
    if (!is_inside_tree() || !std::isfinite(seconds) || seconds <= 0.0) {
        release(token);
        return NO_TOKEN;
    }
    // request() has just appended its entry, so back() is that one; nothing may be added in
    // between.
    requests_.back().timed = true;
    requests_.back().real_left = seconds;
    return token;
}

void TimeScale::physics_process(double) {
    const platform::SceneTree* t = tree();
    if (!t) return;
    // A hair of slack: a sum of step lengths falls just short of the time it reaches.
    constexpr double EPSILON = 1e-6;
    const double step = t->physics_step_seconds();
    bool ended = false;
    for (Request& r : requests_) {
        if (!r.timed) continue;
        // With steps of 1/60 s, a request for 0.05 s ends on the third step.
        r.real_left -= step;
        if (r.real_left <= EPSILON) ended = true;
    }
    if (!ended) return;
    std::erase_if(requests_, [EPSILON](const Request& r) { return r.timed && r.real_left <= EPSILON; });
    apply();
}

void TimeScale::release(int token) {
    const auto it = std::find_if(requests_.begin(), requests_.end(),
                                 [token](const Request& r) { return r.token == token; });
    if (it == requests_.end()) return;
    requests_.erase(it);
    apply();
}

void TimeScale::end_match_requests() {
    std::erase_if(requests_, [](const Request& r) { return r.match_bound; });
    apply();
}

void TimeScale::clear() {
    requests_.clear();
    apply();
}

bool TimeScale::is_active(int token) const {
    return std::any_of(requests_.begin(), requests_.end(), [token](const Request& r) { return r.token == token; });
}

double TimeScale::scale() const {
    double s = REST;
    // With 0.3 and 0.05 active the result is 0.05; releasing the 0.05 brings it to 0.3.
    for (const Request& r : requests_) s = std::min(s, r.scale);
    return s;
}

void TimeScale::apply() {
    // Outside a tree this does nothing; enter_tree() calls it again, so untimed requests made
    // earlier take effect then.
    if (platform::SceneTree* t = tree()) t->set_time_scale(scale());
}

}  // namespace vantrel
