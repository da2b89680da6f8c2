// The fighter's painting hooks in a recording world: the wall ahead, the swing spray at the brush,
// the ground under a heavy impact, the ring pulse and the turf trail of a running fighter.
#include <gtest/gtest.h>

#include <cmath>

#include "fighter_test_world.h"
#include "platform/render/visual_instance.h"
#include "game/fighter/fighter_presentation.h"
#include "game/fighter/fighter_melee.h"
#include "game/fighter/fighter_paint.h"
#include "game/fighter/fighter_brush.h"

namespace {

using namespace fighter_test;

class PaintWorld : public FighterWorldFixture {
public:
    // A static block, turned about x by `pitch` before it enters the world.
    void block(const glm::vec3& centre, const glm::vec3& size, float pitch = 0.0f) {
        auto body = std::make_unique<platform::StaticBody3D>("Block");
        body->set_collision_layer(WORLD_LAYER);
        body->set_collision_mask(0);
        body->set_position(centre);
        body->set_rotation({pitch, 0.0f, 0.0f});
        body->make_child<platform::CollisionShape3D>(platform::Shape3D::box(size), "Shape");
        world->add_child(std::move(body));
    }

    // A fighter at the origin facing +z, settled.
    Fighter* standing() {
        Fighter* f = fighter("Player", {0, 0, 0});
        f->set_facing_yaw(0.0f);
        settle();
        f->set_facing_yaw(0.0f);
        world->calls.clear();
        return f;
    }

