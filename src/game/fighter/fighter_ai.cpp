// The AI's main step: perception, search, the objectives, height, the threat bookkeeping, punishing,
// evading, runes, the style's movement, ki charging and the duelist's strikes, in that order.
#include "game/fighter/fighter_ai.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "game/fighter/ai_styles.h"
#include "game/fighter/fighter.h"
#include "game/fighter/fighter_ai_math.h"
#include "platform/core/state_hash.h"
#include "game/fighter/fighter_locomotion.h"
#include "game/fighter/fighter_melee.h"
#include "game/fighter/fighter_damage.h"
#include "game/fighter/fighter_finishers.h"
#include "game/fighter/fighter_status.h"
#include "platform/core/scene_tree.h"

namespace vantrel {

namespace {

using namespace ai_math;

// One row of a style's rune choice; a zero bound is no bound.
struct RuneRow {
    AiStyle style;
    const char* rune;
    float ki;
    float dist_above;
    float dist_below;
    bool needs_allowed;
    bool low_hp_shield;  // hp at most 42 and no shield up
    float roll;
    float acc_lo, acc_hi;
    float special_timer;
    float decision_timer;
};
constexpr RuneRow RUNE_ROWS[] = {
    {AiStyle::RuneCaster, "slash", 100, 5.2f, 12.0f, true, false, 0.28f, 0.72f, 0.94f, 5.4f, 0.75f},
    {AiStyle::RuneCaster, "projectile", 45, 4.2f, 11.0f, true, false, 0.38f, 0.68f, 0.94f, 2.6f, 0.44f},
    {AiStyle::RuneCaster, "wave", 65, 3.5f, 8.8f, false, false, 0.27f, 0.68f, 0.92f, 4.0f, 0.58f},
    {AiStyle::RuneCaster, "bind", 60, 3.5f, 8.2f, false, false, 0.16f, 0.66f, 0.9f, 4.4f, 0.6f},
    {AiStyle::Counter, "circle", 50, 0.0f, 0.0f, false, true, 0.38f, 0.74f, 0.96f, 4.4f, 0.64f},
    {AiStyle::Counter, "bind", 60, 2.8f, 7.2f, false, false, 0.3f, 0.72f, 0.95f, 4.1f, 0.56f},
    {AiStyle::Counter, "projectile", 45, 4.0f, 9.0f, true, false, 0.15f, 0.64f, 0.86f, 3.2f, 0.52f},
    {AiStyle::Duelist, "lightning", 70, 2.5f, 5.8f, false, false, 0.24f, 0.7f, 0.94f, 3.8f, 0.54f},
    {AiStyle::Duelist, "wave", 65, 3.0f, 7.2f, false, false, 0.15f, 0.68f, 0.9f, 4.2f, 0.58f},
    {AiStyle::Duelist, "slash", 100, 5.0f, 10.5f, true, false, 0.08f, 0.66f, 0.86f, 5.8f, 0.78f},
};
constexpr float SHIELD_ROW_MAX_HP = 42.0f;  // an absolute value, not a share

// A style's numbers, one row per style in the enum's order. Every difference between the styles is
// one of these numbers or a row of RUNE_ROWS.
struct StyleRow {
    AiStyle style;
    float height_walk_factor;          // stage 12's walk round a rival above or below
    float punish_base;                 // stage 16, times skill
    bool shields_on_threat;            // stage 18
    float evade_chance;                // stage 19, before caution and skill
    float evade_dash_lo, evade_dash_hi;  // s: the dash pause after an evade
    // Stage 21: the orbiting styles' rows (unused by the duelist, whose rows are below): back off
    // nearer than `near`, close in beyond `far` (both times own reach when `by_own_reach`), else
    // circle, the side switching with sin(orbit_rate x the millisecond clock).
    float near, near_jitter, near_factor;
    float far, far_factor;
    bool by_own_reach;
    double orbit_rate;
    float orbit_factor;
    float charge_distance;  // m, stage 22
    float charge_goal;      // ki
    // s without a landed hit on either fighter after which the style's circling gives way to the
    // duelist's approach and strike: a rival never lets a duel go quiet for long.
    float patience;
};
constexpr std::array<StyleRow, AI_STYLE_COUNT> STYLE_ROWS{{
    {AiStyle::Duelist, 0.66f, 0.7f, false, 0.07f, 4.5f, 6.4f, 0, 0, 0, 0, 0, false, 0.0, 0, 10.2f, 54.0f, 3.0f},
    {AiStyle::RuneCaster, 0.54f, 0.4f, false, 0.15f, 4.5f, 6.4f, 4.3f, 0.34f, 0.64f, 8.4f, 0.54f, false, 0.0014, 0.48f,
     8.0f, 76.0f, 5.0f},
    {AiStyle::Counter, 0.54f, 0.85f, true, 0.26f, 3.8f, 5.8f, 2.45f, 0.0f, 0.5f, 4.6f, 0.47f, true, 0.0018, 0.4f, 8.8f,
     62.0f, 4.0f},
}};
static_assert(STYLE_ROWS[ai_style_index(AiStyle::Duelist)].style == AiStyle::Duelist &&
              STYLE_ROWS[ai_style_index(AiStyle::RuneCaster)].style == AiStyle::RuneCaster &&
              STYLE_ROWS[ai_style_index(AiStyle::Counter)].style == AiStyle::Counter);
constexpr const StyleRow& style_row(AiStyle s) { return STYLE_ROWS[ai_style_index(s)]; }

// The duelist's stage 21 rows.
constexpr float DUELIST_CIRCLE = 3.4f;  // x the rival's reach, while cautious
constexpr float DUELIST_CIRCLE_BACK = 0.45f;
constexpr float DUELIST_CIRCLE_FACTOR = 0.55f;
constexpr float DUELIST_APPROACH = 2.95f;  // x own reach
constexpr float DUELIST_APPROACH_FACTOR = 0.7f;

}  // namespace

FighterAi::FighterAi(Fighter& fighter) : f_(fighter) {}

double FighterAi::_rand() {
    if (random_source) return std::clamp(random_source(), 0.0, 0.999999);
    if (platform::SceneTree* t = f_.tree()) return t->rng().randf();
    return 0.5;
}

bool FighterAi::_roll_per_step(float p, float delta) {
    const float k = delta / NOMINAL_STEP;
    const float scaled = p >= 1.0f ? 1.0f : 1.0f - kept_after(1.0f - std::max(p, 0.0f), k);
    return _roll(scaled);
}

int FighterAi::phase() const {
    uint32_t h = 2166136261u;  // FNV-1a of the fighter's name
    for (const char c : f_.name()) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return static_cast<int>(h % 7u);
}

void FighterAi::count_down_timers(float dt) {
    const float ai_dt = dt * tempo;
    for (float* t : {&decision_timer, &dash_timer, &special_timer}) *t = std::max(0.0f, *t - ai_dt);
}

void FighterAi::hash_state(platform::StateHash& h) const {
    for (float v : {decision_timer, dash_timer, special_timer, strafe_timer, threat_age, punish_window}) h.add(v);
    h.add(stage);
}

void FighterAi::_move_along(const glm::vec3& d, float factor) {
    const glm::vec2 v = glm::vec2(d.x, d.z) * f_.move_speed * factor;
    f_._set_flat_velocity(v);
    commanded_velocity = v;
}

void FighterAi::_brake(float b, float delta) {
    const glm::vec2 v = f_._flat_velocity();
    const float amount = b * delta / NOMINAL_STEP;
    const glm::vec2 out(v.x > 0.0f ? std::max(0.0f, v.x - amount) : std::min(0.0f, v.x + amount),
                        v.y > 0.0f ? std::max(0.0f, v.y - amount) : std::min(0.0f, v.y + amount));
    f_._set_flat_velocity(out);
    commanded_velocity = out;
}

void FighterAi::_turn_toward(const glm::vec3& direction, float rate, float delta) {
    if (direction.x * direction.x + direction.z * direction.z < 1e-8f) return;
    const float want = std::atan2(direction.x, direction.z);
    const float have = f_.facing_yaw();
    const float diff = std::remainder(want - have, 2.0f * PI);
    const float fraction = 1.0f - kept_after(1.0f - std::clamp(rate, 0.0f, 1.0f), delta / NOMINAL_STEP);
    f_.set_facing_yaw(have + diff * fraction);
}

void FighterAi::_face(const glm::vec3& direction) {
    if (direction.x * direction.x + direction.z * direction.z < 1e-8f) return;
    f_.set_facing_yaw(std::atan2(direction.x, direction.z));
}

glm::vec3 FighterAi::_steered(const glm::vec3& d) {
    const glm::vec3 s = normalised(d + _ai_obstacle_steer(d));
    return s.x == 0.0f && s.z == 0.0f ? d : s;
}

std::string_view FighterAi::get_ai_style_display_name() const { return ai_style_entry(f_.ai_style).display_name; }

void FighterAi::set_ai_difficulty(int level) {
    Fighter& f = f_;
    if (!f.is_ai_driven()) return;
    const DifficultyRow& row = AI_DIFFICULTY[static_cast<size_t>(std::clamp(level, 0, 2))];
    tempo = row.tempo;
    skill = row.skill;
    reach = row.reach;
    f.damage_mult = row.power;
    const bool full = f.hp >= f.max_hp - 0.01f;
    f.max_hp = f._base_max_hp * row.hp;
    f.hp = full ? f.max_hp : std::min(f.hp, f.max_hp);
    f.status()._update_status_values();
}

void FighterAi::reset_transient() {
    last_known_position = glm::vec3(0.0f);
    hidden_timer = 0.0f;
    unstuck_time = 0.0f;
    refueling = false;
    turf_target = glm::vec3(0.0f);
    turf_timer = 0.0f;
}

void FighterAi::on_full_heal() {
    quiet_time = 0.0f;
    seen_health = -1.0f;
    decision_timer = _uniform(0.22f, 0.4f);
    dash_timer = 0.0f;
    special_timer = 0.0f;
}

void FighterAi::_enemy_tick(float delta) {
    Fighter& f = f_;
    if (idle) return;
    step_delta_ = delta;

    // 1. Sneaking is this step's wish.
    stage = 1;
    f.locomotion().set_sneaking(false);
    Fighter* rival = f.target.get();
    if (!rival || !rival->is_inside_tree()) return;

    // 2. The measures.
    stage = 2;
    const glm::vec3 me = f.global_position();
    const glm::vec3 them = rival->global_position();
    View v{};
    v.ai = this;
    const glm::vec3 offset = flat_of(them - me);
    v.dist = glm::length(offset);
    v.gap = them.y - me.y;
    v.flat = v.dist > 0.01f ? offset / v.dist : f.facing();
    v.side = side_of(v.flat);
    // The quiet clock: time since a hit last landed on either fighter (seen as a drop in their health).
    const float health = f.hp + rival->hp;
    quiet_time = seen_health >= 0.0f && health < seen_health - 0.01f ? 0.0f : quiet_time + delta;
    seen_health = health;
    const bool pressing = quiet_time >= style_row(f.ai_style).patience;

    // 3. The wish to dive.
    stage = 3;
    f.locomotion().set_sneaking(_ai_wants_dive(v.dist));

    // 4. Perception.
    stage = 4;
    const bool sneaking = rival->locomotion().sneaking;
    v.eye = _ai_sight_eye();
    v.aim = _ai_sight_aim(*rival);
    // A duel gone quiet for the style's patience gives the hider away: two fighters that both sneak
    // out of each other's sight, one on a roof, would otherwise search for each other's last places
    // for ever.
    const bool seen = pressing || !sneaking || v.dist < SEEN_NEAR || v.los();
    if (seen) {
        reveal_timer = REVEAL_TIME;
        last_known_position = them;
    }
    reveal_timer = std::max(0.0f, reveal_timer - delta);

    // 5. Gun mode is its own play; it lands with the gun.
    stage = 5;

    // 6. Search.
    stage = 6;
    if (seen || reveal_timer > 0.0f) {
        hidden_timer = 0.0f;
    } else {
        if (last_known_position == glm::vec3(0.0f)) last_known_position = them;
        hidden_timer += delta;
        if (hidden_timer >= SEARCH_AFTER) {
            f.locomotion()._set_charging(false);
            const glm::vec3 to = flat_of(last_known_position - me);
            const float d = glm::length(to);
            if (d > 1.8f) {
                glm::vec3 s = _steered(to / d);
                if (pressing) {
                    const glm::vec3 way = _ai_way_round_cover(last_known_position);
                    if (way != glm::vec3(0.0f)) s = _steered(way);
                }
                _move_along(s, 0.5f);
                _turn_toward(s, 0.1f, delta);
            } else if (pressing) {
                // A quiet duel does not wait on a cold trail: the AI makes for where the rival is now.
                last_known_position = them;
            } else {
                glm::vec3 around = side_of(to);
                if (glm::length(around) < 0.05f) around = f.global_transform().basis[0];
                _move_along(normalised(flat_of(around)) * strafe_sign, 0.3f);
                if (d > 0.05f) _turn_toward(to, 0.08f, delta);
            }
            return;
        }
    }

    // 7-8. The cannon and an armed skill are their own play; they land with the cannon and the runes.

    // 9. Progress, and the unstuck run.
    stage = 9;
    _ai_update_progress(delta);
    if (unstuck_time > 0.0f) {
        unstuck_time = std::max(0.0f, unstuck_time - delta);
        f.locomotion()._set_charging(false);
        _move_along(unstuck_dir, 0.7f);
        _turn_toward(unstuck_dir, 0.2f, delta);
        return;
    }
    // 10. The mode objectives.
    stage = 10;
    if (f.wells_mode && _ai_wells_objective(delta, v.dist)) return;
    if (f.turf_mode && _ai_turf_objective(delta, v.dist)) return;

    // 11. A rival far above.
    stage = 11;
    if (v.gap > HIGH_RIVAL_GAP) {
        _ai_hold_position(delta, v.flat, v.dist, v.los());
        return;
    }
    // 12. A rival above or below.
    stage = 12;
    if (std::abs(v.gap) > HEIGHT_GAP) {
        f.locomotion()._set_charging(false);
        if (!f.is_on_floor()) {
            if (f.melee().attack_cd() <= 0.0f && std::abs(v.gap) < AIR_SHOT_GAP && v.los()) f.finishers().do_air_shot();
            return;
        }
        if (v.gap > HEIGHT_GAP && v.gap < HIGH_RIVAL_GAP && v.dist > 1.25f && f.ink >= 20.0f &&
            decision_timer <= 0.0f && v.los()) {
            f.locomotion().do_jump();
            decision_timer = 0.72f;
            return;
        }
        glm::vec3 route = v.flat;
        if (v.dist < 2.55f || !v.los()) {
            const double secs = static_cast<double>(f._now_msec()) * 0.001;
            const float s = std::fmod(secs, 4.0) < 2.0 ? 1.0f : -1.0f;
            route = normalised(v.side * s * 0.92f - v.flat * 0.18f);
        }
        // A quiet duel across a height takes the way up the ramp or down off the roof.
        if (pressing) {
            const glm::vec3 way = _ai_way_round_cover(them);
            if (way != glm::vec3(0.0f)) route = way;
        }
        const glm::vec3 steered = _steered(route);
        _move_along(steered, style_row(f.ai_style).height_walk_factor);
        _turn_toward(route, 0.16f, delta);
        return;
    }
    _fight(delta, v, pressing);
}

void FighterAi::_fight(float delta, const View& v, bool pressing) {
    Fighter& f = f_;
    Fighter& rival = *f.target.get();
    const AiStyle style = f.ai_style;
    const StyleRow& numbers = style_row(style);
    const float own_reach = f.weapon_stat(&WeaponEntry::reach);
    const float rival_reach = rival.weapon_stat(&WeaponEntry::reach);

    // 13. Threat bookkeeping.
    stage = 13;
    const bool attacking = rival.melee().is_attack_threatening();
    if (attacking) {
        if (threat_age == 0.0f) {
            reaction_delay = _uniform(0.12f, 0.22f) / std::max(tempo, 0.01f);
            hp_at_threat = f.hp;
        }
        threat_age += delta;
    } else {
        if (prev_target_attacking && v.dist < 3.8f * rival_reach && f.hp >= hp_at_threat - 0.5f)
            punish_window = PUNISH_WINDOW;
        threat_age = 0.0f;
    }
    prev_target_attacking = attacking;
    punish_window = std::max(0.0f, punish_window - delta);
    const bool threat = attacking && threat_age >= reaction_delay;
    const bool cautious = f.hp < CAUTIOUS_HP * f.max_hp;

    // 14. A rival on the ground: keep a fair distance and gather ki.
    stage = 14;
    if (rival.damage().is_knocked_down()) {
        _turn_toward(v.flat, 0.15f, delta);
        if (v.dist < 3.2f * rival_reach) {
            f.locomotion()._set_charging(false);
            _move_along(-v.flat, 0.5f);
        } else if (v.dist > 4.8f * rival_reach) {
            f.locomotion()._set_charging(false);
            _move_along(v.flat, 0.5f);
        } else {
            _brake(1.2f, delta);
            if (f.ink < 90.0f && f.is_on_floor()) f.locomotion()._charge_ki(delta);
        }
        return;
    }
    // 15. Backing off a parrying rival lands with the parry.
    // 16. Punish a finished attack that missed.
    stage = 16;
    if (punish_window > 0.0f && v.dist <= 3.6f * own_reach && f.melee().attack_cd() <= 0.0f && std::abs(v.gap) <= LEVEL_GAP &&
        v.los()) {
        punish_window = 0.0f;
        if (_roll(std::min(1.0f, numbers.punish_base * skill))) {
            f.locomotion()._set_charging(false);
            _face(v.flat);
            f.melee().do_attack();
            decision_timer = std::max(0.08f, f.melee().attack_cd() + _uniform(0.05f, 0.15f));
            return;
        }
    }
    // 17. Strafing across an aiming rival lands with the aiming weapons.
    // 18. The counter fighter's shield against a recognised attack.
    stage = 18;
    if (numbers.shields_on_threat && threat && v.dist < 4.2f * rival_reach && f.ink >= 50.0f && f.shield_time <= 0.0f &&
        special_timer <= 0.0f && _roll_per_step(0.22f, delta)) {
        f.cast_symbol("circle", _uniform(0.72f, 0.94f));
        special_timer = 4.0f;
        decision_timer = 0.58f;
        return;
    }
    // 19. Evade a recognised attack.
    stage = 19;
    const float evade = std::min(0.75f, (numbers.evade_chance + (cautious ? 0.12f : 0.0f)) * skill);
    if (threat && v.dist < 3.9f * rival_reach && f.dash_cd <= 0.0f && dash_timer <= 0.0f &&
        _roll_per_step(evade, delta)) {
        const glm::vec3 back = -v.flat;
        const float sign = _roll(0.5f) ? 1.0f : -1.0f;
        _move_along(normalised(back + side_of(back) * 0.6f * sign), 1.0f);
        f.locomotion().do_dash();
        dash_timer = _uniform(numbers.evade_dash_lo, numbers.evade_dash_hi);
        decision_timer = 0.58f;
        return;
    }
    // 20. Runes.
    stage = 20;
    if (special_timer <= 0.0f && decision_timer <= 0.0f && _try_runes(delta, v)) return;

    // 21. The style's movement.
    stage = 21;
    glm::vec3 dir(0.0f);
    float factor = 0.0f;
    // A duel gone quiet for the style's patience (no hit landed on either fighter) ends the circling:
    // any style then approaches and strikes as the duelist does, until a hit lands.
    if (style == AiStyle::Duelist || pressing) {
        if (cautious && !pressing && v.dist < DUELIST_CIRCLE * rival_reach) {
            dir = normalised(v.side * strafe_sign - v.flat * DUELIST_CIRCLE_BACK);
            factor = DUELIST_CIRCLE_FACTOR;
        } else if (cautious && !pressing ? v.dist > DUELIST_CIRCLE * rival_reach
                                         : v.dist > DUELIST_APPROACH * own_reach || !v.los() ||
                                               (pressing && std::abs(v.gap) > LEVEL_GAP)) {
            // Unseen behind cover it keeps closing round it: standing there no strike can start,
            // and two duelists either side of a post would wait for ever. A quiet duel with cover
            // between them takes the way round it over the floor (out of an alley, round a long wall),
            // and one standing a little too high or low to strike (a ramp) the way to its level.
            dir = v.flat;
            factor = DUELIST_APPROACH_FACTOR;
            if (pressing && (!v.los() || std::abs(v.gap) > LEVEL_GAP)) {
                const glm::vec3 way = _ai_way_round_cover(rival.global_position());
                if (way != glm::vec3(0.0f)) dir = way;
            }
        }
    } else {
        const float scale = numbers.by_own_reach ? own_reach : 1.0f;
        if (v.dist < numbers.near * scale) {
            const float sign = numbers.near_jitter > 0.0f ? (_roll(0.5f) ? 1.0f : -1.0f) : 0.0f;
            dir = normalised(-v.flat + v.side * numbers.near_jitter * sign);
            factor = numbers.near_factor;
        } else if (v.dist > numbers.far * scale) {
            dir = v.flat;
            factor = numbers.far_factor;
        } else {
            const double msec = static_cast<double>(f._now_msec());
            dir = v.side * (std::sin(numbers.orbit_rate * msec) > 0.0 ? 1.0f : -1.0f);
            factor = numbers.orbit_factor;
        }
    }

    // 22. Ki charging at a distance. In wells mode charging gains nothing, so the AI does not stand for it.
    stage = 22;
    const float closing = glm::dot(glm::vec2(rival.velocity.x, rival.velocity.z), glm::vec2(-v.flat.x, -v.flat.z));
    if (!f.wells_mode && v.dist > numbers.charge_distance && f.ink < numbers.charge_goal && f.is_on_floor() &&
        decision_timer <= 0.0f && closing <= CLOSING_FAST_SPEED) {
        _brake(1.8f, delta);
        f.locomotion()._charge_ki(delta);
        if (f.ink >= numbers.charge_goal - 4.0f) decision_timer = 0.68f;
        return;
    }
    f.locomotion()._set_charging(false);

    // 23. Moving.
    stage = 23;
    if (factor > 0.0f) {
        _move_along(_steered(dir), factor);
        _turn_toward(v.flat, 0.15f, delta);
        if (style == AiStyle::Duelist && v.dist > 8.8f && f.dash_cd <= 0.0f && dash_timer <= 0.0f &&
            _roll_per_step(0.34f, delta)) {
            f.locomotion().do_dash();
            dash_timer = _uniform(3.8f, 5.4f);
        }
        return;
    }
    // 24. Standing and striking.
    stage = 24;
    _brake(0.95f, delta);
    _strike(v);
}

bool FighterAi::_try_runes(float delta, const View& v) {
    Fighter& f = f_;
    const AiStyle style = f.ai_style;
    for (const RuneRow& row : RUNE_ROWS) {
        if (row.style != style || f.ink < row.ki) continue;
        if (row.dist_above > 0.0f && !(v.dist > row.dist_above)) continue;
        if (row.dist_below > 0.0f && !(v.dist < row.dist_below)) continue;
        if (row.needs_allowed && !f.can_cast_rune(row.rune)) continue;
        if (row.low_hp_shield && (f.hp > SHIELD_ROW_MAX_HP || f.shield_time > 0.0f)) continue;
        if (!_roll_per_step(row.roll, delta)) continue;
        f.cast_symbol(row.rune, _uniform(row.acc_lo, row.acc_hi));
        special_timer = row.special_timer;
        decision_timer = row.decision_timer;
        return true;
    }
    return false;
}

void FighterAi::_strike(const View& v) {
    Fighter& f = f_;
    if (!(v.dist <= 3.15f * f.weapon_stat(&WeaponEntry::reach)) || std::abs(v.gap) > LEVEL_GAP ||
        f.melee().attack_cd() > 0.0f || decision_timer > 0.0f || !v.los())
        return;
    if (f.ink >= 20.0f && _roll(0.055f)) {
        f.finishers().do_heavy_attack();
        decision_timer = f.melee().attack_cd() + _uniform(0.18f, 0.34f);
        return;
    }
    f.melee().do_attack();
    if (f.melee().combo_index() < 2 && _roll(0.58f))
        decision_timer = std::max(0.08f, f.melee().attack_cd() + _uniform(0.05f, 0.18f));
    else
        decision_timer = f.melee().attack_cd() + _uniform(0.48f, 0.82f);
}

}  // namespace vantrel
