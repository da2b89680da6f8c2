#include "platform/anim/clip.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace platform {

float ease_transition(float t, float c) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (c == 1.0f) return t;
    if (c > 0.0f) {
        if (c < 1.0f) return 1.0f - std::pow(1.0f - t, 1.0f / c);
        return std::pow(t, c);
    }
    if (c < 0.0f) {
        if (t < 0.5f) return std::pow(t * 2.0f, -c) * 0.5f;
        return (1.0f - std::pow(1.0f - (t - 0.5f) * 2.0f, -c)) * 0.5f + 0.5f;
    }
    return 0.0f;  // a zero transition holds the key's value until the next key
}

// ---------------------------------------------------------------- Track

std::string_view Track::node_path() const {
    const std::string_view p = path;
    const size_t colon = p.find(':');
    return colon == std::string_view::npos ? p : p.substr(0, colon);
}

std::string_view Track::bone_name() const {
    const std::string_view p = path;
    const size_t colon = p.find(':');
    return colon == std::string_view::npos ? std::string_view{} : p.substr(colon + 1);
}

int Track::insert_key(double time, const glm::vec4& value, float transition) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), time,
                               [](const TrackKey& k, double t) { return k.time < t; });
    if (it != keys_.end() && it->time == time) {
        it->value = value;
        it->transition = transition;
        const int index = static_cast<int>(it - keys_.begin());
        refresh_constant();
        refresh_arcs_around(static_cast<size_t>(index));
        return index;
    }
    it = keys_.insert(it, TrackKey{time, value, transition});
    const int index = static_cast<int>(it - keys_.begin());
    arcs_.insert(arcs_.begin() + index, Arc{});
    if (constant_ && keys_.size() > 1) constant_ = value == keys_[index == 0 ? 1 : 0].value;
    refresh_arcs_around(static_cast<size_t>(index));
    return index;
}

void Track::remove_key(int index) {
    if (index < 0 || index >= key_count()) return;
    keys_.erase(keys_.begin() + index);
    arcs_.erase(arcs_.begin() + index);
    if (!constant_) refresh_constant();
    // The key before it now leads to the one after it; the last key's way round may start anew.
    if (!keys_.empty()) refresh_arcs_around(static_cast<size_t>(index == 0 ? 0 : index - 1));
}

// The same steps as the spherical mix takes them.
void Track::refresh_arc(size_t from) {
    const size_t n = keys_.size();
    if (from >= n) return;
    const glm::vec4& a = keys_[from].value;
    const glm::vec4& b = keys_[from + 1 == n ? 0 : from + 1].value;
    const glm::quat x(a.w, a.x, a.y, a.z), y(b.w, b.x, b.y, b.z);
    float cos_theta = glm::dot(x, y);
    Arc arc;
    arc.negate = cos_theta < 0.0f;
    if (arc.negate) cos_theta = -cos_theta;
    arc.straight = cos_theta > 1.0f - glm::epsilon<float>();
    if (!arc.straight) arc.angle = std::acos(cos_theta);
    arcs_[from] = arc;
}

// A key at `index` changed or came in: the ways into it and out of it (the way round from the last
// key to the first is the last key's way out, and the first key's way in).
void Track::refresh_arcs_around(size_t index) {
    const size_t n = keys_.size();
    if (n == 0) return;
    refresh_arc(index == 0 ? n - 1 : index - 1);
    refresh_arc(index);
}

void Track::refresh_constant() {
    constant_ = std::all_of(keys_.begin(), keys_.end(), [this](const TrackKey& k) { return k.value == keys_.front().value; });
}

namespace {

glm::quat as_quat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }

glm::vec4 catmull_rom(const glm::vec4& p0, const glm::vec4& p1, const glm::vec4& p2, const glm::vec4& p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

// The same rotation on the side of `ref` (q and -q turn alike; curves must not take the long way).
glm::vec4 same_hemisphere(const glm::vec4& q, const glm::vec4& ref) { return glm::dot(q, ref) < 0.0f ? -q : q; }

}  // namespace

