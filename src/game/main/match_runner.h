#pragma once
// The headless match runner: whole AI-against-AI matches on the null renderer and null audio, through
// Main's real round flow, as fast as the machine steps them. The player-side fighter is put on
// autopilot, so it runs the same AI step against its rival that the rival runs against it. The tree's
// clock and random numbers come from the seed, so the same seed gives the same match.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/fighter/ai_styles.h"
#include "game/rules/game_mode.h"
#include "platform/core/value.h"

namespace platform {
class SceneTree;
}

namespace vantrel {

class Main;

struct MatchRunOptions {
    GameMode mode = GameMode::Duel;
    uint64_t seed = 1;
    int difficulty = 1;  // 0..2, both fighters
    std::array<AiStyle, 2> styles{AiStyle::Duelist, AiStyle::Duelist};  // player side, rival side
    double max_match_seconds = 600.0;  // of game time: a match still running then ends with no winner
    double in_reach = 4.0;             // m: a rival this near is in reach for the idle watch
    // Fixed steps per frame (1 as the game runs at 60 frames a second; more skips per-frame work such
    // as the interface between steps, for speed).
    int steps_per_frame = 1;
    // On: the poses, the interface, the view and the effects' drawing run as in a game on screen.
    // Off (the fast way): none of them, since nothing is seen; the match played is the same.
    bool presented = false;
    // s of real time a frame, as a game on screen at that rate would take them (0: steps_per_frame
    // whole steps a frame).
    double frame_seconds = 0.0;
    std::string theme = "day";  // "night" gives the night arena
    int quality = -1;           // graphics level 0..2 (negative: the default)
    // Called once the game is built, before the match starts (a test's change to the scene).
    std::function<void(platform::SceneTree&, Main&)> prepare;
    // When set, gets Main::state_hash() after every fixed step.
    std::vector<uint64_t>* step_hashes = nullptr;
    // When set, gets the digest of the events recorded so far (their kinds, in order) after every step.
    std::vector<uint64_t>* step_events = nullptr;
};

struct MatchReport {
    std::string mode;
    uint64_t seed = 0;
    int difficulty = 1;
    std::array<AiStyle, 2> styles{AiStyle::Duelist, AiStyle::Duelist};
    std::string winner;  // "player", "rival" or "none"
    std::array<int, 2> scores{0, 0};
    int rounds = 0;
    double match_time = 0.0;  // s of game time the match clock counted
    std::array<int, 2> hits_landed{0, 0};
    std::array<int, 2> kos{0, 0};  // knock-outs each side dealt
    int64_t marks_painted = 0;
    int64_t steps = 0;
    double wall_seconds = 0.0;
    double cpu_seconds = 0.0;  // of the running thread: the wall time less what other programs took
    double steps_per_second = 0.0;
    double simulated_seconds = 0.0;  // fixed steps x their length
    std::array<double, 2> longest_idle_in_reach{0.0, 0.0};  // s a fighter stood idle with its rival near
    // s of game time: the longest stretch of a running round in which neither side landed a hit (a
    // stalled duel shows here long before it runs out of time).
    double longest_without_hit = 0.0;
    int64_t peak_memory_kb = 0;
    uint64_t events_recorded = 0;  // what the steps recorded for presentation
    uint64_t events_read = 0;      // of which read (the rest still waits in the queue)
    uint64_t events_pending = 0;
};

// The modes the runner can play: those whose rules exist in the game.
bool match_runner_supports(GameMode mode);
// One whole match; an unsupported mode gives nothing.
std::optional<MatchReport> run_headless_match(const MatchRunOptions& options);
platform::Value match_report_value(const MatchReport& report);

}  // namespace vantrel