    std::vector<RecordingWorld::Call> trail() const {
        std::vector<RecordingWorld::Call> out;
        for (const auto& c : world->calls)
            if (c.what == "trail") out.push_back(c);
        return out;
    }
};

class FighterPaintTest : public ::testing::Test, public PaintWorld {};

TEST(FighterPaintWallTest, TheWallAheadIsPaintedWithinReachAndNeverAFloor) {
    struct Case {
        const char* what;
        float wall_at;  // z of the wall's face, 0 for none
        float ramp_pitch;
        bool painted;
    } cases[] = {
        {"a wall 4 m away", 4.0f, 0.0f, true},
        {"a wall 4.5 m away", 4.5f, 0.0f, false},
        {"open ground", 0.0f, 0.0f, false},
        {"a 30 degree ramp", 0.0f, -0.5236f, false},
        {"a 50 degree slope counts as a wall", 0.0f, -0.8727f, true},
    };
    for (const Case& c : cases) {
        PaintWorld t;
        if (c.wall_at > 0.0f) t.block({0, 2.5f, c.wall_at + 0.5f}, {10, 5, 1});
        if (c.ramp_pitch != 0.0f) t.block({0, 0, 2.0f}, {4, 0.2f, 8}, c.ramp_pitch);
        Fighter* f = t.standing();
        f->paint()._paint_attack_surface(0.78f);
        ASSERT_EQ(t.world->count("ink"), c.painted ? 1 : 0) << c.what;
        if (!c.painted) continue;
        const auto* ink = t.world->last("ink");
        EXPECT_NEAR(ink->value, 0.78f, 1e-6f) << c.what;
        EXPECT_NEAR(ink->position.y, f->global_position().y + 0.95f, 1e-3f) << "at chest height: " << c.what;
        EXPECT_LE(glm::dot(ink->direction, glm::vec3(0, 1, 0)), 0.72f) << c.what;
        if (c.wall_at > 0.0f) {
            EXPECT_NEAR(ink->position.z, c.wall_at, 1e-3f) << c.what;
        }
    }
}

TEST_F(FighterPaintTest, TheSwingSprayStartsAtTheBrushAndNeverPointsBackOrBehindTheChest) {
    Fighter* f = standing();
    const glm::vec3 facing(0, 0, 1);
    const glm::vec3 chest = f->global_position() + glm::vec3(0, 1.0f, 0);

    // Without a brush tip: in front of the chest along the facing, whatever the override.
    f->brush().set_tip_for_test(nullptr);
    f->paint()._spawn_swing_arc(true, 2, glm::vec3(1, 0, 0));
    const auto* arc = world->last("arc");
    ASSERT_NE(arc, nullptr);
    EXPECT_NEAR(glm::distance(arc->position, chest + facing * 0.34f), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(arc->direction, facing), 0.0f, 1e-4f);
    EXPECT_EQ(arc->text, "heavy");
    EXPECT_EQ(arc->value, 2.0f);

    // A tip lagging 0.5 m behind the chest: moved 0.26 + 0.55 x 0.5 forward. A backward swing bends
    // toward the facing.
    auto* tip = f->make_child<platform::Node3D>("TestTip");
    tip->set_global_position(chest + glm::vec3(0.3f, 0.1f, -0.5f));
    f->brush().set_tip_for_test(tip);
    f->paint()._spawn_swing_arc(false, 0, glm::vec3(0, 0, -1));
    arc = world->last("arc");
    EXPECT_NEAR(glm::dot(arc->position - chest, facing), -0.5f + 0.26f + 0.55f * 0.5f, 1e-3f);
    EXPECT_NEAR(arc->position.x, 0.3f, 1e-3f);
    EXPECT_GE(glm::dot(arc->direction, facing), 0.16f);

    // A sideways override is kept as it is; a tiny one leaves the facing.
    tip->set_global_position(chest + glm::vec3(0.2f, 0, 0.6f));
    const glm::vec3 side = glm::normalize(glm::vec3(0.9f, -0.1f, 0.5f));
    f->paint()._spawn_swing_arc(false, 1, side * 2.0f);
    EXPECT_NEAR(glm::distance(world->last("arc")->direction, side), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(world->last("arc")->position, tip->global_position()), 0.0f, 1e-4f);
    f->paint()._spawn_swing_arc(false, 1, glm::vec3(0.02f, 0, 0));
    EXPECT_NEAR(glm::distance(world->last("arc")->direction, facing), 0.0f, 1e-4f);
    f->brush().set_tip_for_test(nullptr);
}

// The tip-motion sample a swing keeps on the fixed step: recorded on the swing's first step, then
// only 0.1 m on and once 0.022 s have passed since the last record; forgotten outside a swing and at
// a new swing's start.
TEST_F(FighterPaintTest, TheTipSampleFollowsTheSwingEveryTenthOfAMetre) {
    Fighter* f = standing();
    auto* tip = f->make_child<platform::Node3D>("TestTip");
    const glm::vec3 start = f->global_position() + glm::vec3(0.2f, 1.2f, 0.4f);
    tip->set_global_position(start);
    f->brush().set_tip_for_test(tip);
    FighterBrush& brush = f->brush();
    brush._update_brush_trail(1.0f / 60.0f);
    EXPECT_FALSE(brush._brush_trail_ready) << "no swing, no sample";

    f->presentation().start_brush_swing(0.5f, 1.0f, false);
    struct Case {
        const char* what;
        float dx;  // the tip's x from the start
        float dt;  // s since the previous sample
        bool ready;
        float recorded_dx;
    } cases[] = {
        {"the swing's first step records the tip", 0.0f, 0.01f, true, 0.0f},
        {"0.05 m on is too close", 0.05f, 0.03f, true, 0.0f},
        {"0.15 m on, 0.03 s later: recorded", 0.15f, 0.03f, true, 0.15f},
        {"0.3 m on but only 0.01 s later: the cooldown holds", 0.3f, 0.01f, true, 0.15f},
        {"0.015 s more: the cooldown is over", 0.3f, 0.015f, true, 0.3f},
    };
    for (const Case& c : cases) {
        tip->set_global_position(start + glm::vec3(c.dx, 0, 0));
        brush._update_brush_trail(c.dt);
        EXPECT_EQ(brush._brush_trail_ready, c.ready) << c.what;
        EXPECT_NEAR(brush._brush_trail_previous.x, start.x + c.recorded_dx, 1e-5f) << c.what;
    }
    f->presentation().start_brush_swing(0.5f, 1.0f, false);
    EXPECT_FALSE(brush._brush_trail_ready) << "a new swing forgets the last one's sample";
    brush._update_brush_trail(0.0f);
    EXPECT_NEAR(glm::distance(brush._brush_trail_previous, tip->global_position()), 0.0f, 1e-5f);
    f->presentation().stop_brush_swing();
    brush._update_brush_trail(1.0f / 60.0f);
    EXPECT_FALSE(brush._brush_trail_ready) << "the swing is over";
    f->brush().set_tip_for_test(nullptr);
}

// Without an override the spray follows the tip's motion since the last sample (from its middle),
// else the held weapon's x axis, else the facing.
TEST_F(FighterPaintTest, TheSwingSprayFollowsTheTipsMotionOrTheWeaponsAxis) {
    Fighter* f = standing();
    const glm::vec3 facing(0, 0, 1);
    const glm::vec3 chest = f->global_position() + glm::vec3(0, 1.0f, 0);
    auto* tip = f->make_child<platform::Node3D>("TestTip");
    auto* root = f->make_child<platform::Node3D>("TestRoot");
    root->set_rotation({0.0f, -0.6f, 0.0f});  // x axis turned toward +z: (cos 0.6, 0, sin 0.6)
    const glm::vec3 root_x(std::cos(0.6f), 0.0f, std::sin(0.6f));
    f->brush().set_tip_for_test(tip);
    FighterBrush& brush = f->brush();
    const platform::Ref<platform::Node3D> no_root;
    struct Case {
        const char* what;
        bool sampled;
        glm::vec3 previous, now;  // from the chest
        bool with_root;
        glm::vec3 direction, origin;  // origin from the chest
    } cases[] = {
        {"the motion since the sample, from its middle", true, {-0.4f, 0.2f, 0.3f}, {0.4f, 0.0f, 0.7f}, true,
         glm::normalize(glm::vec3(0.8f, -0.2f, 0.4f)), {0.0f, 0.1f, 0.5f}},
        {"a tip that barely moved keeps the facing", true, {0.3f, 0.0f, 0.6f}, {0.31f, 0.0f, 0.6f}, true, facing,
         {0.31f, 0.0f, 0.6f}},
        {"no sample: the weapon's x axis", false, {}, {0.2f, 0.1f, 0.6f}, true, root_x, {0.2f, 0.1f, 0.6f}},
        {"no sample and no weapon: the facing", false, {}, {0.2f, 0.1f, 0.6f}, false, facing, {0.2f, 0.1f, 0.6f}},
    };
    for (const Case& c : cases) {
        brush._brush_trail_ready = c.sampled;
        brush._brush_trail_previous = chest + c.previous;
        brush._brush_root = c.with_root ? platform::Ref<platform::Node3D>(root) : no_root;
        tip->set_global_position(chest + c.now);
        f->paint()._spawn_swing_arc(false, 1);
        const auto* arc = world->last("arc");
        ASSERT_NE(arc, nullptr) << c.what;
        EXPECT_NEAR(glm::distance(arc->direction, c.direction), 0.0f, 1e-4f) << c.what;
        EXPECT_NEAR(glm::distance(arc->position, chest + c.origin), 0.0f, 1e-4f) << c.what;
    }
    brush._brush_trail_ready = false;
    brush._brush_root = no_root;
    f->brush().set_tip_for_test(nullptr);
}

TEST_F(FighterPaintTest, AHeavyImpactLandsOnTheGroundOrStaysOverAPit) {
    Fighter* f = standing();
    const glm::vec3 ground = f->paint()._resolve_heavy_impact_point({1.0f, 1.2f, 1.25f});
    EXPECT_NEAR(glm::distance(ground, glm::vec3(1.0f, 0.04f, 1.25f)), 0.0f, 1e-3f);
    // The floor here ends 40 m out: nothing within 18 m below.
    const glm::vec3 pit(60.0f, 0.5f, 0.0f);
    EXPECT_EQ(f->paint()._resolve_heavy_impact_point(pit), pit);
}

TEST_F(FighterPaintTest, ThePulseGrowsFadesAndFreesItselfWhereItWasMade) {
    Fighter* f = standing();
    f->paint()._pulse(glm::vec4(0.2f, 0.4f, 1.0f, 1.0f), 1.5f);
    platform::MeshInstance3D* ring = nullptr;
    for (const auto& n : world->children())
        if (n->name() == "InkPulse") ring = dynamic_cast<platform::MeshInstance3D*>(n.get());
    ASSERT_NE(ring, nullptr) << "the ring belongs to the world, not the fighter";
    EXPECT_NEAR(ring->global_position().y, f->global_position().y + 0.08f, 1e-4f);
    EXPECT_NEAR(ring->scale().x, 0.3f, 1e-4f);
    const platform::Ref<platform::MeshInstance3D> held = ring;
    step(18);  // 0.3 s
    ASSERT_TRUE(held.get());
    EXPECT_NEAR(held->scale().x, 1.5f, 1e-4f);
    step(24);
    tree.flush_deletions();
    EXPECT_FALSE(held.get());
}

TEST_F(FighterPaintTest, ARunningFighterLeavesATrailSpotEvery085Metres) {
    Fighter* f = fighter("Player", {0, 0, 20});
    f->turf_mode = true;
    settle();
    world->calls.clear();
    // Full speed: a double tap of forward.
    tap("move_forward");
    step(2);
    press("move_forward");
    step(150);
    release("move_forward");
    const auto spots = trail();
    ASSERT_GE(spots.size(), 15u);
    const float per_step = f->move_speed * STEP;
    for (size_t i = 2; i < spots.size(); ++i) {
        const glm::vec3 d = spots[i].position - spots[i - 1].position;
        const float gap = glm::length(glm::vec2(d.x, d.z));
        EXPECT_GE(gap, 0.85f - 1e-3f) << i;
        EXPECT_LE(gap, 0.85f + per_step + 1e-3f) << i;
        EXPECT_GE(spots[i].value, 0.62f * 0.9f - 1e-4f);
        EXPECT_LE(spots[i].value, 0.62f * 1.15f + 1e-4f);
    }
    // 0.3 m behind the fighter, against its run (forward is -z here).
    EXPECT_GT(spots.back().position.z, f->global_position().z);
}

TEST_F(FighterPaintTest, NoTrailWhileWalkingAirborneInSplashModeOrAfterATeleport) {
    Fighter* f = fighter("Player", {0, 0, 30});
    f->turf_mode = true;
    settle();
    world->calls.clear();

    // Sneaking runs below half the move speed.
    press("sneak");
    press("move_forward");
    step(90);
    release("sneak");
    EXPECT_TRUE(trail().empty()) << "walking";

    // Jogging paints; no spot comes while the fighter is off the floor.
    step(30);
    EXPECT_FALSE(trail().empty()) << "jogging paints";
    tap("jump");
    bool airborne_spot = false;
    for (int i = 0; i < 90; ++i) {
        const size_t before = trail().size();
        step();
        if (!f->is_on_floor() && trail().size() != before) airborne_spot = true;
    }
    EXPECT_FALSE(airborne_spot);

    // A jump of 5 m in one step (a respawn) neither paints nor counts toward the next spot.
    step(10);
    const float distance = f->paint()._turf_trail_distance;
    const size_t before = trail().size();
    f->set_position(f->global_position() + glm::vec3(5.0f, 0, 0));
    step();
    EXPECT_EQ(trail().size(), before);
    EXPECT_NEAR(f->paint()._turf_trail_distance, distance, 1e-5f);

    // Out of the paint modes nothing at all.
    f->turf_mode = false;
    const size_t off_before = trail().size();
    step(60);
    EXPECT_EQ(trail().size(), off_before);
    release("move_forward");
}

TEST_F(FighterPaintTest, ALightComboPaintsTheWallItFacesAndTheFloorUnderAHit) {
    block({0, 2.5f, 3.5f}, {10, 5, 1});
    Fighter* f = standing();
    Fighter* rival = fighter("Enemy", {0, 0, 1.2f}, true);
    f->target = rival;
    settle(5);
    world->calls.clear();
    f->melee().do_attack();
    step(40);
    EXPECT_EQ(world->count("arc"), 1);
    // The wall 3 m ahead, at chest height (the rival flung against it splashes it too).
    int ahead = 0;
    for (const auto& c : world->calls)
        if (c.what == "ink" && std::abs(c.value - 0.58f * f->weapon_stat(&WeaponEntry::paint)) < 1e-4f) {
            ++ahead;
            EXPECT_NEAR(c.position.z, 3.0f, 1e-2f);
            EXPECT_NEAR(c.position.y, f->global_position().y + 0.95f, 1e-2f);
        }
    EXPECT_EQ(ahead, 1);
    ASSERT_EQ(world->count("paint"), 1) << "the floor under the struck rival";
    EXPECT_NEAR(world->last("paint")->value, 0.4f * f->weapon_stat(&WeaponEntry::paint), 1e-4f);
}

TEST(FighterPaintWorldTest, AWorldWithoutPaintingGetsNothingAndNoError) {
    platform::SceneTree tree;
    auto* root = tree.set_root(std::make_unique<platform::Node3D>("Bare"));
    auto* f = root->make_child<Fighter>("Player");
    tree.physics_step();
    f->turf_mode = true;
    f->paint()._paint_floor(glm::vec3(0), 0.5f);
    f->paint()._paint_stroke(glm::vec3(0), glm::vec3(1, 0, 0), 2.35f, 0.25f);
    f->paint()._paint_attack_surface(0.7f);
    f->paint()._spawn_swing_arc(true, 2);
    f->paint()._update_turf_trail();
    EXPECT_EQ(f->paint()._resolve_heavy_impact_point({1, 2, 3}), glm::vec3(1, 2, 3));
}

}  // namespace
