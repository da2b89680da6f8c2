#pragma once
// What the fixed step decided that presentation shows: effects, one-shot sounds, camera punches and
// the hit effects, recorded as typed events while the step runs and read after it (by the effects,
// the audio and the camera in a game on screen; by nothing in a world that draws nothing). Each kind
// is one struct; MatchEvent is the variant over them and MATCH_EVENT_KIND_NAMES the one table of their
// names, in the variant's order. The queue keeps its storage from step to step: a steady step
// allocates nothing.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/ref.h"

namespace platform {
class Node3D;
}

namespace vantrel {

class Fighter;
class VantrelCameraRig;

// An ink band chosen by the step: the id a later dissolve names. 0 names none.
using InkBandId = uint32_t;

// One drop a swing throws: it rises from start to apex, falls to end, and `time` seconds after the
// throw the step paints a mark of `radius` on the floor under end (step_ink.h).
struct AttackDropPath {
    glm::vec3 start{0.0f};
    glm::vec3 apex{0.0f};
    glm::vec3 end{0.0f};
    float time = 0.0f;    // s of game time
    float radius = 0.0f;  // m
};
inline constexpr int KI_JUMP_STROKES = 7;
inline constexpr int MAX_SWING_DROPS = 2;

// ---- movement and ki
struct KiJumpBurstEvent {
    glm::vec3 position{0.0f};
    glm::vec4 color{1.0f};
    // The directions (radians about the vertical) of the floor strokes the step painted; the air
    // streaks follow them.
    std::array<float, KI_JUMP_STROKES> stroke_angles{};
};
struct KiLandingBurstEvent {
    glm::vec3 position{0.0f};
    glm::vec4 color{1.0f};
    float impact_speed = 0.0f;  // m/s
};
struct KiHoverWispEvent {
    glm::vec3 position{0.0f};
    glm::vec4 color{1.0f};
};
struct DashSpeedLinesEvent {
    glm::vec3 position{0.0f};
    glm::vec3 direction{0.0f};
    glm::vec4 color{1.0f};
};
struct KiThresholdEvent {
    glm::vec3 origin{0.0f};
    glm::vec4 color{1.0f};
    const char* text = "";  // one of the game's own labels (a literal)
};
struct ChargePulseEvent {
    glm::vec3 position{0.0f};
    glm::vec4 color{1.0f};
};

// ---- combat
struct SwingArcEvent {
    glm::vec3 origin{0.0f};
    glm::vec3 forward{0.0f};
    glm::vec4 color{1.0f};
    bool heavy = false;
    int combo_tier = 0;
    // The drops the step threw (it paints where they land); the effect draws their flight.
    std::array<AttackDropPath, MAX_SWING_DROPS> drops{};
    int drop_count = 0;
};
struct FinisherWindupEvent {
    glm::vec3 origin{0.0f};
    glm::vec3 forward{0.0f};
    glm::vec4 color{1.0f};
};
struct MangaImpactBurstEvent {
    glm::vec3 origin{0.0f};
    glm::vec4 color{1.0f};
};
struct ShieldBlockEvent {
    glm::vec3 position{0.0f};
    glm::vec4 color{1.0f};
};
struct WallImpactEvent {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec4 color{1.0f};
};
struct ProjectileImpactEvent {
    glm::vec3 position{0.0f};
    glm::vec4 color{1.0f};
    bool cannon = false;
};
struct HeavyWindupEvent {
    glm::vec3 origin{0.0f};
    glm::vec4 color{1.0f};
};
struct HeavyDescentEvent {
    glm::vec3 origin{0.0f};
    glm::vec3 forward{0.0f};
    glm::vec4 color{1.0f};
};
struct HeavyAoeSplashEvent {
    glm::vec3 origin{0.0f};
    glm::vec4 color{1.0f};
    float radius = 0.0f;
};
// A landed hit's card, cut mark, droplets, camera punch, strong-hit extras, vibration and sounds.
struct HitEffectsEvent {
    glm::vec3 position{0.0f};
    glm::vec4 color{1.0f};
    double strength = 0.0;
    bool replayed = false;  // the online guest's replay of a host hit
};
// A knock-out's impact frame, zoom and shake (its slow motion is the match's, at once).
struct KoMomentEvent {
    glm::vec3 position{0.0f};
    bool replayed = false;
};

// ---- ink bands: drawn along points (kept in the queue, see MatchEvents::points), dissolved by id
struct InkBandEvent {
    InkBandId id = 0;
    uint32_t first_point = 0;
    uint32_t point_count = 0;
    glm::vec4 color{1.0f};
    float width = 0.2f;
    float hold = 0.0f;      // s before it dissolves
    float dissolve = 0.2f;  // s
    platform::Ref<platform::Node3D> follow;
    int drops = 0;
    float inner = 0.22f;
};
struct InkBandDissolveEvent {
    InkBandId id = 0;
};

// ---- sound and camera
struct FighterSoundEvent {
    enum class Voice : uint8_t { OneShot, KiJump };  // a free one-shot voice, or the fighter's jump player
    platform::Ref<Fighter> fighter;
    const char* path = "";  // one of the fighter's sound files (a literal)
    float volume_db = -6.0f;
    float pitch = 1.0f;
    float max_distance = 30.0f;
    Voice voice = Voice::OneShot;
};
struct CameraPunchEvent {
    platform::Ref<VantrelCameraRig> rig;
    float amount = 0.0f;
};

using MatchEvent =
    std::variant<KiJumpBurstEvent, KiLandingBurstEvent, KiHoverWispEvent, DashSpeedLinesEvent, KiThresholdEvent,
                 ChargePulseEvent, SwingArcEvent, FinisherWindupEvent, MangaImpactBurstEvent, ShieldBlockEvent,
                 WallImpactEvent, ProjectileImpactEvent, HeavyWindupEvent, HeavyDescentEvent, HeavyAoeSplashEvent,
                 HitEffectsEvent, KoMomentEvent, InkBandEvent, InkBandDissolveEvent, FighterSoundEvent, CameraPunchEvent>;

inline constexpr std::array<std::string_view, std::variant_size_v<MatchEvent>> MATCH_EVENT_KIND_NAMES{
    "ki_jump_burst",    "ki_landing_burst", "ki_hover_wisp",     "dash_speed_lines", "ki_threshold",
    "charge_pulse",     "swing_arc",        "finisher_windup",   "manga_impact_burst", "shield_block",
    "wall_impact",      "projectile_impact", "heavy_windup",     "heavy_descent",    "heavy_aoe_splash",
    "hit_effects",      "ko_moment",        "ink_band",         "ink_band_dissolve", "fighter_sound",    "camera_punch"};

inline std::string_view match_event_kind_name(const MatchEvent& e) { return MATCH_EVENT_KIND_NAMES[e.index()]; }

// Points on a horizontal circle at angles start + 2 pi turns i / steps (steps + 1 of them) and, for
// each, the vector from it to the centre.
struct RingPath {
    std::vector<glm::vec3> points;
    std::vector<glm::vec3> hints;
};
RingPath ring_points(const glm::vec3& centre, float radius, float turns = 0.92f, float start_angle = 0.0f,
                     int steps = 40);

class MatchEvents {
public:
    MatchEvents();

