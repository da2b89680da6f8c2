#include "platform/audio/audio_player.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_server.h"
#include "platform/core/scene_tree.h"

namespace platform {

// ---------------------------------------------------------------- shared playback

AudioPlayback::AudioPlayback(Node& node) : node_(node) {}

AudioPlayback::~AudioPlayback() {
    if (server_) server_->_unregister(this);
}

void AudioPlayback::set_stream(std::shared_ptr<const AudioStream> stream) {
    if (stream == stream_) return;
    stop();
    stream_ = std::move(stream);
}

bool AudioPlayback::play_path(const std::string& path) {
    SceneTree* tree = node_.tree();
    if (!tree) return false;
    auto s = AudioServer::of(*tree).load(path);
    if (!s) return false;
    set_stream(std::move(s));
    play();
    return true;
}

void AudioPlayback::set_volume_db(float db) {
    if (std::isnan(db)) return;
    volume_db_ = std::clamp(db, AudioServer::MIN_DB, AudioServer::MAX_DB);
    if (voice_ && server_) push_params(*server_);
}

void AudioPlayback::set_pitch_scale(float pitch) {
    if (std::isnan(pitch)) return;
    pitch_ = std::clamp(pitch, MIN_PITCH, MAX_PITCH);
    if (voice_ && server_) push_params(*server_);
}

void AudioPlayback::play(double from) {
    if (!stream_) return;
    const double len = stream_->length();
    if (!std::isfinite(from) || from < 0.0) from = 0.0;
    if (from >= len) from = loop_ ? std::fmod(from, len) : len;
    _release_voice();
    playing_ = true;
    position_ = from;
    voice_paused_ = false;
    if (server_) start_voice(*server_);
}

void AudioPlayback::stop() {
    if (voice_) voice_->stop();
    voice_.reset();
    playing_ = false;
    position_ = 0.0;
}

void AudioPlayback::_release_voice() {
    if (voice_) voice_->stop();
    voice_.reset();
}

void AudioPlayback::start_voice(AudioServer& server) {
    voice_ = server._create_voice();
    if (!voice_) return;
    push_params(server);
    voice_->play(stream_, position_, loop_, positional());
}

void AudioPlayback::push_params(AudioServer& server) {
    VoiceParams p;
    p.pitch = pitch_;
    p.positional = positional();
    if (gain_server_ != &server || gain_bus_version_ != server.bus_version() || gain_volume_db_ != volume_db_) {
        base_gain_ = AudioServer::db_to_linear(volume_db_) * server.effective_bus_gain(bus_);
        gain_server_ = &server;
        gain_bus_version_ = server.bus_version();
        gain_volume_db_ = volume_db_;
    }
    p.gain = base_gain_;
    if (p.positional) {
        p.gain *= distance_factor(server);
        p.position = listener_space_position(server);
    }
    last_gain_ = p.gain;
    if (voice_) voice_->apply(p);
}

void AudioPlayback::_advance(AudioServer& server, double real_delta) {
    if (!playing_ || !stream_) return;
    if (!voice_) start_voice(server);
    const bool hold = user_paused_ || !node_.can_process();
    if (hold != voice_paused_) {
        voice_paused_ = hold;
        if (voice_) voice_->set_paused(hold);
    }
    push_params(server);
    if (voice_) voice_->update();
    if (hold) return;
    position_ += real_delta * pitch_;
    const double len = stream_->length();
    if (position_ + 1e-9 < len) return;
    if (loop_ && len > 0.0) {
        position_ = std::fmod(position_, len);
        if (len - position_ < 1e-9) position_ = 0.0;
        return;
    }
    // The end, by the clock. The device may still have a few milliseconds to play: let it.
    playing_ = false;
    position_ = 0.0;
    server._let_ring_out(std::move(voice_));
    voice_.reset();
    Ref<Node> self(&node_);
    finished.emit();
    if (!self) return;  // a listener freed the player outright
    if (free_on_finish_ && !playing_) node_.queue_free();
}

void AudioPlayback::playback_enter_tree() {
    server_ = &AudioServer::of(*node_.tree());
    server_->_register(this);
    // A player told to play before it was first put in a tree starts with the next frame.
}

void AudioPlayback::playback_exit_tree() {
    // Leaving the tree stops the sound; back in a tree, it plays again when told to.
    _release_voice();
    playing_ = false;
    position_ = 0.0;
    if (server_) server_->_unregister(this);
    server_ = nullptr;
    gain_server_ = nullptr;
}

// ---------------------------------------------------------------- players

AudioPlayer::AudioPlayer(std::string name)
    : Node(std::move(name)), AudioPlayback(static_cast<Node&>(*this)) {}
AudioPlayer::~AudioPlayer() = default;

void AudioPlayer::_platform_enter_tree() {
    Node::_platform_enter_tree();
    playback_enter_tree();
}

void AudioPlayer::_platform_exit_tree() {
    playback_exit_tree();
    Node::_platform_exit_tree();
}

AudioPlayer3D::AudioPlayer3D(std::string name)
    : Node3D(std::move(name)), AudioPlayback(static_cast<Node&>(*this)) {}
AudioPlayer3D::~AudioPlayer3D() = default;

void AudioPlayer3D::_platform_enter_tree() {
    Node3D::_platform_enter_tree();
    playback_enter_tree();
}

void AudioPlayer3D::_platform_exit_tree() {
    playback_exit_tree();
    Node3D::_platform_exit_tree();
}

AudioPlayer3D* AudioPlayer3D::play_one_shot(Node& parent, const std::string& path, const std::string& bus,
                                            float volume_db, float pitch, float max_distance,
                                            float unit_size) {
    SceneTree* tree = parent.tree();
    if (!tree) return nullptr;
    auto sound = AudioServer::of(*tree).load(path);
    if (!sound) return nullptr;
    auto* p = parent.make_child<AudioPlayer3D>("OneShot");
    p->set_stream(std::move(sound));
    p->set_bus(bus);
    p->set_volume_db(volume_db);
    p->set_pitch_scale(pitch);
    p->set_max_distance(max_distance);
    p->set_unit_size(unit_size);
    p->set_free_on_finish(true);
    p->play();
    return p;
}

void AudioPlayer3D::set_unit_size(float metres) {
    if (std::isfinite(metres)) unit_size_ = std::max(metres, 0.001f);
}

void AudioPlayer3D::set_max_distance(float metres) {
    if (std::isfinite(metres)) max_distance_ = std::max(metres, 0.0f);
}

float AudioPlayer3D::distance_factor(const AudioServer& server) const {
    const float d = glm::length(global_position() - server.listener_transform().origin);
    return AudioServer::distance_gain(d, unit_size_, max_distance_);
}

glm::vec3 AudioPlayer3D::listener_space_position(const AudioServer& server) const {
    return server.listener_inverse().xform(global_position());
}

}  // namespace platform
