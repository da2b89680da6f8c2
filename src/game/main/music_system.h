#pragma once
// Music on two crossfading players, stingers with a dip of the music, and interface sounds. The
// players are children of the node that owns the system (Main), made by _build_music in the order
// "Music0", "Music1", "MusicSting", "UiAudio"; every player and fade keeps running while the tree is
// paused. One fade per music player: a new fade of a player replaces the one running on it.
#include <array>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class AudioPlayer;
class AudioStream;
class Node;
class Tween;
}  // namespace platform

namespace vantrel {

struct MatchState;

class MusicSystem {
public:
    static constexpr const char* MUSIC_DIR = "assets/audio/music/";
    static float music_track_db(const std::string& track);
    static const std::array<const char*, 4>& STINGERS();

    // `owner` holds the players and runs the fades; `state` says whether wells mode or local versus is on.
    MusicSystem(platform::Node& owner, const MatchState& state);
    ~MusicSystem();

    void _build_music();
    // "battle" in wells mode plays the wells track; the track playing already, or one that does not
    // load, changes nothing.
    void play_music(const std::string& track, double fade = 0.9);
    void set_music_intensity(bool intense);
    void set_music_ducked(bool ducked);
    // One of STINGERS (anything else is ignored); local versus hears only the winning ones.
    void play_stinger(const std::string& name);
    void play_ui_sound(const std::string& sound, double volume_db = -8.0);
    // Called with each stinger played, before it sounds (the online host mirrors it to the guest).
    std::function<void(const std::string& sting)> on_stinger;

    const std::string& music_track() const { return _music_track; }
    int music_current() const { return _music_current; }
    platform::AudioPlayer* music_player(int i) const { return _music_players[static_cast<size_t>(i & 1)]; }
    platform::AudioPlayer* sting_player() const { return _sting_player; }
    platform::AudioPlayer* ui_audio() const { return _ui_audio; }
    bool music_ducked() const { return _music_ducked; }
    float music_target_db() const;

private:
    std::shared_ptr<const platform::AudioStream> load(const std::string& path) const;
    void _fade_player(platform::AudioPlayer* p, float to_db, double seconds);

    platform::Node& owner_;
    const MatchState& state_;
    std::array<std::shared_ptr<platform::Tween>, 2> _music_fades;
    std::array<platform::AudioPlayer*, 2> _music_players{nullptr, nullptr};
    platform::AudioPlayer* _sting_player = nullptr;
    platform::AudioPlayer* _ui_audio = nullptr;
    int _music_current = 0;
    std::string _music_track;
    bool _music_ducked = false;
};

}  // namespace vantrel
