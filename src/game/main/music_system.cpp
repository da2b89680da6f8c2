/*
 * Plays the music on two players that crossfade, stingers on a third and interface sounds on a
 * fourth. _music_current is the index of the player holding the wanted track; play_music flips it,
 * and the other player fades out and stops. Crossfades, ducks and stinger dips go through
 * _fade_player and take their level from music_target_db, so _music_track and _music_ducked must
 * be up to date before a fade is asked for. Nothing sounds until _build_music has made the players
 * and the owner is in a tree.
 */
#include "game/main/music_system.h"

#include <algorithm>

#include "game/rules/match_state.h"
#include "platform/audio/audio_player.h"
#include "platform/audio/audio_server.h"
#include "platform/core/log.h"
#include "platform/core/scene_tree.h"
#include "platform/core/tween.h"

namespace vantrel {

namespace {
constexpr float SILENT_DB = -60.0f;
// The fade moves in decibels, so starting at -40 instead of -60 makes the new track audible
// sooner.
constexpr float INCOMING_START_DB = -40.0f;
constexpr float DUCK_DB = 9.0f;
// Comes off on top of a duck: battle dips from -9 to -21 dB, or from -18 to -30 when ducked.
constexpr float STING_DIP_DB = 12.0f;
}  // namespace

// "wells", "final" and the empty name get the last value, -8 dB.
float MusicSystem::music_track_db(const std::string& track) {
    if (track == "menu") return -7.0f;
    if (track == "battle") return -9.0f;
    return -8.0f;
}

const std::array<const char*, 4>& MusicSystem::STINGERS() {
    static const std::array<const char*, 4> v{"round_win", "round_lose", "victory", "defeat"};
    return v;
}

MusicSystem::MusicSystem(platform::Node& owner, const MatchState& state) : owner_(owner), state_(state) {}
MusicSystem::~MusicSystem() = default;

std::shared_ptr<const platform::AudioStream> MusicSystem::load(const std::string& path) const {
    // Outside a tree there is no audio server to ask; callers treat the null like a file that did
    // not load.
    return owner_.tree() ? platform::AudioServer::of(*owner_.tree()).load(path) : nullptr;
}

float MusicSystem::music_target_db() const {
    return music_track_db(_music_track) - (_music_ducked ? DUCK_DB : 0.0f);
}

void MusicSystem::_build_music() {
    if (_music_players[0]) return;
    for (int i = 0; i < 2; ++i) {
        auto* p = owner_.make_child<platform::AudioPlayer>(platform::strformat("Music%d", i));
        p->set_bus("Music");
        p->set_volume_db(SILENT_DB);
        p->set_process_mode(platform::ProcessMode::Always);
        _music_players[static_cast<size_t>(i)] = p;
    }
    _sting_player = owner_.make_child<platform::AudioPlayer>("MusicSting");
    _sting_player->set_bus("Music");
    _sting_player->set_process_mode(platform::ProcessMode::Always);
    _ui_audio = owner_.make_child<platform::AudioPlayer>("UiAudio");
    _ui_audio->set_bus("UI");
    _ui_audio->set_process_mode(platform::ProcessMode::Always);
}

// One fade per player, so overlapping crossfades, ducks and dips never leave a stale fade acting on
// the track asked for last.
void MusicSystem::_fade_player(platform::AudioPlayer* p, float to_db, double seconds) {
    // Anything but the second music player lands in slot 0, so only the two music players may be
    // passed in.
    const size_t i = p == _music_players[1] ? 1 : 0;
    // Killing the old tween also drops the steps queued on it. Without that, a player taken back
    // in the middle of its fade-out would be stopped under its new track.
    if (auto& old = _music_fades[i]) old->kill();
    auto tw = owner_.create_tween();
    tw->set_pause_mode(platform::TweenPauseMode::Process);
    tw->tween_property<float>([p] { return p->volume_db(); }, [p](float v) { p->set_volume_db(v); }, to_db,
                              seconds);
    _music_fades[i] = tw;
}

void MusicSystem::play_music(const std::string& requested, double fade) {
    // Mapped before the comparison below, so a repeated "battle" in wells mode matches the stored
    // "wells" and does not restart it.
    const std::string track = requested == "battle" && state_.game_mode == GameMode::Wells ? "wells" : requested;
    if (track == _music_track || !_music_players[0]) return;
    auto stream = load(std::string(MUSIC_DIR) + "music_" + track + ".ogg");
    // Leaves before the index and the track name change, so the old track plays on and the same
    // request can be tried again.
    if (!stream) return;

    platform::AudioPlayer* outgoing = _music_players[static_cast<size_t>(_music_current)];
    _music_current ^= 1;
    platform::AudioPlayer* incoming = _music_players[static_cast<size_t>(_music_current)];
    // Set before the fade below, because music_target_db() looks up the level by this name.
    _music_track = track;

    incoming->set_stream(stream);
    incoming->set_loop(true);
    incoming->set_volume_db(INCOMING_START_DB);
    incoming->play();
    _fade_player(incoming, music_target_db(), fade);

    if (outgoing->is_playing()) {
        _fade_player(outgoing, SILENT_DB, fade);
        // The index has already flipped, so the other slot holds the fade-out just made; the stop
        // is queued behind it.
        _music_fades[static_cast<size_t>(_music_current ^ 1)]->tween_callback(
            [outgoing] { outgoing->stop(); });
    }
}

void MusicSystem::set_music_intensity(bool intense) {
    if (intense) {
        play_music("final", 0.6);
    } else if (_music_track == "final") {
        play_music("battle", 0.6);
    }
}

void MusicSystem::set_music_ducked(bool ducked) {
    // Kept even when nothing plays yet, so the next track fades in to the ducked level.
    _music_ducked = ducked;
    if (!_music_players[0] || _music_track.empty()) return;
    _fade_player(_music_players[static_cast<size_t>(_music_current)], music_target_db(), 0.35);
}

void MusicSystem::play_stinger(const std::string& requested) {
    const auto& all = STINGERS();
    if (std::find(all.begin(), all.end(), requested) == all.end()) return;
    std::string name = requested;
    if (state_.local_versus) {
        // A human wins every round and match of local versus.
        if (name == "round_lose") name = "round_win";
        if (name == "defeat") name = "victory";
    }
    // Gets the name after the local versus swap, and is called even if the sound then fails to
    // load.
    if (on_stinger) on_stinger(name);
    if (!_sting_player) return;
    auto stream = load(std::string(MUSIC_DIR) + "sting_" + name + ".ogg");
    if (!stream) return;
    _sting_player->set_stream(stream);
    _sting_player->set_loop(false);
    _sting_player->set_volume_db(-3.0f);
    _sting_player->play();

    if (!_music_players[0] || _music_track.empty()) return;
    platform::AudioPlayer* current = _music_players[static_cast<size_t>(_music_current)];
    const float level = music_target_db();
    // The music starts back shortly before the stinger ends: a 3 s stinger gives 0.15 s down, 2.6
    // s held and 0.6 s up. One of 0.5 s still holds for 0.4 s.
    const double hold = std::max(0.4, stream->length() - 0.4);
    _fade_player(current, level - STING_DIP_DB, 0.15);
    // Fetched after _fade_player, which puts a new tween in the slot. Hold and rise join that
    // tween, so a later fade cancels the whole dip.
    auto& tw = _music_fades[static_cast<size_t>(_music_current)];
    tw->tween_interval(hold);
    // Back to the level in force when the stinger began; a duck during the dip replaces the dip.
    tw->tween_property<float>([current] { return current->volume_db(); },
                              [current](float v) { current->set_volume_db(v); }, level, 0.6);
}

void MusicSystem::play_ui_sound(const std::string& sound, double volume_db) {
    if (!_ui_audio) return;
    auto stream = load("assets/audio/" + sound + ".wav");
    if (!stream) return;
    // One player serves all interface sounds, so a new one cuts off the last; a sound that fails
    // to load leaves the last one playing.
    _ui_audio->stop();
    _ui_audio->set_stream(stream);
    _ui_audio->set_loop(false);
    _ui_audio->set_volume_db(static_cast<float>(volume_db));
    _ui_audio->play();
}

}  // namespace vantrel
