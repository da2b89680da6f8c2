#pragma once
// Sound players: AudioPlayer (heard the same everywhere: music, interface sounds) and AudioPlayer3D
// (heard from where it stands, with inverse-distance attenuation). Both play one sound at a time on a
// bus, at a volume in dB and a pitch scale, and keep their own clock (see AudioServer).
//
//   auto* p = node->make_child<AudioPlayer3D>();
//   if (p->play_path("assets/audio/landing.wav")) ...     // a file that fails to load plays nothing
//   p->set_free_on_finish(true);                           // a one-shot: frees itself when it ends
//
// A player plays only while in a tree. It pauses with the tree unless its process mode says
// otherwise (music players use ProcessMode::Always); volume tweens made with
// TweenPauseMode::Process run during a pause too.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_stream.h"
#include "platform/core/node.h"
#include "platform/core/node3d.h"
#include "platform/core/signal.h"

namespace platform {

class AudioServer;
class AudioVoice;

// What both players share. Not a node itself: AudioPlayer and AudioPlayer3D are.
class AudioPlayback {
public:
    static constexpr float MIN_PITCH = 0.01f;
    static constexpr float MAX_PITCH = 16.0f;

    virtual ~AudioPlayback();

    void set_stream(std::shared_ptr<const AudioStream> stream);
    const std::shared_ptr<const AudioStream>& stream() const { return stream_; }
    // Loads the sound through the tree's audio server (the player must be in a tree) and plays it
    // from the start; false, and silence, when it cannot be loaded.
    bool play_path(const std::string& path);

    // A bus that does not exist plays through "Master".
    void set_bus(std::string bus) {
        bus_ = std::move(bus);
        gain_server_ = nullptr;
    }
    const std::string& bus() const { return bus_; }
    // Clamped to AudioServer::MIN_DB..MAX_DB; not-a-number is ignored.
    void set_volume_db(float db);
    float volume_db() const { return volume_db_; }
    // Speed and pitch together; clamped to MIN_PITCH..MAX_PITCH.
    void set_pitch_scale(float pitch);
    float pitch_scale() const { return pitch_; }
    // A looping player starts over at the end and never finishes.
    void set_loop(bool loop) { loop_ = loop; }
    bool is_looping() const { return loop_; }
    // Frees the player's node once its sound has ended (after `finished`); a stop() does not.
    void set_free_on_finish(bool on) { free_on_finish_ = on; }
    bool frees_on_finish() const { return free_on_finish_; }

    // Starts the sound at `from` seconds (the stream set before); nothing without a stream.
    void play(double from = 0.0);
    void stop();
    bool is_playing() const { return playing_; }
    // Holds the sound where it is without stopping it.
    void set_stream_paused(bool paused) { user_paused_ = paused; }
    bool is_stream_paused() const { return user_paused_; }
    // Seconds into the sound (0 when stopped).
    double playback_position() const { return playing_ ? position_ : 0.0; }
    // The stream's length in seconds at pitch 1 (0 without a stream).
    double length() const { return stream_ ? stream_->length() : 0.0; }
    // The linear gain the device was last given: volume, buses and, for positional players, distance.
    float effective_gain() const { return last_gain_; }

    // Emitted when the sound reaches its end (never for a looping player or after stop()).
    Signal<> finished;

    // For the server: one frame of real time.
    void _advance(AudioServer& server, double real_delta);
    void _release_voice();

protected:
    explicit AudioPlayback(Node& node);
    void playback_enter_tree();
    void playback_exit_tree();
    // Positional players fill in where they are relative to the listener and their distance gain.
    virtual bool positional() const { return false; }
    virtual float distance_factor(const AudioServer&) const { return 1.0f; }
    virtual glm::vec3 listener_space_position(const AudioServer&) const { return glm::vec3(0.0f); }

private:
    void start_voice(AudioServer& server);
    void push_params(AudioServer& server);

    Node& node_;
    AudioServer* server_ = nullptr;
    std::shared_ptr<const AudioStream> stream_;
    std::unique_ptr<AudioVoice> voice_;
    std::string bus_ = "Master";
    float volume_db_ = 0.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool free_on_finish_ = false;
    bool playing_ = false;
    bool user_paused_ = false;
    bool voice_paused_ = false;
    double position_ = 0.0;
    float last_gain_ = 0.0f;
    // The gain of the volume and the buses, kept while the volume, the bus and the server's buses
    // stay as they were when it was worked out (a null server: not worked out).
    const AudioServer* gain_server_ = nullptr;
    uint64_t gain_bus_version_ = 0;
    float gain_volume_db_ = 0.0f;
    float base_gain_ = 0.0f;
};

class AudioPlayer : public Node, public AudioPlayback {
public:
    explicit AudioPlayer(std::string name = "AudioPlayer");
    ~AudioPlayer() override;

protected:
    void _platform_enter_tree() override;
    void _platform_exit_tree() override;
};

class AudioPlayer3D : public Node3D, public AudioPlayback {
public:
    static constexpr float DEFAULT_UNIT_SIZE = 10.0f;  // m

    explicit AudioPlayer3D(std::string name = "AudioPlayer3D");
    ~AudioPlayer3D() override;

    // A one-shot: a new player, the last child of `parent` (which must be in a tree), that plays the
    // sound once from where it stands and frees itself at the end. Null, and nothing added, when the
    // sound cannot be loaded.
    static AudioPlayer3D* play_one_shot(Node& parent, const std::string& path, const std::string& bus,
                                        float volume_db = 0.0f, float pitch = 1.0f, float max_distance = 0.0f,
                                        float unit_size = DEFAULT_UNIT_SIZE);

    // Full volume within this distance, then falling off as unit_size / distance.
    void set_unit_size(float metres);
    float unit_size() const { return unit_size_; }
    // Silent beyond this distance; 0 for no limit.
    void set_max_distance(float metres);
    float max_distance() const { return max_distance_; }

protected:
    void _platform_enter_tree() override;
    void _platform_exit_tree() override;
    bool positional() const override { return true; }
    float distance_factor(const AudioServer& server) const override;
    glm::vec3 listener_space_position(const AudioServer& server) const override;

private:
    float unit_size_ = DEFAULT_UNIT_SIZE;
    float max_distance_ = 0.0f;
};

}  // namespace platform
