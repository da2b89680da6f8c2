/*
 * Turns a long press of the attack action into a charge, and letting go of it into a lunge
 * followed by an ink crescent. _update_charged_attack runs once per step and alone decides whether
 * the hold goes on, begins a charge, releases it or drops it. A release throws nothing itself: it
 * fills release_, and update_release plays that out over later steps until it calls
 * _run_ink_crescent. _cancel_attack_charge is the other way out, also called from the damage code,
 * so it has to work when no charge is running.
 */
#include "game/fighter/fighter_charge.h"

#include <algorithm>
#include <cmath>

#include "game/fighter/ink_crescent_carrier.h"
#include "game/fighter/fighter.h"
#include "game/fighter/fighter_world.h"
#include "game/fighter/fighter_input.h"
#include "game/fighter/fighter_presentation.h"
#include "game/fighter/fighter_animation.h"
#include "game/fighter/fighter_melee.h"
#include "game/fighter/fighter_damage.h"
#include "game/fighter/fighter_brush.h"
#include "platform/core/scene_tree.h"
#include "platform/core/tween.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/visual_instance.h"

namespace vantrel {

namespace {

constexpr float RING_RADIUS = 1.05f;  // m
constexpr float RING_TURNS = 0.95f;
constexpr int RING_STEPS = 40;
constexpr float RING_HEIGHT = 0.05f;  // m above the feet
constexpr float MOTE_FLIGHT = 0.22f;  // s

float lerp(float a, float b, float t) { return a + (b - a) * t; }

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// One sphere for every mote of every fighter.
std::shared_ptr<platform::Mesh> mote_mesh() {
    // Built at the first call; the static then holds a reference until the program ends, so motes
    // coming and going never rebuild it.
    static std::shared_ptr<platform::Mesh> mesh = Fighter::_unit_sphere(2.0f, 6, 3);
    return mesh;
}

}  // namespace

// Asked at every step and not just at the start: leaving the floor or being stunned in the middle
// of a charge ends it.
bool FighterCharge::charge_allowed() const {
    const Fighter& f = f_;
    return f.input_enabled && f.stun_time <= 0.0f && !f.damage().is_knocked_down() && f.is_on_floor();
}

// ---------------------------------------------------------------- holding and charging

void FighterCharge::_update_charged_attack(float delta) {
    Fighter& f = f_;
    const bool held = f.input()._action_pressed(Action::Attack);
    const bool allowed = charge_allowed();
    if (held && allowed) {
        // The hold is timed from the press, whether or not the charge has been able to begin.
        attack_hold_time += delta;
        // The press that began the hold threw the first combo hit: the charge waits for its swing.
        if (!charging_attack && attack_hold_time >= CHARGE_HOLD_DELAY &&
            f.animation().anim_lock() <= MAX_LOCK_TO_BEGIN)
            _begin_attack_charge();
        // Not an else: a charge begun just above gets its real level in the same step.
        if (charging_attack) {
            // The level follows the hold time, not the moment the charge began. If the swing's
            // lock delays the start until 0.95 s, the charge opens at (0.95 - 0.4) / 1.1 = 0.5;
            // from 1.5 s on it stays at 1.
            charge_level = std::clamp((attack_hold_time - CHARGE_HOLD_DELAY) / CHARGE_FULL_TIME, 0.0f, 1.0f);
            _update_charge_fx(delta);
            f._set_flat_velocity(f._flat_velocity() * CHARGE_BRAKE);
        }
        return;
    }
    // Reached when the button is up or charging is not allowed. Only a button let go while
    // charging is still allowed throws the slash; a stun with the button down loses the charge.
    if (charging_attack) {
        if (!held && allowed)
            _release_charged_attack();
        else
            _cancel_attack_charge();
    }
    // Also cleared at each step spent held but not allowed, so after a stun the 0.4 s delay starts
    // again from zero.
    attack_hold_time = 0.0f;
}

void FighterCharge::_begin_attack_charge() {
    Fighter& f = f_;
    charging_attack = true;
    charge_level = 0.0f;
    charge_full_flashed = false;
    f.melee().break_combo();
    // Far longer than the other locks set here, which is how _cancel_attack_charge tells it from
    // them.
    f.animation().hold_lock(CHARGE_LOCK);
    f.animation()._play_animation("block", 0.12f, 0.7f, true);
    f.presentation()._play_sfx(KI_CHARGE_SOUND, -8.0f, 1.25f, 30.0f);
    FighterWorld* w = f._world();
    // Without a world there is no ring to draw, but the charge itself carries on.
    if (!w) return;
    const float start = f.tree() ? static_cast<float>(f.tree()->cosmetic_rng().randf_range(0.0, 6.283185307179586)) : 0.0f;
    InkBandEvent band;
    band.color = f.ink_color;
    band.width = 0.3f;
    band.hold = 30.0f;
    band.dissolve = 0.25f;
    band.follow = &f;
    band.drops = 0;
    band.inner = 0.3f;
    // The id is kept so that _end_charge_visuals can dissolve this very band.
    charge_ring = w->events().push_ring_band(f.global_position() + glm::vec3(0, RING_HEIGHT, 0), RING_RADIUS,
                                             RING_TURNS, start, RING_STEPS, std::move(band));
}

void FighterCharge::_update_charge_fx(float delta) {
    Fighter& f = f_;
    charge_mote_timer -= delta;
    if (charge_mote_timer <= 0.0f && f.brush().tip()) {
        // From 0.1 s between motes at level 0 to 0.04 s at full, so 0.07 s halfway. The timer is
        // set, not added to, so a long step still spawns one mote at most.
        charge_mote_timer = lerp(0.1f, 0.04f, charge_level);
        _spawn_mote();
    }
    // The flag lets the flash and sound through once per charge; _begin_attack_charge clears it.
    if (charge_level >= 1.0f && !charge_full_flashed) {
        charge_full_flashed = true;
        f._record(ShieldBlockEvent{f.global_position() + glm::vec3(0, 1.0f, 0), f.ink_color});
        f.presentation()._play_sfx(CHARGE_FULL_SOUND, -5.0f, 1.0f, 30.0f);
    }
}

// A mote of ink streams from around the fighter into the brush tip and is gone.
void FighterCharge::_spawn_mote() {
    Fighter& f = f_;
    platform::Node* parent = f.parent();
    const platform::Node3D* tip = f.brush().tip();
    if (!parent || !tip || !f.tree()) return;
    platform::Random& rng = f.tree()->cosmetic_rng();
    if (!mote_material_) {
        mote_material_ = std::make_shared<platform::StandardMaterial3D>();
        mote_material_->shading_mode = platform::ShadingMode::Unshaded;
    }
    // The material is made once, but its colour is written for each mote, so a changed ink colour
    // is picked up by the next one.
    mote_material_->albedo_color = f.ink_color;
    glm::vec3 dir(static_cast<float>(rng.randf_range(-1.0, 1.0)), static_cast<float>(rng.randf_range(-0.3, 0.9)),
                  static_cast<float>(rng.randf_range(-1.0, 1.0)));
    // Three draws near zero have no usable direction, so such a mote comes from straight above.
    dir = glm::length(dir) < 1e-4f ? glm::vec3(0, 1, 0) : glm::normalize(dir);
    // Read once: the mote flies to where the tip was at its birth and does not chase a moving
    // brush.
    const glm::vec3 to = tip->global_position();
    const glm::vec3 from = to + dir * static_cast<float>(rng.randf_range(0.9, 1.6));
    auto* mote = parent->make_child<platform::MeshInstance3D>(mote_mesh(), mote_material_, "ChargeMote");
    mote->cast_shadow = false;
    mote->set_scale(glm::vec3(static_cast<float>(rng.randf_range(0.03, 0.06))));
    mote->set_global_position(from);
    mote->reset_physics_interpolation();
    auto tween = mote->create_tween();
    // The callbacks hold a checked reference instead of a bare pointer, as the mote may be freed
    // before its flight ends.
    platform::Ref<platform::MeshInstance3D> held = mote;
    tween->tween_method<glm::vec3>(
             [held](glm::vec3 p) {
                 if (auto* m = held.get()) m->set_global_position(p);
             },
             from, to, MOTE_FLIGHT)
        .set_trans(platform::Trans::Quad)
        .set_ease(platform::Ease::In);
    tween->tween_callback([held] {
        if (auto* m = held.get()) m->queue_free();
    });
}

// ---------------------------------------------------------------- ending and releasing

void FighterCharge::_end_charge_visuals() {
    // Zeroing the id makes a second call do nothing, so release and cancel can both come here.
    if (charge_ring) f_._record(InkBandDissolveEvent{charge_ring});
    charge_ring = 0;
}

// Leaves release_ alone: a slash already let go is ended by its action serial in update_release.
void FighterCharge::_cancel_attack_charge() {
    charging_attack = false;
    attack_hold_time = 0.0f;
    charge_level = 0.0f;
    if (f_.animation().anim_lock() > 5.0f) f_.animation().release_lock();  // the charge's own lock, not another action's
    _end_charge_visuals();
}

void FighterCharge::_release_charged_attack() {
    Fighter& f = f_;
    // Saved first, because the member is cleared before the sound and the release need it.
    const float level = charge_level;
    charging_attack = false;
    attack_hold_time = 0.0f;
    charge_level = 0.0f;
    _end_charge_visuals();
    f.melee().set_attack_cd(0.9f);
    f.melee().close_combo_window();
    f.animation().hold_lock(0.85f);
    f.melee()._soft_face_attack_target();
    // Read after the turn towards the target, then kept: lunge and crescent share this direction
    // even if the fighter turns meanwhile.
    const glm::vec3 forward = f.facing();
    f.animation()._play_animation("great_slash", 0.05f, 2.2f, true);
    f.presentation().start_brush_swing(0.7f, 1.0f, true);
    f.presentation()._play_sfx(WINDUP_SOUND, -5.0f, lerp(1.1f, 0.9f, level), 36.0f);
    release_ = Release{true, f.action_serial(), 0.0f, false, forward, level};
}

// The great slash's lunge, then its crescent, on the fixed step.
void FighterCharge::update_release(float delta) {
    if (!release_.active) return;
    if (f_._action_cancelled(release_.serial)) {
        release_.active = false;
        return;
    }
    constexpr float EPSILON = 1e-4f;  // sums of float steps fall a hair short
    release_.elapsed += delta;
    if (!release_.lunged) {
        // With steps of 0.02 s the lunge comes on the eighth step (0.16 s) and the crescent five
        // steps later (0.1 s). Without EPSILON a sum just under the delay would cost one more
        // step.
        if (release_.elapsed + EPSILON < RELEASE_LUNGE_DELAY) return;
        release_.lunged = true;
        release_.elapsed = 0.0f;
        f_.melee()._start_attack_drive(release_.forward, 9.0f, 0.16f);
        return;
    }
    if (release_.elapsed + EPSILON < RELEASE_CRESCENT_DELAY) return;
    // Cleared before the throw, so one release gives one crescent.
    release_.active = false;
    _run_ink_crescent(release_.forward, release_.level);
}

// ---------------------------------------------------------------- the crescent

void FighterCharge::_run_ink_crescent(const glm::vec3& forward_in, float level, const glm::vec3& origin_override,
                                      bool use_origin, float damage_scale) {
    Fighter& f = f_;
    // A replayed level arrives from the network: the sizes are only defined for 0..1.
    level = std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 0.5f;
    if (!std::isfinite(damage_scale)) return;
    // Only the horizontal part counts. A broken vector becomes zero and, like a nearly vertical
    // one, falls back to the fighter's facing.
    glm::vec3 forward = finite(forward_in) ? glm::vec3(forward_in.x, 0.0f, forward_in.z) : glm::vec3(0.0f);
    forward = glm::length(forward) < 0.01f ? f.facing() : glm::normalize(forward);
    if (use_origin && !finite(origin_override)) return;
    const glm::vec3 base = use_origin ? origin_override : f.global_position();
    // Sent with the cleaned direction and level and the real starting point, and before the parent
    // check. A replay must not send it, or it would announce itself again.
    if (!use_origin) {
        platform::Value ev = platform::Value::object();
        ev["kind"] = "crescent";
        ev["forward"] = platform::value::from_vec(forward);
        ev["level"] = level;
        ev["origin"] = platform::value::from_vec(base);
        f._emit_visual_event(ev);
    }
    platform::Node* parent = f.parent();
    if (!parent) return;
    FighterWorld* w = f._world();
    auto* carrier = parent->make_child<InkCrescentCarrier>();
    carrier->launch(f, base, forward, level, damage_scale, w ? w->match_generation() : 0);
    // A replay on the guest plays only the sounds the host relays.
    if (!use_origin) f.presentation()._play_sfx(CRESCENT_SOUND, -3.0f, lerp(1.15f, 0.92f, level), 40.0f);
}

// ---------------------------------------------------------------- wells

void FighterCharge::_hit_enemy_well(const glm::vec3& point, float radius, float damage) {
    Fighter& f = f_;
    // Copies leave the wells alone, just as take_damage leaves hit points to the host.
    if (!f.wells_mode || f.net_predicted || f.net_puppet) return;
    if (FighterWorld* w = f._world()) w->hit_wells(f, point, radius, damage);
}

}  // namespace vantrel