glm::vec4 Track::sample(double time, double clip_length, bool wrap, int* cursor) const {
    const size_t n = keys_.size();
    const bool rotation = type == TrackType::Rotation;
    if (n == 0) return rotation ? glm::vec4(0, 0, 0, 1) : glm::vec4(0.0f);
    // One value all along (a bone the clip holds still): whatever the time, the way there or the curve.
    if (constant_) return keys_[0].value;

    // The segment [from, to] holding `time`, its span and the fraction of it covered. `next` is the
    // first key after `time`: found from the cursor when time has moved on by a key at most.
    size_t next = n + 1;
    if (cursor && *cursor >= 0 && static_cast<size_t>(*cursor) < n) {
        for (size_t h = static_cast<size_t>(*cursor); h < n && h <= static_cast<size_t>(*cursor) + 1; ++h)
            if (keys_[h].time <= time && (h + 1 == n || time < keys_[h + 1].time)) {
                next = h + 1;
                break;
            }
    }
    if (next > n) {
        const auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                                         [](double t, const TrackKey& k) { return t < k.time; });
        next = static_cast<size_t>(it - keys_.begin());
    }
    if (cursor) *cursor = next == 0 ? 0 : static_cast<int>(next - 1);
    // The end keys are read only where they are needed (a sample between two keys of a linear
    // track touches those two alone).
    const auto can_wrap_round = [&] {
        return wrap && clip_length > keys_.back().time - keys_.front().time && clip_length > 0.0;
    };
    size_t from, to;
    double span, into;
    if (next == 0 || next == n) {
        if (!can_wrap_round()) return next == 0 ? keys_.front().value : keys_.back().value;
        const double first = keys_.front().time, last = keys_.back().time;
        from = n - 1;
        to = 0;
        span = first + clip_length - last;
        into = next == 0 ? time + clip_length - last : time - last;
    } else {
        from = next - 1;
        to = next;
        span = keys_[to].time - keys_[from].time;
        into = time - keys_[from].time;
    }
    if (span <= 0.0 || interpolation == Interpolation::Nearest) return keys_[from].value;
    const float along = static_cast<float>(std::clamp(into / span, 0.0, 1.0));
    const float transition = keys_[from].transition;
    const float f = transition == 1.0f ? along : ease_transition(along, transition);

    const glm::vec4& a = keys_[from].value;
    const glm::vec4& b = keys_[to].value;
    if (interpolation == Interpolation::Linear) {
        if (a == b) return a;  // a pause between two moves
        if (!rotation) return glm::mix(a, b, f);
        const Arc& arc = arcs_[from];
        const glm::quat x = as_quat(a);
        const glm::quat z = arc.negate ? -as_quat(b) : as_quat(b);
        glm::quat q;
        if (arc.straight)
            q = glm::quat(glm::mix(x.w, z.w, f), glm::mix(x.x, z.x, f), glm::mix(x.y, z.y, f), glm::mix(x.z, z.z, f));
        else  // the arc's weights; their common divisor, the sine of the angle, goes in the normalising
            q = std::sin((1.0f - f) * arc.angle) * x + std::sin(f * arc.angle) * z;
        return TrackKey::pack(glm::normalize(q));
    }
    // Cubic: the neighbours beyond the segment, wrapping on a loop, else the end keys repeated.
    const bool can_wrap = can_wrap_round();
    const auto neighbour = [&](size_t i, int step) -> size_t {
        const long j = static_cast<long>(i) + step;
        if (j < 0) return can_wrap ? n - 1 : 0;
        if (j >= static_cast<long>(n)) return can_wrap ? 0 : n - 1;
        return static_cast<size_t>(j);
    };
    glm::vec4 p0 = keys_[neighbour(from, -1)].value;
    glm::vec4 p3 = keys_[neighbour(to, +1)].value;
    if (!rotation) return catmull_rom(p0, a, b, p3, f);
    const glm::vec4 p2 = same_hemisphere(b, a);
    p0 = same_hemisphere(p0, a);
    p3 = same_hemisphere(p3, p2);
    glm::vec4 q = catmull_rom(p0, a, p2, p3, f);
    const float len = glm::length(q);
    return len > 1e-6f ? q / len : a;
}

// ---------------------------------------------------------------- Clip

int Clip::add_track(TrackType type, std::string path) {
    tracks_.emplace_back(type, std::move(path));
    ++edits_;
    return track_count() - 1;
}

void Clip::remove_track(int index) {
    if (index < 0 || index >= track_count()) return;
    tracks_.erase(tracks_.begin() + index);
    ++edits_;
}

int Clip::find_track(std::string_view path, TrackType type) const {
    for (size_t i = 0; i < tracks_.size(); ++i)
        if (tracks_[i].type == type && tracks_[i].path == path) return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------- ClipLibrary

void ClipLibrary::add_clip(const std::string& name, ClipPtr clip) {
    if (!clip) return;
    for (auto& entry : clips_)
        if (entry.first == name) {
            entry.second = std::move(clip);
            return;
        }
    clips_.emplace_back(name, std::move(clip));
}

bool ClipLibrary::remove_clip(std::string_view name) {
    for (auto it = clips_.begin(); it != clips_.end(); ++it)
        if (it->first == name) {
            clips_.erase(it);
            return true;
        }
    return false;
}

ClipPtr ClipLibrary::get_clip(std::string_view name) const {
    for (const auto& entry : clips_)
        if (entry.first == name) return entry.second;
    return nullptr;
}

std::shared_ptr<ClipLibrary> ClipLibrary::duplicate() const {
    auto out = std::make_shared<ClipLibrary>();
    for (const auto& [name, clip] : clips_) out->add_clip(name, clip->duplicate());
    return out;
}

}  // namespace platform
