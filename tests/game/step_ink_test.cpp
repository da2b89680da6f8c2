// The ink the step paints for what it shows: a ki jump's splat and strokes, a landing's and a heavy
// slam's splats, a projectile's mark, and the drops a swing throws, which paint where they land on the
// step their flight ends. All of it happens whether or not anyone reads the events.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fighter_test_world.h"
#include "game/fighter/fighter_locomotion.h"
#include "game/fighter/fighter_paint.h"
#include "game/fighter/step_ink.h"

namespace {

using namespace fighter_test;

class StepInkTest : public ::testing::Test, public FighterWorldFixture {
public:
    Fighter* standing() {
        Fighter* f = fighter("Player", {0, 0, 0});
        settle();
        world->calls.clear();
        world->events().clear();
        return f;
    }
    // The world's calls of one kind, without reading the events (what an unseen run does).
    std::vector<RecordingWorld::Call> painted(const std::string& what) const {
        std::vector<RecordingWorld::Call> out;
        for (const auto& c : world->calls)
            if (c.what == what) out.push_back(c);
        return out;
    }
};

TEST_F(StepInkTest, TheBurstsSplatsAndMarksArePaintedWhenTheStepRecordsThem) {
    Fighter* f = standing();
    const glm::vec4 ink = f->ink_color;
    struct Case {
        const char* what;
        std::function<void()> record;
        const char* kind;
        std::vector<std::pair<std::string, float>> paints;  // (kind, radius or length) in order
    };
    const std::vector<Case> cases{
        {"a heavy slam's splash", [&] { record_painted(*f, HeavyAoeSplashEvent{{0, 0, 2}, ink, 3.0f}); }, "heavy_aoe_splash",
         {{"cluster", 2.16f}}},
        {"a finisher's splash on the victim", [&] { record_painted(*f, HeavyAoeSplashEvent{{0, 0, 2}, ink, 1.4f}); },
         "heavy_aoe_splash", {{"cluster", 1.008f}}},
        {"a projectile's impact", [&] { record_painted(*f, ProjectileImpactEvent{{1, 0, 1}, ink, false}); },
         "projectile_impact", {{"paint", 0.54f}, {"stroke", 0.8f}}},
        {"a cannon shot's impact", [&] { record_painted(*f, ProjectileImpactEvent{{1, 0, 1}, ink, true}); },
         "projectile_impact", {{"paint", 1.18f}, {"stroke", 1.5f}}},
        {"a slow ki landing", [&] { record_painted(*f, KiLandingBurstEvent{{0, 0, 0}, ink, 9.4f}); }, "ki_landing_burst",
         {{"cluster", 0.963f}}},
        {"a fast ki landing", [&] { record_painted(*f, KiLandingBurstEvent{{0, 0, 0}, ink, 16.0f}); }, "ki_landing_burst",
         {{"cluster", 1.26f}}},
        {"a ki landing over nothing", [&] { record_painted(*f, KiLandingBurstEvent{{0, 30, 0}, ink, 16.0f}); },
         "ki_landing_burst", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world->calls.clear();
        const uint64_t draws_before = tree.rng().state();
        const uint64_t recorded = world->events().recorded();
        c.record();
        ASSERT_EQ(world->events().recorded(), recorded + 1);
        EXPECT_EQ(match_event_kind_name(world->events().pending().back()), c.kind);
        ASSERT_EQ(world->calls.size(), c.paints.size());
        for (size_t i = 0; i < c.paints.size(); ++i) {
            EXPECT_EQ(world->calls[i].what, c.paints[i].first);
            EXPECT_NEAR(world->calls[i].value, c.paints[i].second, 1e-4f);
        }
        // Only the projectile's stroke is turned by a random number, the match's.
        EXPECT_EQ(tree.rng().state() != draws_before, std::string(c.kind) == "projectile_impact");
        world->events().clear();
    }
}

TEST_F(StepInkTest, AKiJumpPaintsItsSplatAndSevenStrokesAndTellsTheEffectTheirAngles) {
    Fighter* f = standing();
    f->ink = 50.0f;
    const glm::vec3 at = f->global_position();
    f->locomotion().do_jump();
    ASSERT_EQ(painted("cluster").size(), 1u);
    EXPECT_NEAR(painted("cluster")[0].value, 1.28f, 1e-5f);
    EXPECT_EQ(painted("cluster")[0].text, "11");
    const auto strokes = painted("stroke");
    ASSERT_EQ(strokes.size(), 7u);
    const KiJumpBurstEvent* burst = nullptr;
    for (const MatchEvent& e : world->events().pending())
        if (const auto* b = std::get_if<KiJumpBurstEvent>(&e)) burst = b;
    ASSERT_NE(burst, nullptr);
    for (size_t i = 0; i < strokes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(strokes[i].value, 1.45f);
        EXPECT_LE(strokes[i].value, 2.35f);
        // Each starts 0.42 m out along its angle, within 0.16 rad of the seventh of a turn it stands for.
        const float a = burst->stroke_angles[i];
        EXPECT_NEAR(a, 2.0f * 3.14159265f * static_cast<float>(i) / 7.0f, 0.16f);
        EXPECT_NEAR(glm::distance(strokes[i].position, at + 0.42f * glm::vec3(std::cos(a), 0, std::sin(a))), 0.0f,
                    1e-4f);
    }
}

TEST_F(StepInkTest, ASwingsDropsPaintWhereTheyLandOnTheStepTheirFlightEnds) {
    Fighter* f = standing();
    f->paint()._spawn_swing_arc(true, 2);
    const SwingArcEvent* arc = nullptr;
    for (const MatchEvent& e : world->events().pending())
        if (const auto* a = std::get_if<SwingArcEvent>(&e)) arc = a;
    ASSERT_NE(arc, nullptr);
    ASSERT_EQ(arc->drop_count, 2);
    const SwingArcEvent thrown = *arc;
    world->events().clear();  // nobody reads the events: the drops still land
    EXPECT_EQ(StepInk::of(tree).in_flight(), 2u);
    EXPECT_TRUE(painted("ink").empty());
    float flown = 0.0f;
    size_t landed = 0;
    for (int i = 0; i < 60 && landed < 2; ++i) {
        step();
        flown += STEP;
        world->events().clear();
        const size_t now = painted("ink").size();
        for (size_t d = landed; d < now; ++d) {
            // The drop whose flight ended on this step, painted on the floor under its end.
            bool matched = false;
            for (int k = 0; k < thrown.drop_count; ++k) {
                const AttackDropPath& p = thrown.drops[static_cast<size_t>(k)];
                if (std::abs(painted("ink")[d].value - p.radius) > 1e-5f) continue;
                matched = true;
                EXPECT_GE(flown + 1e-4f, p.time);
                EXPECT_LT(flown, p.time + STEP + 1e-4f);
                EXPECT_NEAR(painted("ink")[d].position.x, p.end.x, 1e-3f);
                EXPECT_NEAR(painted("ink")[d].position.z, p.end.z, 1e-3f);
                EXPECT_NEAR(painted("ink")[d].position.y, 0.0f, 1e-3f);
            }
            EXPECT_TRUE(matched);
        }
        landed = now;
    }
    EXPECT_EQ(landed, 2u);
    EXPECT_EQ(StepInk::of(tree).in_flight(), 0u);

    // Thrown far above the floor (more than 2.2 m over it), or before a new match begins: no mark.
    world->calls.clear();
    record_painted(*f, SwingArcEvent{{0, 8.0f, 0}, {0, 0, 1}, f->ink_color, false, 0});
    step(45);
    EXPECT_TRUE(painted("ink").empty());
    f->paint()._spawn_swing_arc(false, 0);
    world->generation += 1;
    step(45);
    EXPECT_TRUE(painted("ink").empty());
}

}  // namespace
