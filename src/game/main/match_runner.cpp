// The headless match runner (see match_runner.h).
#include "game/main/match_runner.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "game/effects/effects_system.h"
#include "game/fighter/fighter.h"
#include "game/fighter/fighter_locomotion.h"
#include "game/fighter/fighter_melee.h"
#include "game/fighter/fighter_status.h"
#include "game/fighter/fighter_ai.h"
#include "game/ink/ink_system.h"
#include "game/main/main.h"
#include "game/shell/camera_rig.h"
#include "game/menus/match_flow.h"
#include "game/rules/round_flow.h"
#include "platform/anim/animation_world.h"
#include "platform/core/clock.h"
#include "platform/core/scene_tree.h"
#include "platform/ui/gui.h"

namespace vantrel {

namespace {

constexpr double FRAME = 1.0 / 60.0;             // s: one fixed step and one frame, as the game runs them
constexpr double MATCH_END_GRACE = 6.0;          // s the flow runs on after the deciding knock-out
constexpr float IDLE_SPEED = 0.2f;               // m/s

double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int64_t peak_memory_kb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// A fighter idle with its rival in reach: both can act, it neither moves, strikes nor gathers ki.
bool idle_in_reach(const Fighter& f, const Fighter& rival, double reach) {
    if (!f.can_act() || !rival.can_act()) return false;
    const glm::vec3 d = rival.global_position() - f.global_position();
    if (glm::length(glm::vec2(d.x, d.z)) > reach) return false;
    const bool moving = glm::length(f._flat_velocity()) >= IDLE_SPEED || !f.is_on_floor();
    return !moving && f.melee().attack_cd() <= 0.0f && !f.locomotion().charging && !f.melee().is_attack_threatening();
}

}  // namespace

bool match_runner_supports(GameMode mode) { return mode == GameMode::Duel; }

std::optional<MatchReport> run_headless_match(const MatchRunOptions& o) {
    if (!match_runner_supports(o.mode)) return std::nullopt;
    ::setenv("ALSOFT_DRIVERS", "null", 0);  // the null sound device, unless the caller chose one
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() /
                         ("vantrel_headless_" + std::to_string(::getpid()) + "_" + std::to_string(o.seed));
    std::error_code ec;
    fs::create_directories(dir, ec);

    MatchReport r;
    r.mode = std::string(game_mode_name(o.mode));
    r.seed = o.seed;
    r.difficulty = std::clamp(o.difficulty, 0, 2);
    r.styles = o.styles;
    {
        auto tree = std::make_unique<platform::SceneTree>();
        // Real time as the steps count it, so the double taps and the AI's alternations read the same
        // times at the same steps however the frames fall.
        tree->use_step_clock(100000);
        tree->set_seed(o.seed);
        auto root = std::make_unique<Main>((dir / "settings.cfg").string());
        root->seed_world(o.seed ^ 0x9e3779b97f4a7c15ULL);
        Main* main = tree->set_root(std::move(root));
        Fighter* p = main->player;
        Fighter* e = main->enemy;
        if (!p || !e || !main->match_flow) return std::nullopt;
        if (o.quality >= 0) {
            main->quality_override = std::clamp(o.quality, 0, 2);
            main->apply_graphics_quality();
        }
        if (o.theme == "night") main->set_arena_theme("night");
        if (o.prepare) o.prepare(*tree, *main);
        if (o.step_hashes)
            tree->physics_step_finished.connect(main, [main, &o] { o.step_hashes->push_back(main->state_hash()); });
        if (o.step_events)
            tree->physics_step_finished.connect(main, [main, &o] { o.step_events->push_back(main->events().digest()); });
        main->match_flow->start_match();
        // Both sides: the same AI step, styles and level, and the same rules (the rival's).
        p->autopilot = true;
        p->set_character(p->character_id);  // the rival's body and base stats
        p->ai_style = r.styles[0];
        e->set_ai_style(r.styles[1]);
        p->ai().set_ai_difficulty(r.difficulty);
        e->ai().set_ai_difficulty(r.difficulty);

        double without_hit = 0.0;
        p->hit_landed.connect(main, [&r, &without_hit](glm::vec3, glm::vec4, double) {
            ++r.hits_landed[0];
            without_hit = 0.0;
        });
        e->hit_landed.connect(main, [&r, &without_hit](glm::vec3, glm::vec4, double) {
            ++r.hits_landed[1];
            without_hit = 0.0;
        });
        e->died.connect(main, [&r] { ++r.kos[0]; });
        p->died.connect(main, [&r] { ++r.kos[1]; });
        const int64_t marks_before = main->ink ? main->ink->store().remembered() : 0;
        // No renderer draws the runner's tree, presented or not: the skinning palettes, which only
        // drawing reads, are never written (the poses, and the bones that are followed, still are).
        platform::AnimationWorld& anim = platform::AnimationWorld::of(*tree);
        anim.set_palettes_wanted(false);
        if (!o.presented) {
            // Nothing is drawn or seen: the interface lays out nothing, the view does not follow the
            // player, the effects and the ink write no instances and the fighters' billboards are not
            // turned. The bones that are followed are still posed, exactly as on screen: the brush
            // hangs in the hand, and a strike follows its tip; the other bones and the skinning
            // palettes, which only drawing reads, are left alone.
            platform::Gui::of(*tree).set_shown(false);
            anim.set_followed_bones_only(true);
            tree->set_interpolation_wanted(false);
            if (main->camera_rig) main->camera_rig->set_process_mode(platform::ProcessMode::Disabled);
            if (main->effects) main->effects->drawn = false;
            main->events_shown = false;
            if (main->ink) main->ink->set_drawn(false);
            for (Fighter* f : {p, e}) f->status().drawn = false;
        }
        // The stingers are read and decoded before the clock starts: the run times the match, not
        // the disk and the decoder at its first knock-out.
        for (const char* sting : MusicSystem::STINGERS()) {
            std::string path = MusicSystem::MUSIC_DIR;
            path += "sting_";
            path += sting;
            path += ".ogg";
            main->audio_load(path);
        }
        if (main->round_flow) main->round_flow->preload_round_card_art();

        std::array<double, 2> idle{0.0, 0.0};
        double end_grace = -1.0;
        const auto start = std::chrono::steady_clock::now();
        const double cpu_start = thread_cpu_seconds();
        const int64_t max_steps = static_cast<int64_t>(o.max_match_seconds / FRAME);
        const int per_frame = std::clamp(o.steps_per_frame, 1, 4);
        while (r.steps < max_steps) {
            const double frame = o.frame_seconds > 0.0 ? o.frame_seconds : FRAME * per_frame;
            const int stepped = tree->advance_frame(frame);
            r.steps += stepped;
            r.simulated_seconds += FRAME * stepped * tree->time_scale();
            const Fighter* sides[2] = {p, e};
            const bool round_running = main->match_started && !main->round_resetting;
            const double game_dt = FRAME * stepped * tree->time_scale();
            for (size_t i = 0; i < 2; ++i) {
                idle[i] = round_running && idle_in_reach(*sides[i], *sides[1 - i], o.in_reach) ? idle[i] + game_dt : 0.0;
                r.longest_idle_in_reach[i] = std::max(r.longest_idle_in_reach[i], idle[i]);
            }
            without_hit = round_running ? without_hit + game_dt : 0.0;
            r.longest_without_hit = std::max(r.longest_without_hit, without_hit);
            const bool decided = main->score_player >= MatchState::DUEL_POINTS || main->score_enemy >= MatchState::DUEL_POINTS;
            if (decided && end_grace < 0.0) {
                // The result as the deciding knock-out left it: the match-over flow may clear the scores.
                end_grace = 0.0;
                r.scores = {main->score_player, main->score_enemy};
                r.match_time = main->match_time;
            }
            if (end_grace >= 0.0) {
                end_grace += frame;
                if (end_grace >= MATCH_END_GRACE || (!main->round_resetting && end_grace > 1.0)) break;
            }
        }
        r.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        r.cpu_seconds = thread_cpu_seconds() - cpu_start;
        if (end_grace < 0.0) {
            r.scores = {main->score_player, main->score_enemy};
            r.match_time = main->match_time;
        }
        r.rounds = r.scores[0] + r.scores[1];
        r.winner = r.scores[0] >= MatchState::DUEL_POINTS   ? "player"
                   : r.scores[1] >= MatchState::DUEL_POINTS ? "rival"
                                                            : "none";
        r.marks_painted = main->ink ? main->ink->store().remembered() - marks_before : 0;
        r.events_recorded = main->events().recorded();
        r.events_read = main->events().read();
        r.events_pending = main->events().pending().size();
        tree.reset();
    }
    fs::remove_all(dir, ec);
    r.steps_per_second = r.wall_seconds > 0.0 ? static_cast<double>(r.steps) / r.wall_seconds : 0.0;
    r.peak_memory_kb = peak_memory_kb();
    return r;
}

platform::Value match_report_value(const MatchReport& r) {
    platform::Value v = platform::Value::object();
    v["mode"] = r.mode;
    v["seed"] = r.seed;
    v["difficulty"] = r.difficulty;
    v["styles"] = {std::string(ai_style_name(r.styles[0])), std::string(ai_style_name(r.styles[1]))};
    v["winner"] = r.winner;
    v["scores"] = {r.scores[0], r.scores[1]};
    v["rounds"] = r.rounds;
    v["match_time"] = r.match_time;
    v["hits_landed"] = {r.hits_landed[0], r.hits_landed[1]};
    v["kos"] = {r.kos[0], r.kos[1]};
    v["marks_painted"] = r.marks_painted;
    v["events_recorded"] = r.events_recorded;
    v["events_read"] = r.events_read;
    v["steps"] = r.steps;
    v["steps_per_second"] = r.steps_per_second;
    v["simulated_seconds"] = r.simulated_seconds;
    v["wall_seconds"] = r.wall_seconds;
    v["cpu_seconds"] = r.cpu_seconds;
    v["longest_idle_in_reach"] = {r.longest_idle_in_reach[0], r.longest_idle_in_reach[1]};
    v["longest_without_hit"] = r.longest_without_hit;
    v["peak_memory_kb"] = r.peak_memory_kb;
    return v;
}

}  // namespace vantrel
