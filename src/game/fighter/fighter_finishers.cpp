/*
 * Runs a fighter's special attacks: the heavy slam, the air shot and its juggle, the ki finisher
 * and a delayed ink crescent. A start call pays the cost, sets cooldown and animation, and fills a
 * small record (heavy_, air_shot_, finisher_ or crescent_); update_timed_actions then advances the
 * active records each step until their strike instants. Each record keeps the action serial from
 * its start and drops out once _action_cancelled reports that serial as cancelled. The juggle
 * strike is the exception and hits within the call itself. Slam and juggle meet through the
 * rival's own launch timer: a landed slam starts it, and do_air_shot reads it to choose between a
 * juggle strike and a plain shot.
 */
#include "game/fighter/fighter_finishers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_world.h"
#include "game/fighter/fighter_locomotion.h"
#include "game/fighter/fighter_presentation.h"
#include "game/fighter/fighter_animation.h"
#include "game/fighter/fighter_melee.h"
#include "game/fighter/fighter_damage.h"
#include "game/fighter/fighter_charge.h"
#include "game/fighter/fighter_paint.h"
#include "game/fighter/fighter_brush.h"
#include "game/fighter/step_ink.h"
#include "game/shell/camera_rig.h"
#include "game/world/collision_layers.h"
#include "platform/core/maths.h"
#include "platform/core/scene_tree.h"
#include "platform/physics/physics_world.h"