    template <class E>
    void push(E&& event) {
        const size_t kind = events_.emplace_back(std::forward<E>(event)).index();
        ++recorded_;
        ++recorded_by_kind_[kind];
        digest_ = (digest_ ^ (kind + 1)) * 0x100000001b3ULL;
    }
    // An ink band along points bulging toward hints (one per point); returns its id. Fewer than two
    // points draw nothing and give 0.
    InkBandId push_band(std::span<const glm::vec3> points, std::span<const glm::vec3> hints, InkBandEvent band);
    // An ink band along a horizontal ring (see ring_points).
    InkBandId push_ring_band(const glm::vec3& centre, float radius, float turns, float start_angle, int steps,
                             InkBandEvent band);

    std::span<const MatchEvent> pending() const { return events_; }
    std::span<const glm::vec3> points(const InkBandEvent& band) const {
        return std::span<const glm::vec3>(points_).subspan(band.first_point, band.point_count);
    }
    std::span<const glm::vec3> hints(const InkBandEvent& band) const {
        return std::span<const glm::vec3>(hints_).subspan(band.first_point, band.point_count);
    }
    // Hands each pending event to `read` once, in order (also those pushed while reading), then forgets
    // them.
    template <class F>
    void consume(F&& read) {
        for (size_t i = 0; i < events_.size(); ++i) {
            const MatchEvent e = events_[i];
            read(e);
            ++read_;
        }
        clear();
    }
    // Forgets what nobody read (a world that draws nothing); the storage stays.
    void clear() {
        events_.clear();
        points_.clear();
        hints_.clear();
    }
    // Every event recorded so far, read or not; those of one kind; those read; and a digest of the
    // kinds in the order recorded (what tests compare between runs).
    uint64_t recorded() const { return recorded_; }
    uint64_t recorded(size_t kind) const { return recorded_by_kind_[kind]; }
    uint64_t read() const { return read_; }
    uint64_t digest() const { return digest_; }

private:
    std::vector<MatchEvent> events_;
    std::vector<glm::vec3> points_;
    std::vector<glm::vec3> hints_;
    InkBandId next_band_ = 0;
    uint64_t recorded_ = 0;
    uint64_t read_ = 0;
    std::array<uint64_t, std::variant_size_v<MatchEvent>> recorded_by_kind_{};
    uint64_t digest_ = 0xcbf29ce484222325ULL;
};

}  // namespace vantrel
