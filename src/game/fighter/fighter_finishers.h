#pragma once
// The attacks built on the light combo: the heavy slam (a leaping ink slam for 20 ki that throws the
// rival up), the air combo that juggles a launched rival, the plain air shot, the character's ki
// finisher (a multi-strike clip for 30 ki in place of the next combo hit) and nova's crescent
// follow-up. Every one is a timed action: state that the fighter's fixed step advances in the step's
// scaled time (update_timed_actions), giving up when the fighter's action serial changes, so the frame
// rate never decides when a strike lands.
#include <algorithm>
#include <array>
#include <string>

#include <glm/glm.hpp>


namespace vantrel {

class Fighter;

struct KiFinisherEntry {
    const char* character;
    const char* path;   // the source clip file
    float cut_start;    // s
    float cut_end;      // s
    float speed;        // playback speed
    std::array<float, 3> strikes;  // s of the segment at speed 1
    int strike_count;
    std::array<float, 3> damage;   // one per strike
    int damage_count;

    float length() const { return (cut_end - cut_start) / speed; }
    float strike_time(int i) const { return strikes[static_cast<size_t>(i)] / speed; }
    // The damage of a strike; a list shorter than the strikes repeats its last entry.
    float strike_damage(int i) const { return damage[static_cast<size_t>(std::min(i, damage_count - 1))]; }
};

class FighterFinishers {
public:
    static constexpr float KI_FINISHER_COST = 30.0f;
    static constexpr const char* KI_FINISHER_ANIM = "ki_finisher";
    // The first row is the fallback for a character without one.
    static constexpr std::array<KiFinisherEntry, 3> KI_FINISHERS{{
        {"nova", "assets/character/sword_v3/combo11.fbx", 0.62f, 2.25f, 1.2f, {0.48f, 1.18f, 0.0f}, 2,
         {16.0f, 24.0f, 0.0f}, 2},
        {"kid", "assets/character/sword_v3/combo8_stage2.fbx", 0.0f, 1.95f, 1.3f, {0.15f, 0.8f, 1.65f}, 3,
         {11.0f, 11.0f, 18.0f}, 3},
        {"ryker", "assets/character/sword_v3/combo6_stage4.fbx", 0.05f, 1.45f, 1.0f, {0.5f, 0.0f, 0.0f}, 1,
         {42.0f, 0.0f, 0.0f}, 1},
    }};
    static constexpr float HEAVY_COST = 20.0f;  // ki
    static constexpr const char* WINDUP_SOUND = "assets/audio/heavy_windup.wav";
    static constexpr const char* IMPACT_SOUND = "assets/audio/heavy_impact.wav";
    static constexpr float IMPACT_PUNCH = 0.3f;
    static constexpr float LANDING_WAIT = 0.3f;         // s of steps at most
    static constexpr float SPLASH_REACH = 4.55f;        // m
    static constexpr float SPLASH_FALLOFF = 6.2f;       // m
    static constexpr float SPLASH_MIN_SCALE = 0.66f;
    static constexpr float SPLASH_DAMAGE = 34.0f;
    static constexpr float AI_SPLASH_DAMAGE = 31.0f;
    static constexpr float SLAM_LAUNCH_TIME = 1.5f;     // s the rival stays launched
    static constexpr float JUGGLE_LAUNCH_TIME = 1.0f;   // s
    static constexpr float JUGGLE_REACH = 3.6f;         // m, flat
    static constexpr float JUGGLE_HEIGHT = 2.4f;        // m
    static constexpr float AIR_RISE_CAP = 0.8f;         // m/s for a slam begun in the air
    static constexpr float DIVE_SPEED = -16.8f;         // m/s

    explicit FighterFinishers(Fighter& fighter) : f_(fighter) {}

    // The character's row, nova's when it has none.
    static const KiFinisherEntry& finisher_for(const std::string& character);
    const KiFinisherEntry& _ki_finisher_data() const;

    void do_heavy_attack();
    void do_air_shot();
    bool is_launched() const;
    Fighter* _air_combo_target() const;
    void _air_combo_strike(Fighter& juggled);
    bool _ki_finisher_ready() const;
    bool _ki_finisher_combo_open() const;
    void _do_ki_finisher();
    void _nova_crescent(const glm::vec3& forward);
    // The slam's two instants without waits: the lead-in without the leap clip, and the impact once
    // landed (or once the landing wait is over); `start` is where the slam began.
    void _heavy_lead_in_classic(const glm::vec3& forward);
    void _heavy_impact(const glm::vec3& forward, const glm::vec3& start);

    // Once per fixed step, after the timers: each running sequence moves on by `delta` of scaled time
    // (a stopped clock still creeps the finisher's strikes on).
    void update_timed_actions(float delta);
    // This concern's timers for one step; on the floor the air combo starts again.
    void count_down_timers(float dt, bool on_floor);
    // A heavy press during a swing with the combo open queues the ki finisher for the swing's end.
    bool ki_finisher_queued() const { return ki_finisher_queued_; }
    void drop_queued_finisher() { ki_finisher_queued_ = false; }
    // At the end of the step: the queued finisher comes once the cooldown is over, if it still can.
    void run_queued_finisher();
    // Thrown up by a slam or a juggle: gravity eases and the air combo can follow for `seconds`.
    void launch(float seconds) { launched_time_ = seconds; }
    void end_launch() { launched_time_ = 0.0f; }
    float launched_time() const { return launched_time_; }
    int air_combo_count() const { return air_combo_count_; }
    // A reset or a respawn: no launch, no air combo, nothing queued.
    void reset_transient();
    bool heavy_running() const { return heavy_.active; }
    bool ki_finisher_running() const { return finisher_.active; }

    // The running sequences, for the state hash.
    struct TimedState {
        bool active;
        int stage;
        float elapsed;
    };
    std::array<TimedState, 4> timed_state() const {
        return {{{heavy_.active, heavy_.stage, heavy_.elapsed},
                 {air_shot_.active, 0, air_shot_.elapsed},
                 {finisher_.active, finisher_.strike, finisher_.elapsed},
                 {crescent_.active, 0, crescent_.elapsed}}};
    }

private:
    // The slam from the wind-up to the impact: the leap clip's hop, lunge, dive and arc, or the
    // classic lead-in's dive and arc, then the landing (or the landing wait's end) and the impact.
    struct Heavy {
        bool active = false;
        int serial = 0;
        bool leap = false;
        int stage = 0;
        float elapsed = 0.0f;  // s since the lead-in
        float waited = 0.0f;   // s of the landing wait
        glm::vec3 forward{0.0f};
        glm::vec3 start{0.0f};
    };
    struct Delayed {
        bool active = false;
        int serial = 0;
        float elapsed = 0.0f;
        glm::vec3 forward{0.0f};
    };
    struct Finisher {
        bool active = false;
        int serial = 0;
        int strike = 0;  // the next one
        float elapsed = 0.0f;
        const KiFinisherEntry* row = nullptr;
    };
    void _advance_heavy(float delta);
    void _advance_air_shot(float delta);
    void _advance_finisher(float delta);
    void _advance_crescent(float delta);
    void _heavy_landing(float delta);
    void _air_shot_hit();
    void _ki_finisher_strike(int i);
    void _heavy_swing_arc(const glm::vec3& forward);

    Fighter& f_;
    Heavy heavy_;
    Delayed air_shot_;
    Finisher finisher_;
    Delayed crescent_;
    float launched_time_ = 0.0f;
    int air_combo_count_ = 0;
    bool ki_finisher_queued_ = false;
};

}  // namespace vantrel