namespace vantrel {

using platform::flat;

namespace {

constexpr float MIN_FINISHER_STEP = 0.0001f;  // s: a stopped clock still creeps the strikes on
constexpr const char* COMBO_SOUNDS[3] = {"assets/audio/combo_1.wav", "assets/audio/combo_2.wav",
                                         "assets/audio/combo_3.wav"};

// The slam's instants, in s of scaled time after its lead-in.
constexpr float LEAP_HOP_AT = 0.25f;
// Counted from the same zero as the hop, because Heavy::elapsed is not reset between stages; the
// gap from hop to dive is 0.30 s, not 0.55 s.
constexpr float LEAP_DIVE_AT = 0.55f;
constexpr float LEAP_ARC_AT = 0.63f;
constexpr float CLASSIC_DIVE_AT = 0.11f;
constexpr float CLASSIC_ARC_AT = 0.18f;
// 0.21 s at speed 1.35 is 0.2835 s of clip time, which passes in about 0.177 s at speed 1.6. A
// change of the play speed in do_air_shot needs the same change here.
constexpr float AIR_SHOT_STRIKE_AT = 0.21f * 1.35f / 1.6f;  // the combo clip's strike moment at speed 1.6
constexpr float NOVA_CRESCENT_AT = 0.14f;
// Sums of float steps fall a hair short of the instant they reach.
constexpr float TIME_EPSILON = 1e-4f;

// The slack only lets an instant come early by a tenth of a millisecond, far less than a step, so
// it cannot pull a strike forward visibly.
bool reached(float elapsed, float at) { return elapsed + TIME_EPSILON >= at; }

// A sound's pitch jitter: what only sounds different draws from the cosmetic numbers.
float random_range(const Fighter& f, double lo, double hi) {
    // Outside a scene tree there is no generator, so the middle of the range is used: 0.96 to 1.02
    // gives 0.99.
    return f.tree() ? static_cast<float>(f.tree()->cosmetic_rng().randf_range(lo, hi))
                    : static_cast<float>((lo + hi) * 0.5);
}

// The flat direction from `from` to `to`, or `fallback` when they are closer than `min_length`.
glm::vec3 flat_direction(const glm::vec3& from, const glm::vec3& to, const glm::vec3& fallback, float min_length) {
    const glm::vec3 d = flat(to - from);
    const float len = glm::length(d);
    // The length test comes before the division, so two fighters on the same spot give the
    // fallback and not a NaN direction.
    return len <= min_length ? fallback : d / len;
}

}  // namespace

// ---------------------------------------------------------------- the finisher table

const KiFinisherEntry& FighterFinishers::finisher_for(const std::string& character) {
    // The result refers to the table row itself, not to a copy; _do_ki_finisher keeps its address
    // while the strikes run.
    for (const KiFinisherEntry& e : KI_FINISHERS)
        if (character == e.character) return e;
    // A character with no row of its own gets the first one, so callers always have a row, and the
    // table must not be empty.
    return KI_FINISHERS[0];
}

const KiFinisherEntry& FighterFinishers::_ki_finisher_data() const {
    return finisher_for(f_.character_id);
}

// Cost, footing and clip are all checked here because _do_ki_finisher checks none of them; each
// path into it has to pass this test first.
bool FighterFinishers::_ki_finisher_ready() const {
    return f_.ink >= KI_FINISHER_COST && f_.is_on_floor() && f_.animation()._has_clip(KI_FINISHER_ANIM);
}

// The attack cooldown is deliberately absent from these conditions: do_heavy_attack looks at it
// afterwards to decide between starting the finisher and queueing it.
bool FighterFinishers::_ki_finisher_combo_open() const {
    const Fighter& f = f_;
    return f.melee().combo_window() > 0.0f && f.melee().combo_index() < 2 && f.animation().anim_lock() < 9.0f && _ki_finisher_ready();
}

// Touching the floor ends the juggle count, so the next strike in the air starts again at the
// first tier. The launch timer stops at zero and runs down whether or not the fighter is on the
// floor.
void FighterFinishers::count_down_timers(float dt, bool on_floor) {
    launched_time_ = std::max(0.0f, launched_time_ - dt);
    if (on_floor) air_combo_count_ = 0;
}

// Clears the launch, the juggle count and the queued press only. Timed actions already under way
// are left to their own cancel checks.
void FighterFinishers::reset_transient() {
    launched_time_ = 0.0f;
    air_combo_count_ = 0;
    ki_finisher_queued_ = false;
}

// A press made during the cooldown waits here until the cooldown is over. The flag is cleared
// before the conditions are tested, so a press that can no longer be honoured is dropped and not
// tried again later.
void FighterFinishers::run_queued_finisher() {
    if (!ki_finisher_queued_ || f_.melee().attack_cd() > 0.0f) return;
    ki_finisher_queued_ = false;
    if (f_.can_act() && _ki_finisher_ready()) _do_ki_finisher();
}

// Both halves are needed: a fighter who lands early is out of the juggle at once, and one who
// stays up longer leaves it when the timer ends.
bool FighterFinishers::is_launched() const {
    return launched_time_ > 0.0f && !f_.is_on_floor();
}

// ---------------------------------------------------------------- shared pieces

void FighterFinishers::_heavy_swing_arc(const glm::vec3& forward) {
    // With a level unit forward this points about 49 degrees below the horizon, as 0.76 down
    // against 0.66 ahead.
    f_.paint()._spawn_swing_arc(true, 2, glm::normalize(forward * 0.66f + glm::vec3(0, -0.76f, 0)));
}

// ---------------------------------------------------------------- the heavy slam

void FighterFinishers::do_heavy_attack() {
    Fighter& f = f_;
    // An open combo window turns the heavy press into the ki finisher, now or queued. It returns
    // either way, so one press never pays for a slam as well.
    if (_ki_finisher_combo_open()) {
        if (f.melee().attack_cd() > 0.0f)
            ki_finisher_queued_ = true;
        else
            _do_ki_finisher();
        return;
    }
    if (f.melee().attack_cd() > 0.0f || f.ink < HEAVY_COST) return;
    f.consume_ki(HEAVY_COST);
    const int serial = f.action_serial();
    f.melee().set_attack_cd(0.84f);
    f.melee().break_combo();
    f.locomotion().stop_sprint_and_sneak(0.34f);
    f.mobile_sneak = false;
    // The turn towards the target has to come before facing is read, since this forward steers the
    // lunges, the arc and the impact for the whole slam.
    f.melee()._soft_face_attack_target();
    const glm::vec3 forward = f.facing();
    const bool leap = f.animation()._has_clip("jump_attack");
    // A fresh record drops the stage and clocks of an earlier slam; the start position is taken
    // before any lunge because _heavy_impact judges "behind" from it.
    heavy_ = Heavy{};
    heavy_.active = true;
    heavy_.serial = serial;
    heavy_.leap = leap;
    heavy_.forward = forward;
    heavy_.start = f.global_position();
    if (leap) {
        // The leap takes longer than the classic slam, so it replaces the 0.84 s cooldown set
        // above.
        f.melee().set_attack_cd(1.0f);
        FighterPresentation& look = f.presentation();
        f.animation().hold_lock(0.92f);
        f.animation()._play_animation("jump_attack", 0.06f, 1.6f, true);
        look.start_brush_swing(0.9f, 1.0f, true);
        f.presentation()._play_sfx(WINDUP_SOUND, -5.0f, 1.0f, 36.0f);
        f._record(HeavyWindupEvent{f.global_position() + glm::vec3(0, 0.88f, 0) + forward * 0.42f, f.ink_color});
    } else {
        _heavy_lead_in_classic(forward);
    }
}


// The four records are independent and each has its own active flag, so more than one may advance
// in the same step.
void FighterFinishers::update_timed_actions(float delta) {
    if (heavy_.active) _advance_heavy(delta);
    if (air_shot_.active) _advance_air_shot(delta);
    if (finisher_.active) _advance_finisher(delta);
    if (crescent_.active) _advance_crescent(delta);
}

void FighterFinishers::_advance_heavy(float delta) {
    Fighter& f = f_;
    Heavy& h = heavy_;
    if (f._action_cancelled(h.serial)) {
        h.active = false;
        return;
    }
    // From stage 3 on, elapsed stands still and the separate waited clock runs, because landing
    // depends on the floor and not on a fixed instant.
    if (h.stage == 3) {
        _heavy_landing(delta);
        return;
    }
    h.elapsed += delta;
    // Stage 0: the hop (leap) or the dive (classic); 1: the descent (leap only); 2: the arc.
    if (h.stage == 0 && reached(h.elapsed, h.leap ? LEAP_HOP_AT : CLASSIC_DIVE_AT)) {
        if (h.leap) {
            // Only a slam begun on the floor gets the hop; one in the air keeps its vertical speed
            // and just gains the forward drive.
            if (f.is_on_floor()) f.velocity.y = 4.4f;
            f.melee()._start_attack_drive(h.forward, 4.2f, 0.42f);
        } else {
            f.velocity.y = DIVE_SPEED;
            f.melee()._start_attack_drive(h.forward, 16.2f, 0.18f);
            f._record(HeavyDescentEvent{f.global_position() + glm::vec3(0, 1.15f, 0), h.forward, f.ink_color});
        }
        // The classic slam has no separate descent and skips stage 1. Returning after a stage
        // allows one per step, so a long step of 0.7 s still plays hop, descent and arc in order
        // over three steps.
        h.stage = h.leap ? 1 : 2;
        return;
    }
    if (h.stage == 1 && reached(h.elapsed, LEAP_DIVE_AT)) {
        f._record(HeavyDescentEvent{f.global_position() + glm::vec3(0, 1.15f, 0), h.forward, f.ink_color});
        h.stage = 2;
        return;
    }
    if (h.stage == 2 && reached(h.elapsed, h.leap ? LEAP_ARC_AT : CLASSIC_ARC_AT)) {
        _heavy_swing_arc(h.forward);
        // The wells are struck before the landing.
        f.charge()._hit_enemy_well(f.global_position() + h.forward * 1.4f, 3.0f, SPLASH_DAMAGE);
        // The stage and the wait are set before the floor check, so a fighter still in the air
        // continues in _heavy_landing on the next step.
        h.stage = 3;
        h.waited = 0.0f;
        // Already down: the impact at once.
        if (f.is_on_floor()) _heavy_landing(-1.0f);
    }
}

// The landing wait: the impact once the fighter is down, or after LANDING_WAIT of steps at most.
// A negative delta is the first look, the step the arc was drawn.
void FighterFinishers::_heavy_landing(float delta) {
    Fighter& f = f_;
    Heavy& h = heavy_;
    if (delta >= 0.0f) h.waited += delta;
    // Without the time limit a fighter who never touches the floor would hold the slam open; with
    // it the impact comes in mid-air instead.
    if (!f.is_on_floor() && h.waited + TIME_EPSILON < LANDING_WAIT) return;
    h.active = false;
    // Both arguments are passed by reference into heavy_, so nothing called during the impact may
    // overwrite that record before it returns.
    _heavy_impact(h.forward, h.start);
}

// Without the leap clip: a short hop (or, in the air, a rise cut to a float) and a lunge, before the
// dive that follows.
void FighterFinishers::_heavy_lead_in_classic(const glm::vec3& forward) {
    Fighter& f = f_;
    FighterPresentation& look = f.presentation();
    f.animation().hold_lock(0.74f);
    f.animation()._play_animation("combo_3", 0.045f, 1.2f, true);
    look.start_brush_swing(0.72f, 1.0f, true);
    f.presentation()._play_sfx(WINDUP_SOUND, -5.0f, 1.0f, 36.0f);
    f._record(HeavyWindupEvent{f.global_position() + glm::vec3(0, 0.88f, 0) + forward * 0.42f, f.ink_color});
    if (f.is_on_floor())
        f.velocity.y = 2.7f;
    else
        f.velocity.y = std::min(f.velocity.y, AIR_RISE_CAP);
    // This first lunge lasts 0.14 s, while _advance_heavy starts the dive's own drive at 0.11 s.
    f.melee()._start_attack_drive(forward, 14.8f, 0.14f);
}

// Settles the slam at the point where the ink lands. Splash, sound and floor paint happen even
// with no rival in reach; damage, stun and launch need a hit that landed.
void FighterFinishers::_heavy_impact(const glm::vec3& forward, const glm::vec3& start) {
    Fighter& f = f_;
    const glm::vec3 impact =
        f.paint()._resolve_heavy_impact_point(f.global_position() + forward * 1.25f + glm::vec3(0, 0.34f, 0));
    record_painted(f, HeavyAoeSplashEvent{impact, f.ink_color, 3.0f});
    f.presentation()._play_sfx(IMPACT_SOUND, -2.5f, random_range(f, 0.96, 1.02), 42.0f);
    if (f.camera_rig) f._record(CameraPunchEvent{f.camera_rig, IMPACT_PUNCH});

    Fighter* rival = f.target.get();
    if (rival && rival->is_inside_tree()) {
        const glm::vec3 offset = flat(rival->global_position() - impact);
        const float d = glm::length(offset);
        const glm::vec3 dir = d < 0.01f ? forward : offset / d;
        // "Behind" is judged from where the slam began, not from the impact point: the slam's lunges
        // carry the fighter and the impact point past a rival standing in melee range, which must
        // still be struck.
        const glm::vec3 from_me = flat(rival->global_position() - start);
        const float me_d = glm::length(from_me);
        // The limit of -0.08 is about 95 degrees from forward, so a rival exactly beside the
        // starting point still counts as ahead. Standing on the starting point counts too, as no
        // direction can be formed there.
        const bool ahead = me_d <= 0.01f || glm::dot(forward, from_me / me_d) >= -0.08f;
        if (d <= SPLASH_REACH && ahead && f.melee()._has_line_to(rival)) {
            // Falls off linearly with distance from the impact and never drops below
            // SPLASH_MIN_SCALE. It weakens damage and lift alike: at 0.5 the lift is 5.25 instead
            // of 10.5, while the sideways push stays at 2.2.
            const float scale = std::clamp(1.0f - d / SPLASH_FALLOFF, SPLASH_MIN_SCALE, 1.0f);
            const float damage = (f.is_ai_driven() ? AI_SPLASH_DAMAGE : SPLASH_DAMAGE) * scale;
            // After the hit the rival is reached only through this reference and tested again, so
            // stun and launch never rest on the raw pointer from before the damage.
            const platform::Ref<Fighter> held = rival;
            if (rival->damage().take_damage(damage, dir * 2.2f + glm::vec3(0, 10.5f * scale, 0))) {
                if (Fighter* v = held.get()) {
                    v->apply_stun(0.85f);
                    // The launch is set on the victim's own finishers, which is where
                    // _air_combo_target looks for it. This is what opens the juggle.
                    v->finishers().launch(SLAM_LAUNCH_TIME);
                    f.hit_landed.emit(v->global_position() + glm::vec3(0, 0.86f, 0), f.ink_color, 0.22);
                    f.paint()._paint_floor(v->global_position(), 0.9f);
                }
            }
        }
    }
    f.paint()._paint_floor(impact, 0.96f);
    f.paint()._paint_attack_surface(1.48f);
}

// ---------------------------------------------------------------- air shot and juggle

void FighterFinishers::do_air_shot() {
    Fighter& f = f_;
    if (f.melee().attack_cd() > 0.0f || f.is_on_floor()) return;
    // A launched rival in reach takes priority, and the juggle strike sets its own shorter
    // cooldown of 0.3 s in place of 0.44 s.
    if (Fighter* juggled = _air_combo_target()) {
        _air_combo_strike(*juggled);
        return;
    }
    f.melee().set_attack_cd(0.44f);
    const int serial = f.action_serial();
    FighterPresentation& look = f.presentation();
    f.animation().extend_lock(0.4f);
    f.animation()._play_animation("combo_1", 0.04f, 1.6f, true);
    look.start_brush_swing(0.4f, 1.0f, false);
    look.play_whoosh(1.08f);
    // The direction stays zero because _air_shot_hit reads the facing when the strike comes, so
    // the fighter can still turn during the swing.
    air_shot_ = Delayed{true, serial, 0.0f, glm::vec3(0.0f)};
}

void FighterFinishers::_advance_air_shot(float delta) {
    if (f_._action_cancelled(air_shot_.serial)) {
        air_shot_.active = false;
        return;
    }
    air_shot_.elapsed += delta;
    if (!reached(air_shot_.elapsed, AIR_SHOT_STRIKE_AT)) return;
    air_shot_.active = false;
    _air_shot_hit();
}

void FighterFinishers::_air_shot_hit() {
    Fighter& f = f_;
    const glm::vec3 forward = f.facing();
    f.paint()._spawn_swing_arc(false, 0);
    f.charge()._hit_enemy_well(f.global_position() + forward * 1.6f, 1.6f, 14.0f);
    if (Fighter* rival = f.melee()._resolve_brush_hit_target(3.15f, 1.25f)) {
        // The push follows the line between the two fighters, not the facing, so a rival caught at
        // the edge of the swing is driven straight away from the attacker.
        const glm::vec3 dir = flat_direction(f.global_position(), rival->global_position(), forward, 0.01f);
        const platform::Ref<Fighter> held = rival;
        if (rival->damage().take_damage(14.0f, dir * 3.4f)) {
            if (Fighter* v = held.get()) {
                f.hit_landed.emit(v->global_position() + glm::vec3(0, 0.8f, 0), f.ink_color, 0.07);
                f.paint()._paint_floor(v->global_position(), 0.36f);
            }
        }
    }
}

Fighter* FighterFinishers::_air_combo_target() const {
    Fighter* rival = f_.target.get();
    if (!rival || !rival->is_inside_tree() || !rival->finishers().is_launched()) return nullptr;
    const glm::vec3 d = rival->global_position() - f_.global_position();
    // Horizontal and vertical distance have separate limits, which makes the reach an upright
    // cylinder around the attacker and not a sphere.
    if (glm::length(flat(d)) > JUGGLE_REACH || std::abs(d.y) > JUGGLE_HEIGHT) return nullptr;
    return rival;
}

void FighterFinishers::_air_combo_strike(Fighter& juggled) {
    Fighter& f = f_;
    f.melee().set_attack_cd(0.3f);
    // Counts strikes thrown, not strikes landed, so a blocked or failed one still moves the juggle
    // on.
    ++air_combo_count_;
    const int count = air_combo_count_;
    const bool finisher = count >= 3;
    // Counts 1, 2 and 3 give tiers 0, 1 and 2. A third strike with no line to the rival returns
    // before the count is reset, so the count can reach 4; the clamp keeps the clip and sound
    // lookups in range.
    const int tier = std::clamp(count - 1, 0, 2);

    const glm::vec3 offset = flat(juggled.global_position() - f.global_position());
    const float dist = glm::length(offset);
    const glm::vec3 dir = dist < 0.05f ? f.facing() : offset / dist;
    f.set_facing_yaw(std::atan2(dir.x, dir.z));
    // Replaces the whole velocity: 1.5 m apart gives 6 m/s towards the rival, and from 2 m on the
    // speed stays at 8. The upward part keeps the attacker in the air, where the count is not
    // reset.
    f.velocity = dir * std::min(dist * 4.0f, 8.0f) + glm::vec3(0, finisher ? 1.5f : 3.4f, 0);

    FighterPresentation& look = f.presentation();
    // The strike comes at once: the clip starts 0.12 s of its own time before its strike moment.
    const FighterMelee::ComboClip& row = FighterMelee::COMBO_CLIPS[static_cast<size_t>(tier)];
    f.animation()._play_animation(row.clip, 0.04f, 1.6f, true);
    // strike_time is in seconds at the row's own speed, so multiplying by anim_speed turns it into
    // clip time. The lower limit stops a clip with a very early strike from seeking before its
    // start.
    f.animation()._seek_playing(row.clip, std::max(0.0, static_cast<double>(row.strike_time * row.anim_speed) - 0.12));
    f.animation().extend_lock(0.26f);
    look.start_brush_swing(0.26f, count % 2 == 1 ? 1.0f : -1.0f, finisher);
    f.paint()._spawn_swing_arc(finisher, tier);
    f.presentation()._play_sfx(COMBO_SOUNDS[tier], -3.0f, random_range(f, 1.05, 1.15), 32.0f);

    // By now the cooldown, the movement and the swing are already spent; a wall in between only
    // takes away the hit.
    if (!f.melee()._has_line_to(&juggled)) return;
    const platform::Ref<Fighter> held = &juggled;
    if (finisher) {
        // Reset before the damage is tried, so a finisher that does not land still ends the
        // series.
        air_combo_count_ = 0;
        // The sideways 7.6 lies above KNOCKDOWN_THRESHOLD and the vertical part drives the rival
        // down, in contrast to the lifting strikes below.
        if (!juggled.damage().take_damage(18.0f, dir * 7.6f + glm::vec3(0, -9.0f, 0))) return;
        Fighter* v = held.get();
        if (!v) return;
        v->finishers().end_launch();
        record_painted(f, HeavyAoeSplashEvent{v->global_position(), f.ink_color, 1.4f});
    } else {
        // The first strike deals 12 and the second 14. The lift of 5.2 and the renewed launch
        // timer keep the rival open for the next one.
        if (!juggled.damage().take_damage(10.0f + 2.0f * static_cast<float>(count), dir * 1.4f + glm::vec3(0, 5.2f, 0)))
            return;
        Fighter* v = held.get();
        if (!v) return;
        v->apply_stun(0.5f);
        v->finishers().launch(JUGGLE_LAUNCH_TIME);
    }
    f.gain_ki(5.0f);
    if (Fighter* v = held.get())
        f.hit_landed.emit(v->global_position() + glm::vec3(0, 0.8f, 0), f.ink_color, finisher ? 0.14 : 0.1);
}

// ---------------------------------------------------------------- the ki finisher

void FighterFinishers::_do_ki_finisher() {
    // Pays the cost and sets the finisher up; the strikes come later from _advance_finisher.
    // Callers must have checked _ki_finisher_ready.
    Fighter& f = f_;
    const KiFinisherEntry& row = _ki_finisher_data();
    const float length = row.length();
    f.consume_ki(KI_FINISHER_COST);
    const int serial = f.action_serial();
    f.melee().reset_combo();
    ki_finisher_queued_ = false;
    FighterPresentation& look = f.presentation();
    // Lock and cooldown both last the row's full length, so they end together with the finisher.
    f.animation().hold_lock(length);
    f.melee().set_attack_cd(length);
    f.locomotion().stop_sneaking();
    f.melee()._soft_face_attack_target();
    const glm::vec3 forward = f.facing();

    f.animation()._play_animation(KI_FINISHER_ANIM, 0.05f, row.speed, true);
    f.presentation()._play_sfx(WINDUP_SOUND, -5.0f, 1.0f, 34.0f);
    {
        const platform::Node3D* tip = f.brush().tip();
        f._record(FinisherWindupEvent{
            tip ? tip->global_position() : f.global_position() + glm::vec3(0, 1.0f, 0), forward, f.ink_color});
        f._record(KiThresholdEvent{f.global_position() + glm::vec3(0, 2.1f, 0), f.ink_color, "FINISHER!"});
    }
    look.start_brush_swing(length, 1.0f, true);

    if (Fighter* rival = f.target.get(); rival && rival->is_inside_tree()) {
        const glm::vec3 d = flat(rival->global_position() - f.global_position());
        const float dist = glm::length(d);
        // The speed is chosen to stop 1.7 m short after 0.24 s: from 4 m away, 2.3 / 0.24 gives
        // about 9.6. The limits take over below roughly 3.1 m and above 6.0 m. Outside 2.2 to 6.5
        // m there is no lunge.
        if (dist >= 2.2f && dist <= 6.5f)
            f.melee()._start_attack_drive(d, std::clamp((dist - 1.7f) / 0.24f, 6.0f, 18.0f), 0.24f);
    }

    // Describes the swing with the same clip, speed, lock and strike times that are used here, so
    // a change to either side has to be made in both.
    platform::Value ev = platform::Value::object();
    ev["kind"] = "attack";
    ev["combo"] = 2;
    ev["anim"] = KI_FINISHER_ANIM;
    ev["anim_speed"] = row.speed;
    ev["anim_lock"] = length;
    ev["swing_direction"] = 1;
    ev["heavy"] = true;
    platform::Value strikes = platform::Value::array();
    for (int i = 0; i < row.strike_count; ++i)
        strikes.push_back(row.strike_time(i));
    ev["strikes"] = std::move(strikes);
    f._emit_visual_event(ev);

    finisher_ = Finisher{};
    finisher_.active = true;
    finisher_.serial = serial;
    finisher_.row = &row;
}

// The strikes are timed on the fixed step, so the frame rate never decides which of them land.
void FighterFinishers::_advance_finisher(float delta) {
    Fighter& f = f_;
    Finisher& k = finisher_;
    // A parry stuns the attacker: the finisher ends there.
    if (f._action_cancelled(k.serial) || f.damage().is_knocked_down() || f.stun_time > 0.0f || !k.row) {
        k.active = false;
        return;
    }
    k.elapsed += std::max(delta, MIN_FINISHER_STEP);
    // One strike at most per step: after a long step the overdue strikes follow one by one on the
    // next steps and none is skipped.
    if (!reached(k.elapsed, k.row->strike_time(k.strike))) return;
    const int i = k.strike++;
    // k.strike already points at the next strike here. With three strikes, the lunge after the
    // first is 5.5 and the one after the second, leading into the last, is 7.5.
    const bool last = k.strike >= k.row->strike_count;
    // Cleared before the strike runs, while the row pointer stays set because _ki_finisher_strike
    // still reads it.
    if (last) k.active = false;
    _ki_finisher_strike(i);
    // The lunge into the next strike starts as this one lands.
    if (!last)
        f.melee()._start_attack_drive(f.facing(), k.strike == k.row->strike_count - 1 ? 7.5f : 5.5f, 0.14f);
}

void FighterFinishers::_ki_finisher_strike(int i) {
    Fighter& f = f_;
    const KiFinisherEntry* row = finisher_.row;
    const bool last = i == row->strike_count - 1;
    {
        const glm::vec3 forward = f.facing();
        FighterWorld* w = f._world();
        const platform::Node3D* tip = f.brush().tip();
        f.paint()._spawn_swing_arc(true, 2);
        if (tip) f._record(MangaImpactBurstEvent{tip->global_position(), f.ink_color});
        f.presentation()._play_sfx(COMBO_SOUNDS[last ? 2 : 1], last ? -5.0f : -7.0f, random_range(f, 0.95, 1.05), 34.0f);
        const float damage = row->strike_damage(i);
        if (Fighter* rival = f.melee()._resolve_brush_hit_target(3.6f, 1.7f)) {
            const glm::vec3 dir = flat_direction(f.global_position(), rival->global_position(), forward, 0.01f);
            const platform::Ref<Fighter> held = rival;
            // The last strike pushes with 8.0, above KNOCKDOWN_THRESHOLD; the earlier ones use
            // 2.6, which keeps the rival near enough for the strikes to come.
            if (rival->damage().take_damage(damage, dir * (last ? 8.0f : 2.6f))) {
                if (Fighter* v = held.get()) {
                    v->apply_stun(last ? 0.2f : 0.12f);
                    f.hit_landed.emit(v->global_position() + glm::vec3(0, 0.75f, 0), f.ink_color, last ? 0.16 : 0.11);
                    f.paint()._paint_floor(v->global_position(), 0.6f);
                }
            }
        }
        // Wells take the same damage as a rival would, whether or not a rival was hit.
        f.charge()._hit_enemy_well(f.global_position() + forward * 1.6f + glm::vec3(0, 0.9f, 0), 1.9f, damage);
        if (last) {
            if ((w = f._world())) w->paint_floor_cluster(f.global_position() + forward * 1.6f, f.ink_color, 1.2f, 6);
            if (f.camera_rig) f._record(CameraPunchEvent{f.camera_rig, IMPACT_PUNCH});
        } else {
            f.paint()._paint_attack_surface(0.7f);
        }
    }
}

// ---------------------------------------------------------------- nova's follow-up

void FighterFinishers::_nova_crescent(const glm::vec3& forward) {
    // The direction is fixed now, so turning during the delay does not bend the crescent. A second
    // call before it fires replaces the waiting one.
    crescent_ = Delayed{true, f_.action_serial(), 0.0f, forward};
}

void FighterFinishers::_advance_crescent(float delta) {
    // Unlike the slam and the air shot, the waiting crescent is also dropped explicitly when its
    // owner is knocked down.
    if (f_._action_cancelled(crescent_.serial) || f_.damage().is_knocked_down()) {
        crescent_.active = false;
        return;
    }
    crescent_.elapsed += delta;
    if (!reached(crescent_.elapsed, NOVA_CRESCENT_AT)) return;
    crescent_.active = false;
    f_.charge()._run_ink_crescent(crescent_.forward, 0.1f, glm::vec3(0.0f), false, 0.5f);
}

}  // namespace vantrel
