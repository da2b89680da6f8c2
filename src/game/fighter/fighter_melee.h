#pragma once
// A fighter's light melee attack: the three-hit combo with its timing table, the strike window in which
// the swing is shown and the rival is tested, and the hit cone every brush attack uses. Also the pieces
// timed attacks share: the line-of-sight test, the attack lunge and the threat query the rival's AI asks.
#include <algorithm>
#include <array>

#include <glm/glm.hpp>

#include "platform/core/ref.h"

namespace platform {
class Node3D;
}

namespace vantrel {

class Fighter;

class FighterMelee {
public:
    struct ComboClip {
        const char* clip;
        float anim_speed;
        float strike_time;   // s at weapon speed 1
        float swing_length;  // s at weapon speed 1
    };
    // One row per combo tier; the air juggle, the air shot and the guest's replay read the same rows.
    static constexpr std::array<ComboClip, 3> COMBO_CLIPS{{
        {"combo_1", 1.35f, 0.21f, 0.4f},
        {"combo_2", 1.3f, 0.15f, 0.41f},
        {"combo_3", 1.25f, 0.39f, 0.64f},
    }};
    struct ComboTier {
        const char* sound;
        float sound_db;
        float lunge_speed;     // m/s, x weapon lunge
        float lunge_duration;  // s
        float range;           // m, x weapon reach
        float arc_radius;      // m, x weapon arc
        float damage;          // x weapon damage
        float knockback;       // m/s, x weapon knock
        float stun;            // s on the victim
        float ki;              // gained by the attacker
        float strength;        // of hit_landed
        float floor_ink;       // size at the victim, x weapon paint
        float well_damage;
        float wall_ink;        // radius ahead, x weapon paint
        float swing_direction;
    };
    static constexpr std::array<ComboTier, 3> COMBO_TIERS{{
        {"assets/audio/combo_1.wav", -8.5f, 6.4f, 0.11f, 3.1f, 1.16f, 13.0f, 2.8f, 0.06f, 4.0f, 0.085f, 0.4f, 13.0f, 0.58f, 1.0f},
        {"assets/audio/combo_2.wav", -8.0f, 7.1f, 0.13f, 3.28f, 1.24f, 16.0f, 3.7f, 0.09f, 5.0f, 0.105f, 0.5f, 16.0f, 0.68f, -1.0f},
        {"assets/audio/combo_3.wav", -5.5f, 10.4f, 0.2f, 3.82f, 1.54f, 26.0f, 7.2f, 0.17f, 8.0f, 0.125f, 0.6f, 26.0f, 0.78f, 1.0f},
    }};
    static constexpr float COMBO_WINDOW = 1.12f;          // s after tiers 0 and 1
    static constexpr float TIER2_MIN_KNOCKBACK = 7.0f;    // m/s: the knockdown threshold + 0.2
    static constexpr float SWING_SOUND_DISTANCE = 34.0f;  // m
    static constexpr float HIT_POINT_HEIGHT = 0.75f;      // m above the victim
    static constexpr float WELL_HIT_RADIUS = 1.7f;        // m
    static constexpr float AI_LUNGE_SCALE = 0.84f;

    explicit FighterMelee(Fighter& fighter) : f_(fighter) {}

    // The light attack; starts a timed strike that the following fixed steps run.
    void do_attack();
    // The hit cone: the rival when a strike with this range and arc radius reaches it, else null.
    Fighter* _resolve_brush_hit_target(float max_range, float arc_radius) const;
    // A clear line through world geometry to the node at 0.9 m or 1.5 m height.
    bool _has_line_to(const platform::Node3D* node) const;
    static float _distance_point_to_segment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b);
    bool is_attack_threatening() const;
    // A soft turn toward the rival when it is near (every attack's start).
    void _soft_face_attack_target();

    // ---- the lunge
    void _start_attack_drive(const glm::vec3& direction, float speed, float duration);
    void _apply_attack_drive();
    void clear_attack_drive();

    // Advances a running strike window by one fixed step (at least 0.0001 s, so even a stopped clock
    // creeps it forward); the window keeps its times whatever the frame rate.
    void update_strike(float delta);
    bool strike_running() const { return strike_.active; }
    void count_down_timers(float dt);

    // ---- the combo: the tier of the last hit, the time left to chain the next, a press kept during the
    // swing, and the cooldown before any attack (the other attacks take it too)
    int combo_index() const { return combo_index_; }
    float combo_window() const { return combo_window_; }
    float attack_buffer() const { return attack_buffer_; }
    float attack_cd() const { return attack_cd_; }
    // Another attack holds every attack back for `seconds`.
    void set_attack_cd(float seconds) { attack_cd_ = seconds; }
    // The next hit can no longer chain (a buffered press stays, unused).
    void close_combo_window() { combo_window_ = 0.0f; }
    // No chain and no buffered press: an action took over.
    void break_combo() {
        combo_window_ = 0.0f;
        attack_buffer_ = 0.0f;
    }
    // Back to the first hit.
    void reset_combo() {
        combo_index_ = 0;
        break_combo();
    }
    // A press during the swing, kept for `seconds` to chain the next hit.
    void buffer_attack(float seconds) { attack_buffer_ = std::max(attack_buffer_, seconds); }
    // The buffered press becomes the next hit once the cooldown is over, while the window is open.
    void run_buffered_attack();

    // ---- lunge state
    glm::vec3 attack_drive_direction{0.0f};
    float attack_drive_speed = 0.0f;
    float attack_drive_duration = 0.0f;
    float attack_drive_time = 0.0f;

private:
    struct Strike {
        bool active = false;
        int serial = 0;
        int tier = 0;
        float elapsed = 0.0f;
        float earliest = 0.0f;
        float arc_time = 0.0f;
        float latest = 0.0f;
        glm::vec3 forward{0.0f, 0.0f, 1.0f};
        bool arc_spawned = false;
        platform::Ref<Fighter> victim;
        bool has_tip_sample = false;
        glm::vec3 tip_previous{0.0f};
    };
    void _spawn_arc(const glm::vec3& tip_motion);
    void _apply_combo_hit();

    Fighter& f_;
    Strike strike_;
    int combo_index_ = 0;
    float combo_window_ = 0.0f;
    float attack_buffer_ = 0.0f;
    float attack_cd_ = 0.0f;
};

}  // namespace vantrel
