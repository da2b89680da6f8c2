#pragma once
// How a fighter looks and sounds: its body (the roster model or the emergency capsule), the hit flash,
// the ink colour on its body, its sound players and one-shot sounds (the clips are the animation
// module's). It only reads the fighter's simulation; nothing here changes how the fighter moves.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/ref.h"

namespace platform {
class AudioPlayer3D;
class MeshInstance3D;
class Node;
class Node3D;
class ShaderMaterial;
class StandardMaterial3D;
class Texture;
class Skeleton3D;
}  // namespace platform

namespace vantrel {

class Fighter;
struct FighterSoundEvent;

class FighterPresentation {
public:
    static constexpr const char* KI_CHARGE_SOUND = "assets/audio/ki_charge.wav";
    static constexpr const char* KI_JUMP_SOUND = "assets/audio/ki_jump.wav";
    static constexpr const char* WHOOSH_SOUND = "assets/audio/brush_whoosh.wav";
    static constexpr const char* LANDING_SOUND = "assets/audio/landing.wav";
    static constexpr const char* DASH_SOUND = "assets/audio/dash.wav";
    static constexpr const char* WALL_KICK_SOUND = "assets/audio/wall_kick.wav";
    static constexpr const char* CHARACTER_PATH = "assets/character/mixamo/character.fbx";
    static constexpr float HIT_FLASH_START = 0.9f;
    static constexpr float HIT_FLASH_TIME = 0.16f;  // s, in real time

    explicit FighterPresentation(Fighter& fighter) : f_(fighter) {}

    // Off, every fighter wears the emergency body (headless tests about the body's own rules).
    static inline bool model_bodies = true;

    // ---- body
    // The roster character's model when the fighter wants one, else the shared model, else the
    // emergency body.
    void _build_body();
    bool _load_body_model(const std::string& path, bool roster_body);
    void _build_emergency_character();
    // Drops the current body (freed at once) so that the next build starts clean.
    void remove_body();
    bool has_body() const { return body_root != nullptr; }
    // Shows or hides the body (and the brush in hand, once it has one) for the ink dive.
    void _set_dive_visible(bool visible_now);
    bool is_emergency_body() const;
    void _apply_ink_color();

    // ---- clips (the library, the clip playing and the machine are the animation module's)
    // Stops and silences the clip players that came with the imported body: only the fighter's own
    // player poses it.
    void _stop_imported_animation_players();

    // ---- sounds
    // The one-shot sounds a fighter plays, each "assets/audio/<id>.wav": the whole vocabulary of the
    // sound events another machine may send.
    static const std::vector<std::string>& FIGHTER_SOUNDS();
    static bool is_fighter_sound_path(std::string_view path);
    // One-shot voices a fighter keeps at once; a new one makes the oldest still sounding yield. A voice
    // whose sound has ended stays, silent, and plays the next one-shot (no node enters or leaves the
    // tree for each sound).
    static constexpr int MAX_ONE_SHOT_VOICES = 8;
    void _build_audio();
    // A one-shot sound of the fighter: recorded as an event in a world, played at once without one.
    void _play_sfx(const char* path, float volume_db, float pitch, float max_distance);
    // Plays it now on a free voice (and tells the relay). A sound event is played this way.
    void play_sfx_now(const std::string& path, float volume_db, float pitch, float max_distance);
    static void play_event(const FighterSoundEvent& sound);
    // A sound relayed from the machine that simulates this fighter: only the fixed list plays, with its
    // numbers clamped; it is not announced again.
    void play_remote_sfx(const std::string& path, float volume_db, float pitch, float max_distance);
    // The one-shot voices sounding now.
    int one_shot_voices() const;
    bool playing_remote_sfx = false;
    void set_charge_loop(bool on);
    void play_ki_jump_sound();
    void play_ki_jump_sound_now();
    // The standing whoosh player, at a pitch (the air shot).
    void play_whoosh(float pitch);

    // ---- the brush swing (the pose itself comes with the brush: without one nothing moves)
    void start_brush_swing(float duration, float direction, bool heavy);
    void stop_brush_swing() {
        brush_swing_active = false;
        brush_swing_time = 0.0f;
    }
    void count_down_timers(float dt);

    // ---- the look (fighter_look.cpp)
    void _style_body();  // the look the body was built with, applied again
    void _restyle_vroid();
    void _style_vroid_asset(platform::Node& root);
    void _style_shadow_warrior(platform::Node& root);
    void _style_character_asset(platform::Node& root);
    std::shared_ptr<platform::Texture> _vroid_surface_texture(const platform::MeshInstance3D& mesh_part, int surface_index);
    static std::string _sanitize_material_name(std::string_view raw);
    std::shared_ptr<platform::StandardMaterial3D> _toon_material(const glm::vec4& color) const;
    static std::shared_ptr<platform::StandardMaterial3D> _outline_material(float amount);
    void set_manga_mode(bool enabled);
    float _brush_scale() const;
    void _set_hit_flash(float value);
    void _flash_standard_materials(platform::Node& node, float value);
    std::vector<std::shared_ptr<platform::ShaderMaterial>> character_materials;
    bool manga_mode = false;

    // ---- flash and camera
    // The flash runs 0.16 s of real time from 0.9 down to 0: hit-stop and slow motion do not stretch it.
    void flash_hit() { _set_hit_flash(HIT_FLASH_START); }
    // The per-frame part: the hit flash fades in real time, whatever the time scale.
    void process(double real_delta);
    // The camera pressed close: the body fades by a dither (0 solid, 1 gone); it is never hidden.
    void set_camera_fade(float amount);

    // ---- state
    platform::Node3D* body_root = nullptr;
    // The body's skeleton (the first one, depth first); none for the emergency body.
    platform::Ref<platform::Skeleton3D> skeleton;
    bool brush_swing_active = false;
    float brush_swing_time = 0.0f;
    glm::vec3 body_rest_scale{1.0f};
    float hit_flash = 0.0f;

private:
    Fighter& f_;
    std::map<std::string, std::shared_ptr<platform::Texture>> vroid_texture_cache_;
    platform::Ref<platform::AudioPlayer3D> audio_whoosh_;
    platform::Ref<platform::AudioPlayer3D> audio_charge_;
    platform::Ref<platform::AudioPlayer3D> audio_jump_;
    std::vector<platform::Ref<platform::AudioPlayer3D>> one_shots_;  // the latest started last
};

}  // namespace vantrel
