#include "platform/audio/audio_server.h"

#include <cmath>

namespace platform {

AudioServer::AudioServer() { buses_.push_back(AudioBus{"Master", 0.0f, false, ""}); }
AudioServer::~AudioServer() = default;

int AudioServer::bus_index(const std::string& name) const {
    for (size_t i = 0; i < buses_.size(); ++i)
        if (buses_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AudioServer::add_bus(int at) {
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

static bool valid(const std::vector<AudioBus>& b, int i) { return i >= 0 && i < static_cast<int>(b.size()); }

void AudioServer::set_bus_name(int index, const std::string& name) {
    if (valid(buses_, index)) buses_[index].name = name;
}
const std::string& AudioServer::bus_name(int index) const {
    static const std::string none;
    return valid(buses_, index) ? buses_[index].name : none;
}
void AudioServer::set_bus_send(int index, const std::string& send) {
    if (!valid(buses_, index) || index == 0) return;
    buses_[index].send = send;
    buses_changed();
}
const std::string& AudioServer::bus_send(int index) const {
    static const std::string none;
    return valid(buses_, index) ? buses_[index].send : none;
}
void AudioServer::set_bus_volume_db(int index, float db) {
    if (!valid(buses_, index) || !std::isfinite(db)) return;
    buses_[index].volume_db = db;
    buses_changed();
}
float AudioServer::bus_volume_db(int index) const { return valid(buses_, index) ? buses_[index].volume_db : 0.0f; }
void AudioServer::set_bus_mute(int index, bool mute) {
    if (!valid(buses_, index)) return;
    buses_[index].mute = mute;
    buses_changed();
}
bool AudioServer::is_bus_mute(int index) const { return valid(buses_, index) && buses_[index].mute; }

float AudioServer::effective_bus_gain(const std::string& name) const {
    float gain = 1.0f;
    int i = bus_index(name);
    if (i < 0) i = 0;  // an unknown bus plays through "Master"
    // The hop limit guards against a routing loop.
    for (int hops = 0; i >= 0 && hops < 32; ++hops) {
        const AudioBus& b = buses_[i];
        if (b.mute) return 0.0f;
        gain *= std::pow(10.0f, b.volume_db / 20.0f);
        if (i == 0) break;
        int next = bus_index(b.send);
        i = next < 0 ? 0 : next;
        if (next == i && i != 0) break;
    }
    return gain;
}

}  // namespace platform
