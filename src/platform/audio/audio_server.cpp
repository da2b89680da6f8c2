#include "platform/audio/audio_server.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/image.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_player.h"
#include "platform/core/log.h"

namespace platform {

namespace {
bool valid(const std::vector<AudioBus>& b, int i) {
    return i >= 0 && i < static_cast<int>(b.size());
}
}  // namespace

AudioServer::AudioServer() : AudioServer(AudioDeviceKind::Null) {}

AudioServer::AudioServer(AudioDeviceKind kind) {
    buses_.push_back(AudioBus{"Master", 0.0f, false, ""});
    install_device(kind);
}

AudioServer::~AudioServer() {
    frame_connection_.disconnect();
    // Players still registered (outside a tree's teardown) must not reach back into a dead server.
    for (AudioPlayback* p : players_)
        p->_release_voice();
    players_.clear();
    ringing_.clear();
}

void AudioServer::install_device(AudioDeviceKind kind) {
    kind_ = AudioDeviceKind::Null;
    if (kind != AudioDeviceKind::Null) {
        std::string why;
        device_ = open_openal_device(kind == AudioDeviceKind::Loopback, LOOPBACK_RATE, &why);
        if (device_)
            kind_ = kind;
        else
            log_warn("No sound device could be opened (" + why + "); the game runs silent.");
    }
    if (!device_) device_ = make_null_audio_device();
}

std::string AudioServer::device_name() const {
    return device_->name();
}

AudioServer& AudioServer::of(SceneTree& tree) {
    AudioServer& s = tree.service<AudioServer>();
    if (!s.is_attached()) s.attach(tree);
    return s;
}

void AudioServer::attach(SceneTree& tree) {
    if (tree_ == &tree) return;
    frame_connection_.disconnect();
    tree_ = &tree;
    SceneTree* t = &tree;
    frame_connection_ = tree.process_frame_finished.connect([this, t] { update(t->real_process_delta()); });
}

// ---------------------------------------------------------------- buses

int AudioServer::bus_index(const std::string& name) const {
    for (size_t i = 0; i < buses_.size(); ++i)
        if (buses_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AudioServer::add_bus(int at) {
    ++bus_version_;
    AudioBus bus;
    bus.name = "New Bus";
    if (at < 0 || at >= static_cast<int>(buses_.size())) {
        buses_.push_back(bus);
        return static_cast<int>(buses_.size()) - 1;
    }
    if (at == 0) at = 1;  // "Master" stays first
    buses_.insert(buses_.begin() + at, bus);
    return at;
}

void AudioServer::set_bus_name(int index, const std::string& name) {
    // "Master" keeps its name: everything is routed into it by name.
    if (valid(buses_, index) && index != 0 && !name.empty()) {
        buses_[index].name = name;
        ++bus_version_;
    }
}
const std::string& AudioServer::bus_name(int index) const {
    static const std::string none;
    return valid(buses_, index) ? buses_[index].name : none;
}
void AudioServer::set_bus_send(int index, const std::string& send) {
    if (!valid(buses_, index) || index == 0) return;
    buses_[index].send = send;
    ++bus_version_;
}
const std::string& AudioServer::bus_send(int index) const {
    static const std::string none;
    return valid(buses_, index) ? buses_[index].send : none;
}
void AudioServer::set_bus_volume_db(int index, float db) {
    if (!valid(buses_, index) || std::isnan(db)) return;
    buses_[index].volume_db = std::clamp(db, MIN_DB, MAX_DB);
    ++bus_version_;
}
float AudioServer::bus_volume_db(int index) const {
    return valid(buses_, index) ? buses_[index].volume_db : 0.0f;
}
void AudioServer::set_bus_mute(int index, bool mute) {
    if (!valid(buses_, index)) return;
    buses_[index].mute = mute;
    ++bus_version_;
}
bool AudioServer::is_bus_mute(int index) const {
    return valid(buses_, index) && buses_[index].mute;
}

float AudioServer::effective_bus_gain(const std::string& name) const {
    int i = bus_index(name);
    if (i < 0) i = 0;
    float gain = 1.0f;
    // The buses passed so far: a bit each for the first 64, a list beyond them.
    uint64_t seen_bits = 0;
    std::vector<bool> seen_rest;
    auto seen = [&](int k) {
        if (k < 64) return (seen_bits >> k & 1u) != 0;
        return static_cast<size_t>(k - 64) < seen_rest.size() && seen_rest[static_cast<size_t>(k - 64)];
    };
    auto mark = [&](int k) {
        if (k < 64) {
            seen_bits |= uint64_t{1} << k;
            return;
        }
        if (seen_rest.empty()) seen_rest.assign(buses_.size() - 64, false);
        seen_rest[static_cast<size_t>(k - 64)] = true;
    };
    for (;;) {
        const AudioBus& b = buses_[static_cast<size_t>(i)];
        if (b.mute) return 0.0f;
        gain *= db_to_linear(b.volume_db);
        mark(i);
        if (i == 0) break;
        int next = bus_index(b.send);
        if (next < 0) next = 0;
        // A loop (A -> B -> A) goes straight to "Master" instead of round again.
        if (seen(next)) next = 0;
        if (next == 0 && seen(0)) break;
        i = next;
    }
    return gain;
}

const Transform3D& AudioServer::listener_inverse() const {
    if (!listener_inverse_known_) {
        listener_inverse_ = listener_.affine_inverse();
        listener_inverse_known_ = true;
    }
    return listener_inverse_;
}

// ---------------------------------------------------------------- sounds

std::shared_ptr<const AudioStream> AudioServer::load(const std::string& path) {
    if (path.empty()) return nullptr;
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    std::shared_ptr<const AudioStream> s;
    const std::string file = resolve_resource_path(path);
    if (file.empty()) {
        log_warn("Sound not found: " + path);
    } else {
        std::string why;
        s = AudioStream::open(file, &why);
        if (!s) log_warn("Sound " + path + " could not be loaded (" + why + ")");
    }
    cache_.emplace(path, s);
    return s;
}

// ---------------------------------------------------------------- helpers

float AudioServer::db_to_linear(float db) {
    if (std::isnan(db)) return 0.0f;
    if (db <= MIN_DB) return 0.0f;
    return std::pow(10.0f, std::min(db, MAX_DB) / 20.0f);
}

float AudioServer::linear_to_db(float linear) {
    if (!(linear > 0.0f)) return MIN_DB;
    return std::clamp(20.0f * std::log10(linear), MIN_DB, MAX_DB);
}

float AudioServer::distance_gain(float distance, float unit_size, float max_distance) {
    if (!std::isfinite(distance)) return 0.0f;
    distance = std::max(distance, 0.0f);
    if (max_distance > 0.0f && distance > max_distance) return 0.0f;
    unit_size = std::max(unit_size, 0.001f);
    return distance <= unit_size ? 1.0f : unit_size / distance;
}

// ---------------------------------------------------------------- frames

bool AudioServer::render_loopback(float* out, int frames) {
    if (kind_ != AudioDeviceKind::Loopback || !out || frames <= 0) return false;
    return device_->render(out, frames);
}

void AudioServer::update(double real_delta) {
    if (listener_follower_)
        if (auto t = listener_follower_()) set_listener_transform(*t);
    if (!(real_delta >= 0.0) || !std::isfinite(real_delta)) real_delta = 0.0;
    // A player may free or stop another from `finished`: walk a copy and skip the ones gone.
    // Only once one has left is each checked against the list. An update run from inside another
    // (a `finished` handler) walks a copy of its own.
    std::vector<AudioPlayback*> nested;
    std::vector<AudioPlayback*>& list = walking_.empty() ? walking_ : nested;
    list.assign(players_.begin(), players_.end());
    if (&list == &walking_) left_during_walk_ = false;
    for (size_t i = 0; i < list.size(); ++i) {
        AudioPlayback* p = list[i];
        if (left_during_walk_ && std::find(players_.begin(), players_.end(), p) == players_.end()) continue;
        if (p->is_playing()) p->_advance(*this, real_delta);  // a silent player has nothing to advance
    }
    list.clear();
    for (auto& v : ringing_)
        v->update();
    ringing_.erase(std::remove_if(ringing_.begin(), ringing_.end(),
                                  [](const std::unique_ptr<AudioVoice>& v) { return !v->is_sounding(); }),
                   ringing_.end());
}

size_t AudioServer::playing_count() const {
    size_t n = 0;
    for (const AudioPlayback* p : players_)
        if (p->is_playing()) ++n;
    return n;
}

void AudioServer::_register(AudioPlayback* p) {
    if (std::find(players_.begin(), players_.end(), p) == players_.end()) players_.push_back(p);
}

void AudioServer::_unregister(AudioPlayback* p) {
    left_during_walk_ = true;
    players_.erase(std::remove(players_.begin(), players_.end(), p), players_.end());
}

std::unique_ptr<AudioVoice> AudioServer::_create_voice() {
    return device_->create_voice();
}

void AudioServer::_let_ring_out(std::unique_ptr<AudioVoice> voice) {
    // A voice that a real device still plays ends by itself; bound the list against a stuck device.
    constexpr size_t MAX_RINGING = 64;
    if (!voice || !voice->is_sounding()) return;
    if (ringing_.size() >= MAX_RINGING) ringing_.erase(ringing_.begin());
    ringing_.push_back(std::move(voice));
}

}  // namespace platform
