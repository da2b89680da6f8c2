#pragma once
// The charged attack: holding the attack action past a short delay crouches the fighter into a guard
// that charges the brush; releasing it swings a great slash that throws an ink crescent along the
// floor. Also the hook through which every fighter attack damages a rival's well.
#include <memory>

#include <glm/glm.hpp>

#include "game/fighter/match_events.h"


namespace platform {
class Mesh;
class StandardMaterial3D;
}  // namespace platform

namespace vantrel {

class Fighter;

class FighterCharge {
public:
    static constexpr float CHARGE_HOLD_DELAY = 0.4f;  // s held before a charge begins
    static constexpr float CHARGE_FULL_TIME = 1.1f;   // s from the charge's start to a full charge
    static constexpr float MAX_LOCK_TO_BEGIN = 0.35f;  // s: the first combo swing must be nearly over
    static constexpr float CHARGE_LOCK = 99.0f;        // s, held for as long as the charge
    static constexpr float CHARGE_BRAKE = 0.3f;        // of the horizontal velocity, every step
    static constexpr float RELEASE_LUNGE_DELAY = 0.16f;     // s
    static constexpr float RELEASE_CRESCENT_DELAY = 0.1f;   // s after the lunge
    static constexpr const char* KI_CHARGE_SOUND = "assets/audio/ki_charge.wav";
    static constexpr const char* CHARGE_FULL_SOUND = "assets/audio/charge_full.wav";
    static constexpr const char* WINDUP_SOUND = "assets/audio/heavy_windup.wav";
    static constexpr const char* CRESCENT_SOUND = "assets/audio/crescent_release.wav";

    explicit FighterCharge(Fighter& fighter) : f_(fighter) {}

    // Once per fixed step at the end of the player step.
    void _update_charged_attack(float delta);
    void _begin_attack_charge();
    void _update_charge_fx(float delta);
    void _end_charge_visuals();
    // Also on a hit taken, death, a reset and when control is switched off.
    void _cancel_attack_charge();
    void _release_charged_attack();
    // Throws a crescent. A replay (use_origin) flies from the given origin and announces nothing.
    void _run_ink_crescent(const glm::vec3& forward, float level, const glm::vec3& origin_override = glm::vec3(0.0f),
                           bool use_origin = false, float damage_scale = 1.0f);
    // Wells mode only, never on a remote copy.
    void _hit_enemy_well(const glm::vec3& point, float radius, float damage);

    // Whether the charge is allowed this step (control, no stun or knockdown, on the floor).
    bool charge_allowed() const;

    // Once per fixed step, after the timers: the released slash's lunge and crescent come on.
    void update_release(float delta);
    bool release_running() const { return release_.active; }
    float release_elapsed() const { return release_.elapsed; }

    // ---- state
    float attack_hold_time = 0.0f;
    bool charging_attack = false;
    float charge_level = 0.0f;
    bool charge_full_flashed = false;
    InkBandId charge_ring = 0;  // the ring drawn while charging (0: none)
    float charge_mote_timer = 0.0f;

private:
    // A released slash: the lunge RELEASE_LUNGE_DELAY after the release, the crescent
    // RELEASE_CRESCENT_DELAY after the lunge (elapsed counts from the last of them).
    struct Release {
        bool active = false;
        int serial = 0;
        float elapsed = 0.0f;
        bool lunged = false;
        glm::vec3 forward{0.0f};
        float level = 0.0f;
    };
    void _spawn_mote();

    Fighter& f_;
    Release release_;
    std::shared_ptr<platform::StandardMaterial3D> mote_material_;
};

}  // namespace vantrel
