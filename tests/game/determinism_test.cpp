// A match is a function of its seed and its inputs: whatever draws it (steps per frame, frame rate,
// theme, graphics quality, presented or unseen, cosmetic changes), the simulation's state after every
// fixed step hashes the same; and the timed attacks land on the same step at every frame rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "main_test_world.h"
#include "game/fighter/fighter.h"
#include "game/fighter/fighter_brush.h"
#include "game/fighter/fighter_charge.h"
#include "game/fighter/fighter_finishers.h"
#include "game/fighter/fighter_melee.h"
#include "game/main/main.h"
#include "game/main/match_runner.h"
#include "game/menus/match_flow.h"
#include "game/world/rain_emitter.h"
#include "platform/core/scene_tree.h"

namespace {

using namespace vantrel;

constexpr double MATCH_SECONDS = 40.0;  // of play: long enough for knock-outs, slams and round ends

struct Variant {
    const char* name;
    std::function<void(MatchRunOptions&)> change;
};

MatchRunOptions base_options(std::vector<uint64_t>* hashes, std::vector<uint64_t>* events = nullptr) {
    MatchRunOptions o;
    o.step_events = events;
    o.seed = 11;
    o.styles = {AiStyle::Duelist, AiStyle::Counter};
    o.max_match_seconds = MATCH_SECONDS;
    o.step_hashes = hashes;
    return o;
}

// Rain in the day and a brush drip every frame: only what is seen changes.
void cosmetic_changes(platform::SceneTree& tree, Main& main) {
    main.make_child<RainEmitter>();
    tree.cosmetic_rng().set_seed(0xdecafbadULL);
    tree.process_frame_finished.connect(&main, [&main] {
        for (Fighter* f : {main.player, main.enemy})
            if (f) f->brush().drip_timer = 0.0f;
    });
}

const std::vector<Variant>& variants() {
    static const std::vector<Variant> table{
        {"TwoStepsAFrame", [](MatchRunOptions& o) { o.steps_per_frame = 2; }},
        {"FourStepsAFrame", [](MatchRunOptions& o) { o.steps_per_frame = 4; }},
        {"ThirtyFramesASecond", [](MatchRunOptions& o) { o.frame_seconds = 1.0 / 30.0; }},
        {"OneHundredFortyFourFramesASecond", [](MatchRunOptions& o) { o.frame_seconds = 1.0 / 144.0; }},
        {"AtNight", [](MatchRunOptions& o) { o.theme = "night"; }},
        {"QualityLow", [](MatchRunOptions& o) { o.quality = 0; }},
        {"QualityHigh", [](MatchRunOptions& o) { o.quality = 2; }},
        {"Presented", [](MatchRunOptions& o) { o.presented = true; }},
        {"PresentedAtNightAt144", [](MatchRunOptions& o) {
             o.presented = true;
             o.theme = "night";
             o.frame_seconds = 1.0 / 144.0;
         }},
        {"RainAndMoreDrips", [](MatchRunOptions& o) { o.prepare = cosmetic_changes; }},
        // On screen the effects draw from the cosmetic numbers too: another seed for them, rain and
        // more drips change what is seen, never the ink the match paints.
        {"PresentedWithRainAndMoreDrips", [](MatchRunOptions& o) {
             o.presented = true;
             o.prepare = cosmetic_changes;
         }},
    };
    return table;
}

class SameMatch : public ::testing::TestWithParam<size_t> {};

TEST_P(SameMatch, EveryStepHashesAsInTheReferenceRun) {
    const Variant& v = variants()[GetParam()];
    std::vector<uint64_t> reference, reference_events;
    const auto ref = run_headless_match(base_options(&reference, &reference_events));
    ASSERT_TRUE(ref.has_value());
    // The reference run fought: hits and at least one knock-out (the round end's sequence ran).
    ASSERT_GT(ref->hits_landed[0] + ref->hits_landed[1], 3);
    ASSERT_GT(ref->kos[0] + ref->kos[1], 0);
    ASSERT_GE(reference.size(), static_cast<size_t>(MATCH_SECONDS * 60.0) - 8);

    std::vector<uint64_t> hashes, events;
    MatchRunOptions o = base_options(&hashes, &events);
    v.change(o);
    const auto run = run_headless_match(o);
    ASSERT_TRUE(run.has_value());
    // The loop stops at a whole frame: compare the steps both runs made.
    const size_t n = std::min(reference.size(), hashes.size());
    ASSERT_GE(n, reference.size() - 8) << v.name;
    const auto diff = std::mismatch(reference.begin(), reference.begin() + static_cast<std::ptrdiff_t>(n), hashes.begin());
    EXPECT_EQ(diff.first - reference.begin(), static_cast<std::ptrdiff_t>(n))
        << v.name << ": the state first differs after step " << (diff.first - reference.begin()) + 1;
    EXPECT_EQ(run->hits_landed, ref->hits_landed) << v.name;
    EXPECT_EQ(run->kos, ref->kos) << v.name;
    // What the steps told presentation: the same events, in the same order, step by step; a run on
    // screen reads each, an unseen one none (and plays the same: the step painted all the ink).
    ASSERT_GE(events.size(), n);
    const auto event_diff = std::mismatch(reference_events.begin(),
                                          reference_events.begin() + static_cast<std::ptrdiff_t>(n), events.begin());
    EXPECT_EQ(event_diff.first - reference_events.begin(), static_cast<std::ptrdiff_t>(n))
        << v.name << ": the events first differ after step " << (event_diff.first - reference_events.begin()) + 1;
    EXPECT_GT(ref->events_recorded, 100u);
    EXPECT_EQ(run->events_recorded, ref->events_recorded) << v.name;
    EXPECT_EQ(ref->events_read, 0u);
    EXPECT_EQ(run->events_read, o.presented ? run->events_recorded : 0u) << v.name;
    for (const auto& r : {*ref, *run}) EXPECT_EQ(r.events_pending, 0u) << v.name;
}

INSTANTIATE_TEST_SUITE_P(Runs, SameMatch, ::testing::Range<size_t>(0, variants().size()),
                         [](const ::testing::TestParamInfo<size_t>& i) { return std::string(variants()[i.param].name); });

TEST(SameMatchHash, ADifferentSeedOrAChangedFighterGivesADifferentHash) {
    std::vector<uint64_t> a, b;
    MatchRunOptions o = base_options(&a);
    o.max_match_seconds = 5.0;
    ASSERT_TRUE(run_headless_match(o).has_value());
    o.step_hashes = &b;
    o.seed = 12;
    ASSERT_TRUE(run_headless_match(o).has_value());
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    // The state moves: the hashes are not one value repeated.
    EXPECT_NE(a.front(), a.back());
}

// The timed attacks on the game itself, driven at several frame rates: each lands on the same step
// after it was started, since the step counts its time.
class TimedAttackSteps : public main_test::MainWorld {
protected:
    // The steps, counted from the start, on which the attacker's hits landed.
    using Landing = std::vector<uint64_t>;
    // Runs the game at `frame` s a frame to step `to` (a multiple of 4: every rate here reaches it exactly).
    void run_to_step(double frame, uint64_t to) {
        while (tree->physics_frames() < to) tree->advance_frame(frame);
    }
    Landing land(double frame, const std::function<void(Fighter&, Fighter&)>& begin) {
        Main* main = start();
        main->match_flow->start_match();
        run_to_step(frame, 120);
        Fighter* p = main->player;
        Fighter* e = main->enemy;
        e->set_input_enabled(false);
        e->velocity = glm::vec3(0.0f);
        e->set_global_position(p->global_position() + p->facing() * 2.0f);
        e->reset_physics_interpolation();
        e->invuln = 0.0f;
        run_to_step(frame, 140);
        e->invuln = 0.0f;
        hits_.clear();
        const uint64_t started = tree->physics_frames();
        p->hit_landed.connect(main, [this, started](glm::vec3, glm::vec4, double) {
            hits_.push_back(tree->physics_frames() - started);
        });
        begin(*p, *e);
        run_to_step(frame, started + 180);
        return hits_;
    }
    Landing hits_;
};

TEST_F(TimedAttackSteps, TheSlamTheFinisherAndTheReleasedSlashLandOnTheSameStepAtEveryFrameRate) {
    struct Attack {
        const char* name;
        std::function<void(Fighter&, Fighter&)> begin;
    };
    const std::vector<Attack> attacks{
        {"heavy slam",
         [](Fighter& p, Fighter&) {
             p.ink = 40.0f;
             p.melee().set_attack_cd(0.0f);
             p.finishers().do_heavy_attack();
         }},
        {"ki finisher",
         [](Fighter& p, Fighter&) {
             p.ink = 40.0f;
             p.melee().set_attack_cd(0.0f);
             p.finishers()._do_ki_finisher();
         }},
        {"charged release",
         [](Fighter& p, Fighter&) {
             p.melee().set_attack_cd(0.0f);
             p.charge().charging_attack = true;
             p.charge().charge_level = 1.0f;
             p.charge()._release_charged_attack();
         }},
    };
    const double frames[] = {1.0 / 60.0, 1.0 / 30.0, 4.0 / 60.0, 1.0 / 144.0};
    for (const Attack& a : attacks) {
        const Landing at60 = land(frames[0], a.begin);
        ASSERT_FALSE(at60.empty()) << a.name << " never struck";
        for (double frame : frames) {
            const Landing l = land(frame, a.begin);
            EXPECT_EQ(l, at60) << a.name << " at " << 1.0 / frame << " frames a second";
        }
    }
}

}  // namespace
