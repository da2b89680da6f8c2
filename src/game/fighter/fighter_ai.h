#pragma once
// The rival's AI: it takes the place of the player's input, not of the fighter. Every fixed step it sets
// the fighter's horizontal velocity and yaw and calls the same actions a player triggers, so every rule
// of those actions holds for it. `_enemy_tick` is a fixed priority list of stages; the styles differ
// only in the numbers of those stages. The steering, the unstuck run, holding position under a high
// rival and the mode objectives are its helpers (fighter_ai_steering.cpp).
//
// Per-step chances, turn rates and brakes are written for a 60 Hz step and scaled to the step's game
// time, so slow motion does not hand the AI more decisions per game second.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include <glm/glm.hpp>

#include "game/fighter/fighter_ai_route.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace platform {
class CollisionObject3D;
class CollisionShape3D;
class Shape3D;
class StateHash;
}  // namespace platform

namespace vantrel {

class Fighter;

class FighterAi {
public:
    struct DifficultyRow {
        float tempo;  // the AI timers' rate; divides the reaction delay
        float skill;  // multiplies the punish and evade chances
        float reach;  // the hit cone's range factor
        float power;  // outgoing damage factor
        float hp;     // of the base maximum hp
    };
    static constexpr std::array<DifficultyRow, 3> AI_DIFFICULTY{{
        {0.8f, 0.7f, 0.92f, 0.85f, 0.9f},
        {1.25f, 1.3f, 0.97f, 1.0f, 1.0f},
        {1.6f, 1.75f, 1.0f, 1.15f, 1.15f},
    }};
    static constexpr float NOMINAL_STEP = 1.0f / 60.0f;  // s: the step the per-step numbers are written for

    // ---- stage numbers
    static constexpr float SEEN_NEAR = 3.0f;             // m: a sneaking rival nearer than this is seen
    static constexpr float REVEAL_TIME = 1.6f;           // s an unseen rival stays remembered
    static constexpr float SEARCH_AFTER = 0.22f;         // s after the memory runs out
    static constexpr float HIGH_RIVAL_GAP = 5.8f;        // m
    static constexpr float HEIGHT_GAP = 1.45f;           // m
    static constexpr float AIR_SHOT_GAP = 5.4f;          // m
    static constexpr float LEVEL_GAP = 1.35f;            // m: at most this for a melee strike
    static constexpr float PUNISH_WINDOW = 0.45f;        // s
    static constexpr float CAUTIOUS_HP = 0.3f;           // of max hp
    static constexpr float CLOSING_FAST_SPEED = 2.2f;    // m/s toward the AI
    static constexpr float PROGRESS_INTERVAL = 0.6f;     // s
    static constexpr float STUCK_SPEED = 1.6f;           // m/s commanded
    static constexpr float STUCK_DISTANCE = 0.35f;       // m moved per interval
    static constexpr float UNSTUCK_TIME = 0.7f;          // s
    static constexpr int64_t STEER_HOLD_MSEC = 1200;

    explicit FighterAi(Fighter& fighter);

    // The main step: called by the fixed step instead of the player step while the AI can act.
    void _enemy_tick(float delta);
    // Applies a difficulty row (clamped to 0..2); only for a fighter the AI drives.
    void set_ai_difficulty(int level);
    // The style's display name ("DUELIST" for anything unknown).
    std::string_view get_ai_style_display_name() const;

    // ---- helpers of the main step
    bool _ai_has_line_of_sight_to_target() const;
    bool _ai_wants_dive(float dist_to_player) const;
    glm::vec3 _ai_obstacle_steer(const glm::vec3& direction);
    bool _ai_move_to(const glm::vec3& point, float stop_dist);
    void _ai_update_progress(float delta);
    void _ai_start_unstuck();
    void _ai_hold_position(float delta, const glm::vec3& flat_direction, float dist, bool has_line_of_sight);
    bool _ai_wells_objective(float delta, float dist_to_player);
    bool _ai_turf_objective(float delta, float dist_to_player);
    // The first step of the way to `goal` round whatever stands between, over the floor, ramps and
    // roofs (the zero vector without a way); the arena's grid is learnt on first use.
    glm::vec3 _ai_way_round_cover(const glm::vec3& goal);

    // A still rival: the step takes no decisions and leaves the velocity alone (checks that watch
    // something else, a tool that poses the fighters).
    bool idle = false;
    // The random source: uniform in [0, 1). Null uses the tree's generator; tests inject their own.
    std::function<double()> random_source;
    // A whole number of seconds 0..6, fixed for the fighter (from its name, so a rerun keeps it).
    int phase() const;

