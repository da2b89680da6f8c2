#pragma once
// What a hit does to a fighter: take_damage with its factors, shield and parry hand-off, hit stun and
// recoil, the fling against the wall behind with the attacker's ink, the three-phase knockdown, death
// and the died event, fall death, the full heal of a respawn, and ryker's shoulder bash.
#include <string>

#include <glm/glm.hpp>

namespace vantrel {

class Fighter;

class FighterDamage {
public:
    static constexpr float KNOCKDOWN_THRESHOLD = 6.8f;     // m/s of horizontal knockback
    static constexpr float KNOCKDOWN_FALL_SPEED = 1.55f;   // playback speed of "knock_fall"
    static constexpr float KNOCKDOWN_GETUP_SPEED = 2.05f;  // playback speed of "knock_getup"
    static constexpr float KNOCKDOWN_LIE_TIME = 0.32f;     // s
    static constexpr float FALL_CLIP_LENGTH = 1.7f;        // s
    static constexpr float GETUP_CLIP_LENGTH = 2.6f;       // s
    static constexpr float FLYING_MAX_TIME = 2.6f;         // s
    static constexpr const char* DEATH_ANIMATION = "knock_fall";
    static constexpr const char* BODY_FALL_SOUND = "assets/audio/body_fall.wav";
    static constexpr const char* GET_UP_SOUND = "assets/audio/get_up.wav";
    static constexpr float SURGE_DAMAGE_SCALE = 1.25f;
    static constexpr float VS_AI_DAMAGE_SCALE = 0.82f;
    static constexpr float VS_AI_KNOCK_SCALE = 0.88f;
    static constexpr float MAX_SHIELD_BLOCK = 0.88f;
    static constexpr float MAX_SHIELD_KNOCK_CUT = 0.68f;
    static constexpr float BASH_DAMAGE = 14.0f;
    static constexpr float BASH_REACH = 1.7f;  // m

    explicit FighterDamage(Fighter& fighter) : f_(fighter) {}

    // Applies a hit; true when it landed. A remote copy reports every hit as landed and changes nothing.
    bool take_damage(float amount, const glm::vec3& knockback = glm::vec3(0.0f), bool pierce_shield = false);
    float outgoing_damage_mult() const;
    float _attacker_damage_mult() const;
    glm::vec4 _attacker_ink_color() const;
    void _go_down(bool disable_input = true);
    bool is_knocked_down() const { return knockdown_phase > 0; }
    void _start_knockdown(const glm::vec3& knock_flat);
    // After the slide move: wall_velocity is the horizontal velocity before it, which the move has
    // already cut where the body met a wall.
    void _update_knockdown(float delta, const glm::vec3& velocity_before_move);
    void _splash_wall_behind(const glm::vec3& knock_flat, float amount);
    void heal_full();
    void _reset_transient_state();
    void _die_from_fall();
    void _update_shoulder_bash();
    // A new dash may bash once.
    void rearm_shoulder_bash() { bash_hit_done = false; }
    void count_down_timers(float dt);

    // ---- state
    int knockdown_phase = 0;  // 0 none, 1 flying, 2 lying, 3 getting up
    float knockdown_timer = 0.0f;
    bool knockdown_wall_splat_done = false;
    std::string death_animation = DEATH_ANIMATION;
    float hit_recoil_duration = 0.0f;
    float hit_recoil_time = 0.0f;
    float hit_recoil_amount = 0.0f;
    float hit_recoil_roll = 1.0f;
    float shield_block_ratio = 0.0f;
    bool bash_hit_done = false;

private:
    Fighter& f_;
};

}  // namespace vantrel
