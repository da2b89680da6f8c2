#pragma once
// The tree's audio service: named buses (volume in dB, mute, a send bus), all routed into "Master";
// the sound device; the sound cache; the listener; and the clock of every playing player.
//
// A tree gets the null device unless the app installs a real one (AudioServer(AudioDeviceKind::OpenAL),
// which falls back to the null device when no output opens). The null device plays nothing, but
// players keep their timing: positions advance, lengths hold and `finished` comes when it would.
// Players advance once per rendered frame by the frame's real (unscaled) time times their pitch, so
// the game's time scale never stretches a sound.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_stream.h"
#include "platform/core/scene_tree.h"
#include "platform/core/signal.h"
#include "platform/core/transform.h"

namespace platform {

class AudioDevice;
class AudioVoice;
class AudioPlayback;

struct AudioBus {
    std::string name;
    float volume_db = 0.0f;
    bool mute = false;
    std::string send = "Master";
};

enum class AudioDeviceKind {
    Null,      // silent; every call works
    OpenAL,    // the default output (the null device when none opens)
    Loopback,  // OpenAL mixing into memory on demand (render_loopback), for checking the mix
};

class AudioServer : public TreeService {
public:
    static constexpr float MIN_DB = -80.0f;  // volumes are clamped to MIN_DB..MAX_DB
    static constexpr float MAX_DB = 24.0f;
    static constexpr int LOOPBACK_RATE = 48000;

    AudioServer();  // the null device
    explicit AudioServer(AudioDeviceKind kind);
    ~AudioServer() override;

    // The tree's audio server, hooked to the tree's frames.
    static AudioServer& of(SceneTree& tree);
    void attach(SceneTree& tree);
    bool is_attached() const { return tree_ != nullptr; }

    // The device actually in use (OpenAL falls back to Null) and its name.
    AudioDeviceKind device_kind() const { return kind_; }
    std::string device_name() const;

    // ---- buses
    int bus_count() const { return static_cast<int>(buses_.size()); }
    // Index of the bus with that name, or -1.
    int bus_index(const std::string& name) const;
    // Adds a bus named "New Bus" at `at` (-1: the end; never before "Master") and returns its index.
    int add_bus(int at = -1);
    void set_bus_name(int index, const std::string& name);
    const std::string& bus_name(int index) const;
    // Where the bus's output goes; an unknown name means "Master". "Master" itself sends nowhere.
    void set_bus_send(int index, const std::string& send);
    const std::string& bus_send(int index) const;
    void set_bus_volume_db(int index, float db);
    float bus_volume_db(int index) const;
    void set_bus_mute(int index, bool mute);
    bool is_bus_mute(int index) const;
    // The linear gain a sound on this bus gets after its sends are followed to "Master" (0 when any
    // bus on the way is muted). An unknown bus plays through "Master"; a routing loop ends at "Master".
    float effective_bus_gain(const std::string& name) const;
    // Increases with every change to the buses (added, renamed, re-sent, volume, mute): a gain worked
    // out from them holds while this stays the same.
    uint64_t bus_version() const { return bus_version_; }

    // ---- sounds
    // The sound at a resource path ("assets/audio/landing.wav"), loaded once and cached. Null when it
    // cannot be loaded; the failure is logged once and remembered.
    std::shared_ptr<const AudioStream> load(const std::string& path);
    size_t cached_sound_count() const { return cache_.size(); }
    void clear_cache() { cache_.clear(); }

    // ---- listener: where positional sounds are heard from (looking along its -Z axis)
    void set_listener_transform(const Transform3D& t) {
        listener_ = t;
        listener_inverse_known_ = false;
    }
    const Transform3D& listener_transform() const { return listener_; }
    // The listener transform's inverse (world to listener space), worked out once per place.
    const Transform3D& listener_inverse() const;
    // Asked once per frame for the listener's place (the current camera); nothing keeps the last one.
    void set_listener_follower(std::function<std::optional<Transform3D>()> follower) {
        listener_follower_ = std::move(follower);
    }

    // ---- loopback device: the next `frames` stereo frames of the mix at LOOPBACK_RATE; false on
    // other devices.
    bool render_loopback(float* interleaved_out, int frames);

    // ---- helpers
    static float db_to_linear(float db);
    static float linear_to_db(float linear);
    // Inverse-distance gain of a positional sound: 1 within unit_size, unit_size / distance beyond it,
    // and 0 past max_distance (0 or less: no limit).
    static float distance_gain(float distance, float unit_size, float max_distance);

    // Advances every player by one frame of `real_delta` seconds (the attached tree calls it after
    // each frame's update and tweens).
    void update(double real_delta);
    size_t playing_count() const;

    // For players: registration while in the tree, and voices from the device.
    void _register(AudioPlayback* p);
    void _unregister(AudioPlayback* p);
    std::unique_ptr<AudioVoice> _create_voice();
    // A voice whose sound ended by the clock rings out on its own until the device has played it.
    void _let_ring_out(std::unique_ptr<AudioVoice> voice);

private:
    void install_device(AudioDeviceKind kind);

    std::vector<AudioBus> buses_;
    AudioDeviceKind kind_ = AudioDeviceKind::Null;
    std::unique_ptr<AudioDevice> device_;
    std::unordered_map<std::string, std::shared_ptr<const AudioStream>> cache_;  // null: failed
    std::vector<AudioPlayback*> players_;
    std::vector<AudioPlayback*> walking_;  // update's copy of players_, kept to spare an allocation
    bool left_during_walk_ = false;        // a player unregistered while update walked the copy
    std::vector<std::unique_ptr<AudioVoice>> ringing_;
    Transform3D listener_;
    mutable Transform3D listener_inverse_;
    mutable bool listener_inverse_known_ = false;
    uint64_t bus_version_ = 0;
    std::function<std::optional<Transform3D>()> listener_follower_;
    SceneTree* tree_ = nullptr;
    Connection frame_connection_;
};

}  // namespace platform
