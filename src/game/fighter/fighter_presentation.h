#pragma once
// How a fighter looks and sounds: its body (the roster model or the emergency capsule), the clip it
// plays, the hit flash, the ink colour on its body, its sound players and one-shot sounds. It only
// reads the fighter's simulation; nothing here changes how the fighter moves.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/ref.h"

namespace platform {
class AudioPlayer3D;
class Node3D;
}  // namespace platform

namespace vantrel {

class Fighter;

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

    // ---- body
    // The roster character's model when the fighter wants one, else the shared model, else the
    // emergency body.
    void _build_body();
    bool _load_body_model(const std::string& path, bool roster_body);
    void _build_emergency_character();
    // Drops the current body (freed at once) so that the next build starts clean.
    void remove_body();
    bool has_body() const { return body_root != nullptr; }
    bool is_emergency_body() const;
    void _apply_ink_color();

    // ---- clips
    void _play_animation(const std::string& clip, float blend, float speed, bool force);
    void _update_animation_state(bool landed);
    bool _has_clip(const std::string& clip) const;
    void reset_clip();

    // ---- sounds
    void _build_audio();
    void _play_sfx(const std::string& path, float volume_db, float pitch, float max_distance);
    void set_charge_loop(bool on);
    void play_ki_jump_sound();
    // The standing whoosh player, at a pitch (the air shot).
    void play_whoosh(float pitch);

    // ---- the brush swing (the pose itself comes with the brush: without one nothing moves)
    void start_brush_swing(float duration, float direction, bool heavy);
    void stop_brush_swing() {
        brush_swing_active = false;
        brush_swing_time = 0.0f;
    }
    void count_down_timers(float dt);
    // The current clip is one of the weapon attacks.
    bool _is_weapon_attack_animation() const;

    // ---- flash and camera
    void flash_hit() { hit_flash = HIT_FLASH_START; }
    // The per-frame part: the hit flash fades in real time, whatever the time scale.
    void process(double real_delta);
    // The camera pressed close: the body fades by a dither (0 solid, 1 gone); it is never hidden.
    void set_camera_fade(float amount);

    // ---- state
    platform::Node3D* body_root = nullptr;
    platform::Node3D* brush_tip = nullptr;  // the marker at the held brush's tip; none without a brush
    bool brush_swing_active = false;
    float brush_swing_time = 0.0f;
    glm::vec3 body_rest_scale{1.0f};
    float anim_lock = 0.0f;
    std::string current_anim;
    // The names of the clips the body's library holds; none for the emergency body.
    std::vector<std::string> clip_names;
    float current_anim_speed = 1.0f;
    float hit_flash = 0.0f;

private:
    Fighter& f_;
    platform::Ref<platform::AudioPlayer3D> audio_whoosh_;
    platform::Ref<platform::AudioPlayer3D> audio_charge_;
    platform::Ref<platform::AudioPlayer3D> audio_jump_;
};

}  // namespace vantrel