    // ---- timers (decision, dash and special count down at tempo on the fighter's step)
    float decision_timer = 0.0f;
    float dash_timer = 0.0f;
    float special_timer = 0.0f;
    float tempo = 1.25f;
    float skill = 1.3f;
    float reach = 0.97f;
    // ---- memory
    float threat_age = 0.0f;
    float reaction_delay = 0.16f;
    float hp_at_threat = 0.0f;
    bool prev_target_attacking = false;
    float punish_window = 0.0f;
    // s since a hit last landed on either fighter (counted every step with a rival; a full heal
    // restarts it), and the two fighters' health summed as last seen (-1: not yet).
    float quiet_time = 0.0f;
    float seen_health = -1.0f;
    float strafe_sign = 1.0f;
    float strafe_timer = 0.0f;
    float reveal_timer = 0.0f;
    float hidden_timer = 0.0f;
    glm::vec3 last_known_position{0.0f};
    // ---- steering and objectives
    float steer_side = 1.0f;
    int64_t steer_hold_until_msec = 0;
    glm::vec3 progress_pos{0.0f};
    float progress_timer = 0.0f;
    float unstuck_time = 0.0f;
    glm::vec3 unstuck_dir{0.0f};
    glm::vec3 turf_target{0.0f};
    float turf_timer = 0.0f;
    bool refueling = false;
    // The horizontal velocity the AI last set (x, z): what the progress check compares, since the slide
    // move leaves almost none of it when the fighter pushes head-on into a wall.
    glm::vec2 commanded_velocity{0.0f};
    int stage = 0;  // the last stage the step reached (what a tool or test reads to see why it acted)

    // The AI's pauses (decision, dash, special) run at its tempo on the fighter's scaled step.
    void count_down_timers(float dt);
    // Adds the AI's timers and last stage to a state hash.
    void hash_state(platform::StateHash& h) const;

    // The round's transient reset: what the AI remembers of the last life.
    void reset_transient();
    // A full heal's timers.
    void on_full_heal();

    // The box of the arena a yes-or-no ray met last: while it stands as it stood, a later ray of the
    // same kind that passes well inside it, from a start well outside it, is blocked without asking the
    // arena again (the arena's answer could only be the same). Anything else asks the arena.
    struct KnownBlocker {
        platform::Ref<const platform::CollisionShape3D> node;
        platform::Ref<const platform::CollisionObject3D> body;
        const platform::Shape3D* shape = nullptr;
        uint64_t version = 0;          // the shape node's transform version when it was learnt
        platform::Transform3D place;  // the box's centre and turn (no scale)
        glm::vec3 half{0.0f};
    };

    // ---- the stage vocabulary (public for the tests that check a rule on its own)
    double _rand();
    float _uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(_rand()); }
    // A chance written per 60 Hz step, scaled to this step's game time.
    bool _roll_per_step(float p, float delta);
    bool _roll(float p) { return _rand() < static_cast<double>(p); }
    void _move_along(const glm::vec3& d, float factor);
    void _brake(float b, float delta);
    void _turn_toward(const glm::vec3& direction, float rate, float delta);
    void _face(const glm::vec3& direction);
    glm::vec3 _steered(const glm::vec3& d);

private:
    struct View {
        float dist;
        float gap;
        glm::vec3 flat;  // toward the rival
        glm::vec3 side;
        // The line of sight from the eye to the rival's chest as they stood at the perception stage,
        // asked of the arena only when a stage reads it (most steps need no answer) and then kept.
        const FighterAi* ai;
        glm::vec3 eye;
        glm::vec3 aim;
        mutable int8_t sight = -1;  // -1 not asked yet, else 0 or 1
        bool los() const {
            if (sight < 0) sight = ai->_ai_sight_clear(eye, aim) ? 1 : 0;
            return sight != 0;
        }
    };
    // Nothing of the arena between the two points; the points the line of sight joins.
    bool _ai_sight_clear(const glm::vec3& eye, const glm::vec3& aim) const;
    glm::vec3 _ai_sight_eye() const;
    static glm::vec3 _ai_sight_aim(const Fighter& rival);
    // Stages 13 to 24: the fight itself, once the objectives and height have had their say.
    // `pressing`: the duel has gone quiet for the style's patience.
    void _fight(float delta, const View& v, bool pressing);
    bool _try_runes(float delta, const View& v);
    void _strike(const View& v);
    // Whether the arena blocks the way between two points, using and renewing `known`.
    bool _ai_way_blocked(KnownBlocker& known, const glm::vec3& from, const glm::vec3& to) const;
    Fighter& f_;
    float step_delta_ = NOMINAL_STEP;  // this step's length, for the helpers that are not handed it
    FloorRoute route_;
    mutable KnownBlocker sight_blocker_;  // of the line of sight
    KnownBlocker steer_blocker_;          // of the probe ahead
};

}  // namespace vantrel
