// The world's effects on a headless tree: the building blocks, the spawners' numbers, the ink ribbon,
// the clocks, the relay rule, the clamps on what arrives from outside, and Main's forwards.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "game/effects/effects_system.h"
#include "game/effects/ink_ribbon.h"
#include "game/fighter/fighter.h"
#include "game/fighter/fighter_world.h"
#include "game/main/main.h"
#include "game/world/collision_layers.h"
#include "platform/assets/image.h"
#include "platform/audio/audio_player.h"
#include "platform/core/scene_tree.h"
#include "platform/physics/collision_object.h"
#include "platform/core/maths.h"
#include "platform/physics/shape.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render_alloc_count.h"

namespace {

using namespace vantrel;
using platform::PI;

// Records what the effects ask of the game.
struct RecordingHost : EffectHost {
    // Holds a place to view from unless a test resets it, so spawners can also be run with no view
    // point at all.
    std::optional<glm::vec3> eye = glm::vec3(0, 3, 8);
    // Both keep the largest value asked for, not the latest or the sum. A test that wants to see a
    // second, weaker shake has to set the field back to zero first.
    float shake = 0.0f, punch = 0.0f;
    int paints = 0, clusters = 0;
    // Overwritten by each cluster, so after several bursts it tells of the last one alone.
    float last_cluster_radius = 0.0f;
    std::vector<platform::Value> sent;
    bool guest = false, host = false;
    // Indexed by side: 0 is the player and 1 the enemy. Both start null, as in a world whose
    // fighters are not there yet.
    platform::Node3D* fighters[2] = {nullptr, nullptr};
    bool versus = false;
    platform::AudioPlayer3D* impact = nullptr;

    std::optional<glm::vec3> view_point() const override { return eye; }
    void add_shake(float a) override { shake = std::max(shake, a); }
    void add_impact_punch(float a) override { punch = std::max(punch, a); }
    void paint_ink(const glm::vec3&, const glm::vec3&, const glm::vec4&, float) override { ++paints; }
    void paint_floor_cluster(const glm::vec3&, const glm::vec4&, float radius, int) override {
        ++clusters;
        last_cluster_radius = radius;
    }
    platform::Node3D* fighter(int side) const override { return fighters[side]; }
    bool local_versus() const override { return versus; }
    platform::AudioPlayer3D* impact_audio() const override { return impact; }
    bool is_online_guest() const override { return guest; }
    bool is_online_host() const override { return host; }
    // Keeps each event in the order it was sent, which lets the relay tests count messages and
    // read their fields.
    void send_combat_event(const platform::Value& e) override { sent.push_back(e); }
};

// A plain white image. The pixel size matters to the tests, because pieces are sized as pixels
// times a texel size.
platform::TexturePtr texture(int w, int h) {
    return platform::make_texture(platform::make_image(w, h, 4, {255, 255, 255, 255}));
}

class EffectsTest : public ::testing::Test {
protected:
    // The host goes in as a pointer to the fixture's own member, so a test can change its answers
    // after the system is made. The images are one stroke, one splat and the droplet, in that
    // order, and the fixed seed makes the random numbers the same on each run.
    void SetUp() override {
        root = tree.set_root(std::make_unique<platform::Node3D>("World"));
        fx = root->add_child(std::make_unique<EffectsSystem>(&host));
        fx->set_textures({texture(64, 16)}, {texture(128, 128)}, texture(32, 32));
        fx->rng().set_seed(99);
    }
    // Sixty frames make one second by default, so a wait of n frames is n / 60 s of real time,
    // whatever the tree's time scale is.
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) tree.advance_frame(dt);
    }
    // The box is 1 m thick and centred at y = -0.5, which puts its top at y = 0. It lies on the
    // world layer with an empty mask: others can hit it, while it looks for nothing itself.
    void floor() {
        auto body = std::make_unique<platform::StaticBody3D>("Floor");
        body->set_collision_layer(WORLD_LAYER);
        body->set_collision_mask(0);
        body->set_position({0, -0.5f, 0});
        body->make_child<platform::CollisionShape3D>(platform::Shape3D::box({80, 1, 80}), "Shape");
        root->add_child(std::move(body));
    }
    // Looks the group up afresh on each call and gives null once it is no longer alive. Call it
    // again after frames have run instead of keeping the old pointer, whose slot may by then be
    // dead.
    const EffectsSystem::Group* prison() const {
        for (const auto& g : fx->groups())
            if (g.alive && g.name == "BindRunePrison") return &g;
        return nullptr;
    }
    platform::SceneTree tree;
    platform::Node3D* root = nullptr;
    RecordingHost host;
    EffectsSystem* fx = nullptr;
};

// ---------------------------------------------------------------- world sounds

// Sounds heard from a place: two at once take two players; once they have ended, the next plays on
// one of them, from its own place and with its own numbers, and no other player is made.
TEST_F(EffectsTest, AWorldSoundThatEndedLeavesItsPlayerForTheNext) {
    // The two counts come from different places: this one from the tree's children by name, the
    // next from the system's own list. A player made but not listed, or left behind in the tree,
    // would show up here.
    auto players = [&] {
        int n = 0;
        for (const auto& c : fx->children()) n += c->name().starts_with("WorldSfx") ? 1 : 0;
        return n;
    };
    auto sounding = [&] {
        int n = 0;
        // An entry may be empty, so it is tested before it is asked whether it plays.
        for (const auto& r : fx->world_sfx_players()) n += r && r->is_playing() ? 1 : 0;
        return n;
    };
    fx->_play_world_sfx("assets/audio/impact_heavy.wav", {1, 0, 0}, -6.0f, 0.9f, 40.0f);
    fx->_play_world_sfx("assets/audio/impact_heavy.wav", {2, 0, 0}, -1.5f, 0.82f, 64.0f);
    ASSERT_EQ(sounding(), 2) << "the sound loads";
    EXPECT_EQ(players(), 2);
    // The limit of 600 frames is 10 s. A sound that did not end would fail the assertion below
    // instead of hanging the test.
    for (int i = 0; i < 600 && sounding() > 0; ++i) frames(1);
    ASSERT_EQ(sounding(), 0) << "both ended";
    EXPECT_EQ(players(), 2) << "the players stay, silent";

    // Every number differs from those of the first two sounds, so a value left over from a
    // player's earlier use would be caught below.
    fx->_play_world_sfx("assets/audio/impact_heavy.wav", {5, 1, -3}, -3.0f, 1.1f, 30.0f);
    EXPECT_EQ(players(), 2);
    EXPECT_EQ(sounding(), 1);
    // Exactly one player is sounding here, so whichever the loop finds is the one that was taken
    // again.
    const platform::AudioPlayer3D* p = nullptr;
    for (const auto& r : fx->world_sfx_players())
        if (r && r->is_playing()) p = r.get();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->position(), glm::vec3(5, 1, -3));
    EXPECT_FLOAT_EQ(p->volume_db(), -3.0f);
    EXPECT_FLOAT_EQ(p->pitch_scale(), 1.1f);
    EXPECT_FLOAT_EQ(p->max_distance(), 30.0f);
    EXPECT_FLOAT_EQ(p->unit_size(), 4.0f);
    EXPECT_EQ(p->bus(), "SFX");
    // A sound that does not load plays nothing and makes no player.
    fx->_play_world_sfx("assets/audio/no_such_sound.wav", {0, 0, 0});
    // No frame has run since the last sound began, so that one is still playing and is the one
    // counted.
    EXPECT_EQ(sounding(), 1);
    EXPECT_EQ(players(), 2);
}

// ---------------------------------------------------------------- building blocks

TEST_F(EffectsTest, RingPointsDefaultsSpanNinetyTwoPercentOfATurn) {
    const glm::vec3 c(1, 2, 3);
    const RingPath ring = ring_points(c, 1.5f);
    // Forty steps need 41 points, since both ends of the open ring are included.
    ASSERT_EQ(ring.points.size(), 41u);
    ASSERT_EQ(ring.hints.size(), 41u);
    const glm::vec3 first = ring.points.front() - c, last = ring.points.back() - c;
    EXPECT_NEAR(std::atan2(first.z, first.x), 0.0f, 1e-5f);
    // atan2 answers within half a turn either way, so 0.92 of a turn (331.2 degrees) comes back as
    // -28.8. Taking the remainder by a full turn makes the two angles comparable.
    EXPECT_NEAR(std::remainder(std::atan2(last.z, last.x) - 0.92f * 2 * PI, 2 * PI), 0.0f, 1e-4f);
    for (size_t i = 0; i < ring.points.size(); ++i) {
        // A hint is the way from its point to the centre, at full length: as long as the radius,
        // and point plus hint lands on the centre.
        EXPECT_NEAR(glm::length(ring.hints[i]), 1.5f, 1e-5f);
        EXPECT_NEAR(glm::distance(ring.points[i] + ring.hints[i], c), 0.0f, 1e-5f);
    }
}

TEST_F(EffectsTest, StreakShorterThanTwoCentimetresDrawsNothingAndEveryStreakStartsAtNinetyPercent) {
    // The ends are 1.9 cm apart, just under the limit.
    fx->_spawn_air_streak({0, 1, 0}, {0.019f, 1, 0}, {1, 0, 0, 1}, 0.1f, 0.2f);
    EXPECT_EQ(fx->count(FxTag::Streak), 0);
    // The colour's own alpha is 0.5, yet the streak must start at 0.9: the opacity given by the
    // caller is not used for it.
    fx->_spawn_air_streak({0, 1, 0}, {1, 1, 0}, {1, 0, 0, 0.5f}, 0.1f, 0.2f);
    ASSERT_EQ(fx->count(FxTag::Streak), 1);
    EXPECT_FLOAT_EQ(fx->particle_alpha(fx->particles().back()), 0.9f);
    frames(14);  // past its 0.2 s life
    EXPECT_EQ(fx->count(FxTag::Streak), 0);
}

TEST_F(EffectsTest, BrushTipStreakLengthIsCapped) {
    for (const bool heavy : {false, true}) {
        // The ends are 2 m apart, well past both caps, so the length measured is the cap itself.
        fx->spawn_brush_tip_streak({0, 1, 0}, {2, 1, 0}, {0, 0, 1, 1}, heavy);
        const glm::mat4 m = fx->particle_transform(fx->particles().back());
        // The first column of the transform carries the streak's length; its direction does not
        // matter to the check.
        EXPECT_NEAR(glm::length(glm::vec3(m[0])), heavy ? 0.82f : 0.58f, 1e-5f);
    }
}

TEST_F(EffectsTest, DropletBurstMakesEverySeventhDropLarge) {
    fx->_spawn_ink_droplets({0, 1, 0}, {1, 1, 1, 1}, 8, 0.5f);
    ASSERT_EQ(fx->count(FxTag::Droplet), 8);
    // Large drops have texel size 0.0034..0.0062 on the 32 px texture: at least 0.1088 m wide.
    for (int i = 0; i < 8; ++i) {
        // The system is fresh, so its first eight particles are the eight drops in the order they
        // were made. Indexes 0 and 7 are the large ones.
        const float w = glm::length(fx->particles()[static_cast<size_t>(i)].basis[0]);
        if (i % 7 == 0)
            EXPECT_GE(w, 32 * 0.0034f - 1e-6f) << i;
        else
            EXPECT_LE(w, 32 * 0.0035f + 1e-6f) << i;
    }
    // A count of zero is valid and adds nothing; the eight drops already flying stay.
    fx->_spawn_ink_droplets({0, 1, 0}, {1, 1, 1, 1}, 0, 0.5f);
    EXPECT_EQ(fx->count(FxTag::Droplet), 8);
}

TEST_F(EffectsTest, CountsFromOutsideAreClampedToTheLargestBurst) {
    fx->_spawn_ink_droplets({0, 1, 0}, {1, 1, 1, 1}, 1000000, 0.5f);
    EXPECT_EQ(fx->count(FxTag::Droplet), EffectsSystem::MAX_DROPLETS);
    // A negative count is taken as none, so the total stays where the first burst left it.
    fx->_spawn_ink_droplets({0, 1, 0}, {1, 1, 1, 1}, -5, 0.5f);
    EXPECT_EQ(fx->count(FxTag::Droplet), EffectsSystem::MAX_DROPLETS);
}

// ---------------------------------------------------------------- melee

TEST_F(EffectsTest, SwingArcDropsAndDotsPerTier) {
    struct Case {
        int tier;
        bool heavy;
        int drops, dots;
    };
    // The dots follow 6 + 2 x tier, plus 4 when heavy: tier 2 heavy gives 6 + 4 + 4 = 14. Tiers
    // outside 0 to 2 are brought to the nearest end, so 5 counts as 2 and -3 as 0. A heavy swing
    // throws two drops even at tier 0.
    const Case cases[] = {{0, false, 1, 6}, {1, false, 1, 8}, {2, false, 2, 10}, {2, true, 2, 14},
                          {5, false, 2, 10}, {-3, false, 1, 6}, {0, true, 2, 10}};
    for (const Case& c : cases) {
        // A new system for each case makes its counts start from zero. It stands outside the tree,
        // which spawning does not need.
        EffectsSystem local(&host);
        local.set_textures({texture(8, 8)}, {}, texture(8, 8));
        local.spawn_swing_arc({0, 1, 0}, {0, 0, 1}, {0, 0, 1, 1}, c.heavy, c.tier);
        EXPECT_EQ(local.count(FxTag::AttackInkDrop), c.drops) << "tier " << c.tier << " heavy " << c.heavy;
        EXPECT_EQ(local.count(FxTag::SlashAirDot), c.dots) << "tier " << c.tier << " heavy " << c.heavy;
    }
    // Without the droplet image the drops still fly, unseen; only the fine spray, which is nothing
    // but its looks, is left out.
    EffectsSystem bare(&host);
    bare.spawn_swing_arc({0, 1, 0}, {0, 0, 1}, {0, 0, 1, 1}, true, 2);
    EXPECT_EQ(bare.count(FxTag::AttackInkDrop), 2);
    EXPECT_EQ(bare.count(FxTag::SlashAirDot), 0);
}

// The drops a swing throws paint where the step says they land (the step paints them); the effect
// draws them flying there and paints nothing itself.
TEST_F(EffectsTest, AttackDropsFlyWhereTheStepThrewThemAndPaintNothing) {
    // With a floor under the flights, a paint count of zero cannot be put down to there being
    // nothing to land on.
    floor();
    frames(1);
    AttackDropPath paths[2];
    paths[0] = {{0, 1.2f, 0.2f}, {0.1f, 2.0f, 1.5f}, {0.3f, 0.1f, 2.6f}, 0.5f, 0.4f};
    paths[1] = {{0, 1.2f, 0.2f}, {-0.4f, 2.1f, 1.4f}, {-0.9f, 0.2f, 2.4f}, 0.4f, 0.5f};
    fx->spawn_swing_arc({0, 1.2f, 0}, {0, 0, 1}, {0, 0, 1, 1}, true, 2, paths);
    ASSERT_EQ(fx->count(FxTag::AttackInkDrop), 2);
    std::vector<glm::vec3> ends;
    for (const auto& p : fx->particles())
        if (p.tag == FxTag::AttackInkDrop) ends.push_back(p.pos.last());
    // The ends are compared exactly, not within a tolerance: the landing point must pass through
    // unchanged, or the drawn drop and the painted mark would part.
    EXPECT_EQ(ends, (std::vector<glm::vec3>{paths[0].end, paths[1].end}));
    // 45 frames are 0.75 s.
    frames(45);  // flights end within 0.62 s
    EXPECT_EQ(host.paints, 0);
    EXPECT_EQ(fx->count(FxTag::AttackInkDrop), 0);
    // A swing of its own (no paths from a step) flies its drops where its own numbers say: still no paint.
    fx->spawn_swing_arc({0, 1.2f, 0}, {0, 0, 1}, {0, 0, 1, 1}, false, 0);
    frames(45);
    EXPECT_EQ(host.paints, 0);
}

TEST_F(EffectsTest, TwoAttackDropsFanOutSideways) {
    // The fan must come out without a view point too, so the eye is taken away.
    host.eye.reset();
    std::vector<float> laterals;
    for (int k = 0; k < 40; ++k) {
        EffectsSystem local(&host);
        local.set_textures({}, {}, texture(8, 8));
        local.spawn_swing_arc({0, 1, 0}, {0, 0, 1}, {1, 1, 1, 1}, true, 2);
        // The swing points along +z, so sideways is the x axis and the last x of a flight is where
        // the drop comes down to the side.
        for (const auto& p : local.particles())
            if (p.tag == FxTag::AttackInkDrop) laterals.push_back(p.pos.last().x);
    }
    // Heavy drops: fan +-1.02 plus up to +-0.68, so the two sides never cross.
    int left = 0, right = 0;
    // Each heavy swing adds two drops, so the list is read in pairs. The nearest the two can come
    // is 2 x (1.02 - 0.68) = 0.68 m, which leaves no room for the order to change.
    for (size_t i = 0; i < laterals.size(); i += 2) {
        const float a = laterals[i], b = laterals[i + 1];
        left += a < b;
        right += a > b;
    }
    // Either side may go first, but it has to be the same one in all forty swings.
    EXPECT_TRUE(left == 0 || right == 0) << left << " " << right;
}

TEST_F(EffectsTest, DashLinesAlternateInkAndDark) {
    const glm::vec4 ink(0.9f, 0.1f, 0.2f, 1.0f);
    fx->spawn_dash_speed_lines({0, 0.9f, 0}, {1, 0, 0}, ink);
    std::vector<glm::vec3> colours;
    for (const auto& p : fx->particles())
        if (p.tag == FxTag::Streak) colours.push_back(p.rgb);
    ASSERT_EQ(colours.size(), 10u);
    // Every third line starting with the first is in the ink colour: 0, 3, 6 and 9 of the ten. The
    // other six take another colour.
    for (size_t i = 0; i < colours.size(); ++i)
        EXPECT_EQ(colours[i] == glm::vec3(ink), i % 3 == 0) << i;
    EXPECT_EQ(fx->count(FxTag::DashInkDot), 12);
}

TEST_F(EffectsTest, KiCalloutRisesGrowsAndFades) {
    fx->spawn_ki_threshold({0, 1, 0}, {0.2f, 0.8f, 0.3f, 1}, "MAX");
    ASSERT_EQ(fx->live_labels(), 1);
    EXPECT_EQ(fx->label(0)->text, "MAX");
    frames(35);  // 0.583 s
    ASSERT_EQ(fx->live_labels(), 1);
    // The callout started at y = 1, so it has risen 0.48 m by now.
    EXPECT_NEAR(fx->label(0)->position().y, 1.48f, 0.01f);
    // The size is read as a ratio to the base constant, so the check holds if the base size is
    // changed.
    EXPECT_NEAR(fx->label(0)->pixel_size / EffectsSystem::KI_CALLOUT_PIXEL_SIZE, 17.0f / 12.0f, 1e-3f);
    // 47 frames in all, or 0.783 s.
    frames(12);  // past 0.76 s
    EXPECT_EQ(fx->live_labels(), 0);
}

// ---------------------------------------------------------------- ki and runes

TEST_F(EffectsTest, BindPrisonTimingAndItRunsWhilePaused) {
    fx->spawn_bind_runes({0, 1, 0}, {1, 0, 1, 1}, 2.0f);
    const EffectsSystem::Group* g = prison();
    ASSERT_NE(g, nullptr);
    // The three parts are opening, holding and closing. The asked 2.0 s is the whole, so the hold
    // gets what the two ends leave: 2.0 - 0.28 = 1.72.
    EXPECT_NEAR(g->life, 0.14f + 1.72f + 0.14f, 1e-5f);
    EXPECT_NEAR(g->scale.at(0.14f).x, 1.0f, 1e-5f);
    EXPECT_NEAR(g->angle.x_at(0.14f), 0.0f, 1e-5f);
    // The turning happens during the hold: none by the end of the opening, then 1.15 turns by the
    // start of the closing.
    EXPECT_NEAR(g->angle.x_at(0.14f + 1.72f), 1.15f * 2 * PI, 1e-4f);
    // While closing, the prison narrows to a fifth and stretches a little upward.
    EXPECT_NEAR(g->scale.at(2.0f).x, 0.2f, 1e-5f);
    EXPECT_NEAR(g->scale.at(2.0f).y, 1.18f, 1e-5f);
    EXPECT_EQ(fx->count(FxTag::RuneBar), 3 + 2 + 3 + 2 + 3);  // glyphs 0, 2, 4 have the crossbar
    EXPECT_EQ(fx->count(FxTag::Ring), 2);
    // With the tree paused, 125 frames are 2.083 s, just past the life of 2.0 s. If the prison
    // stood still in a pause it would still be here.
    tree.set_paused(true);
    frames(125);
    EXPECT_EQ(prison(), nullptr);
    EXPECT_EQ(fx->count(FxTag::RuneBar), 0);
    tree.set_paused(false);

    // A short bind still gets a hold of 0.1 s. The two ends already take 0.28 s of the asked 0.2,
    // so the life becomes 0.14 + 0.10 + 0.14 = 0.38.
    fx->spawn_bind_runes({0, 1, 0}, {1, 0, 1, 1}, 0.2f);
    ASSERT_NE(prison(), nullptr);
    EXPECT_NEAR(prison()->life, 0.38f, 1e-5f);
}

TEST_F(EffectsTest, GlyphLockBurstForTheCannonHasThreeRings) {
    // "slash" is the rune that stands for the cannon in these spawners.
    fx->spawn_glyph_lock_burst({0, 1, 0}, {1, 1, 0, 1}, "slash");
    EXPECT_EQ(fx->count(FxTag::Ring), 3);
    EXPECT_EQ(fx->count(FxTag::Droplet), 18);
    EXPECT_NEAR(fx->particle_alpha(fx->particles().back()), 0.42f, 1e-5f);
    // Any other name, even an unknown one, falls back to the plain burst of two rings and ten
    // drops.
    for (const char* rune : {"lightning", "bind", "projectile", "wave", "other"}) {
        EffectsSystem local(&host);
        local.set_textures({texture(8, 8)}, {}, texture(8, 8));
        local.spawn_glyph_lock_burst({0, 1, 0}, {1, 1, 0, 1}, rune);
        EXPECT_EQ(local.count(FxTag::Ring), 2) << rune;
        EXPECT_EQ(local.count(FxTag::Droplet), 10) << rune;
    }
}

// Every glowing piece glows in its own ink colour at its energy: the lock rings 2.0 (the cannon's
// 2.8), the charge pulse's ring 2.2 and strands 1.5, the prison's rings 2.4 and bars 4.0 (drawn
// opaque), the wind-up ring 2.8, the block ring 2.0; rings and strands blend by their opacity.
TEST_F(EffectsTest, GlowingPiecesEmitTheirInkColourAtTheirEnergy) {
    struct Case {
        const char* what;
        // The spawner is handed its system, so each case runs on a fresh one and its pieces cannot
        // mix with another case's.
        std::function<void(EffectsSystem&)> spawn;
        FxTag tag;
        float energy;
        bool blended;
    };
    const glm::vec4 ink{0.1f, 0.45f, 1.0f, 1.0f};
    const Case cases[] = {
        {"lock ring", [&](EffectsSystem& e) { e.spawn_glyph_lock_burst({0, 1, 0}, ink, "bind"); }, FxTag::Ring, 2.0f,
         true},
        {"cannon lock ring", [&](EffectsSystem& e) { e.spawn_glyph_lock_burst({0, 1, 0}, ink, "slash"); },
         FxTag::Ring, 2.8f, true},
        {"charge ring", [&](EffectsSystem& e) { e.spawn_charge_pulse({0, 1, 0}, ink); }, FxTag::Ring, 2.2f, true},
        {"charge strand", [&](EffectsSystem& e) { e.spawn_charge_pulse({0, 1, 0}, ink); }, FxTag::Strand, 1.5f,
         true},
        {"prison ring", [&](EffectsSystem& e) { e.spawn_bind_runes({0, 1, 0}, ink, 1.0f); }, FxTag::Ring, 2.4f, true},
        {"prison bar", [&](EffectsSystem& e) { e.spawn_bind_runes({0, 1, 0}, ink, 1.0f); }, FxTag::RuneBar, 4.0f,
         false},
        {"wind-up ring", [&](EffectsSystem& e) { e.spawn_finisher_windup({0, 1, 0}, {0, 0, -1}, ink); }, FxTag::Ring,
         2.8f, true},
        {"block ring", [&](EffectsSystem& e) { e.spawn_shield_block({0, 1, 0}, ink); }, FxTag::Ring, 2.0f, true},
    };
    for (const Case& c : cases) {
        EffectsSystem local(&host);
        local.set_textures({texture(8, 8)}, {}, texture(8, 8));
        c.spawn(local);
        int seen = 0;
        for (const auto& p : local.particles()) {
            if (p.tag != c.tag) continue;
            ++seen;
            // The cast gives null for any other kind of material, and the assertion then names the
            // case instead of reading through it.
            const auto* m = dynamic_cast<const platform::StandardMaterial3D*>(local.look_material(p.look));
            ASSERT_NE(m, nullptr) << c.what;
            // The glow takes its colour from the piece's albedo. That is why the colour is checked
            // on the particle further down, and not on the material.
            EXPECT_TRUE(m->emission_enabled && m->emission_from_albedo) << c.what;
            EXPECT_FLOAT_EQ(m->emission_energy, c.energy) << c.what;
            EXPECT_EQ(m->shading_mode, platform::ShadingMode::Unshaded) << c.what;
            EXPECT_EQ(m->transparency == platform::Transparency::Alpha, c.blended) << c.what;
            EXPECT_EQ(m->blend_mode, platform::BlendMode::Mix) << c.what;
            EXPECT_EQ(p.rgb, glm::vec3(ink)) << "the glow is the piece's own ink colour: " << c.what;
        }
        // Without this, a spawner that made no piece of the tag would pass, as the loop above
        // would have checked nothing.
        EXPECT_GT(seen, 0) << c.what;
    }
    // Plain ink pieces do not glow.
    fx->spawn_glyph_shatter({0, 1, 0}, ink, "bind");
    for (const auto& p : fx->particles()) {
        const auto* m = dynamic_cast<const platform::StandardMaterial3D*>(fx->look_material(p.look));
        ASSERT_NE(m, nullptr);
        EXPECT_FALSE(m->emission_enabled);
    }
}

TEST_F(EffectsTest, ShatterAndComicBurst) {
    fx->spawn_glyph_shatter({0, 1, 0}, {1, 1, 0, 1}, "slash");
    EXPECT_EQ(fx->count(FxTag::Streak), 13);
    EXPECT_FLOAT_EQ(host.shake, 0.05f);
    // The recording host keeps the largest shake, so the cannon's 0.05 would otherwise hide that
    // the next shatter asks for none.
    host.shake = 0.0f;
    // A third of a second lets the first streaks end, so the next count is the new shatter's
    // alone.
    frames(20);
    fx->spawn_glyph_shatter({0, 1, 0}, {1, 1, 0, 1}, "wave");
    EXPECT_EQ(fx->count(FxTag::Streak), 8);
    EXPECT_FLOAT_EQ(host.shake, 0.0f);
    frames(20);
    const glm::vec4 ink(0.1f, 0.9f, 0.4f, 1);
    fx->spawn_manga_impact_burst({0, 1, 0}, ink);
    std::vector<bool> coloured;
    for (const auto& p : fx->particles())
        if (p.tag == FxTag::Streak) coloured.push_back(p.rgb == glm::vec3(ink));
    // Ten streaks, each fourth in the ink colour, starting with the first: 0, 4 and 8.
    EXPECT_EQ(coloured, (std::vector<bool>{true, false, false, false, true, false, false, false, true, false}));
}

TEST_F(EffectsTest, RuneBurstReachAndClusterFollowQuality) {
    // The lowest and highest quality, with the reach of the streaks and the radius of the floor
    // cluster expected at each.
    for (const auto& [quality, reach, radius] : {std::tuple{0.0f, 1.8f, 0.9f}, std::tuple{1.0f, 3.1f, 1.4f}}) {
        EffectsSystem local(&host);
        local.set_textures({texture(8, 8)}, {}, texture(8, 8));
        local.spawn_rune_burst({0, 1, 0}, {0, 0, -1}, {1, 1, 1, 1}, quality);
        float longest = 0.0f;
        for (const auto& p : local.particles())
            if (p.tag == FxTag::Streak) longest = std::max(longest, glm::length(p.basis[0]));
        // The middle streak runs straight along the direction from 0.05 m up.
        EXPECT_NEAR(longest, std::sqrt(reach * reach + 0.05f * 0.05f), 0.2f) << quality;
        // The host is shared by both rounds, but each burst overwrites the radius, so this reads
        // the round's own.
        EXPECT_NEAR(host.last_cluster_radius, radius, 1e-5f);
        EXPECT_EQ(local.count(FxTag::RuneBar), 12);
    }
}

// ---------------------------------------------------------------- bursts and hit feedback

TEST_F(EffectsTest, LandingBurstAtNinePointFourAndSixteen) {
    // The strength drives the rest. Both samples fit a radius of 0.72 + 0.54 x strength and a
    // shake of 0.055 x strength: at 0.45 that is 0.963 and 0.02475.
    const auto slow = EffectsSystem::landing_burst(9.4f);
    EXPECT_FLOAT_EQ(slow.strength, 0.45f);
    EXPECT_NEAR(slow.cluster_radius, 0.963f, 1e-5f);
    EXPECT_EQ(slow.drops, 15);
    EXPECT_NEAR(slow.spread, 0.64f, 1e-5f);
    EXPECT_NEAR(slow.shake, 0.02475f, 1e-6f);
    const auto fast = EffectsSystem::landing_burst(16.0f);
    EXPECT_FLOAT_EQ(fast.strength, 1.0f);
    EXPECT_NEAR(fast.cluster_radius, 1.26f, 1e-5f);
    EXPECT_EQ(fast.drops, 22);
    EXPECT_NEAR(fast.spread, 0.86f, 1e-5f);
    EXPECT_NEAR(fast.shake, 0.055f, 1e-6f);
    // Beyond the range the strength is held at its ends, 0.45 for slow landings and 1.0 for fast
    // ones.
    EXPECT_FLOAT_EQ(EffectsSystem::landing_burst(2.0f).strength, 0.45f);
    EXPECT_FLOAT_EQ(EffectsSystem::landing_burst(40.0f).strength, 1.0f);

    // No ground below: nothing at all.
    fx->spawn_ki_landing_burst({0, 1, 0}, {1, 1, 1, 1}, 16.0f);
    EXPECT_EQ(fx->particles().size(), 0u);
    floor();
    // One frame passes before the burst has to find the new floor.
    frames(1);
    fx->spawn_ki_landing_burst({0, 0, 0}, {1, 1, 1, 1}, 16.0f);
    EXPECT_EQ(fx->count(FxTag::LandingInkDrop), 22);
    EXPECT_EQ(fx->count(FxTag::Streak), 5);
    EXPECT_NEAR(host.shake, 0.055f, 1e-6f);
    // The splat is the step's (it painted it when the landing was recorded); only an online guest's
    // replay of the host's landing paints its copy here.
    EXPECT_EQ(host.clusters, 0);
    // The flag marks the call as a replay from the host. It is cleared straight after, because any
    // effect spawned while it is set counts as remote.
    fx->applying_remote_fx = true;
    fx->spawn_ki_landing_burst({0, 0, 0}, {1, 1, 1, 1}, 16.0f);
    fx->applying_remote_fx = false;
    EXPECT_EQ(host.clusters, 1);
    EXPECT_NEAR(host.last_cluster_radius, 1.26f, 1e-5f);
}

TEST_F(EffectsTest, CutMarkLengthsLayersAndHolds) {
    struct Case {
        float strength, length;
    };
    // The length is 1.7 + 5 x strength, kept within 1.8 to 2.8. Strength 0.07 gives 2.05; 0.0
    // would give 1.7 and is raised to 1.8; 0.5 would give 4.2 and is cut to 2.8.
    for (const Case& c : {Case{0.2f, 2.7f}, Case{0.07f, 2.05f}, Case{0.5f, 2.8f}, Case{0.0f, 1.8f}})
        EXPECT_NEAR(EffectsSystem::cut_mark_length(c.strength), c.length, 1e-5f) << c.strength;

    // The last argument asks for a crossed mark: two lines of three layers each, so six pieces.
    fx->spawn_slash_cut_mark({0, 1, 0}, {1, 0, 0, 1}, 0.2f, true);
    ASSERT_EQ(fx->count(FxTag::SlashCutMark), 6);
    const auto& ps = fx->particles();
    for (int line = 0; line < 2; ++line) {
        // The second line stays 0.02 s longer than the first.
        const float hold = line == 0 ? 0.08f : 0.10f;
        for (int l = 0; l < 3; ++l) {
            // The pieces come line by line, three layers at a time, so this index depends on the
            // order of spawning.
            const auto& p = ps[static_cast<size_t>(line * 3 + l)];
            // Full thickness up to the end of the hold, then shrinking across the line for the
            // remaining 0.13 s.
            EXPECT_FLOAT_EQ(p.scale.at(hold).y, 1.0f);
            EXPECT_LT(p.scale.at(hold + 0.01f).y, 1.0f);
            EXPECT_NEAR(p.life, hold + 0.13f, 1e-6f);
            EXPECT_EQ(p.clock, FxClock::Real);
            const auto* m = dynamic_cast<const platform::StandardMaterial3D*>(fx->look_material(p.look));
            ASSERT_NE(m, nullptr);
            // Without the depth test the mark shows through the fighters, so nothing but the
            // priority decides how its layers lie. They run 10, 11, 12, each drawn over the one
            // before.
            EXPECT_TRUE(m->no_depth_test);
            EXPECT_EQ(m->render_priority, 10 + l);
        }
    }
    // The ink line of a crossed 0.2 mark: 2.7 m long, 0.085 x 1.25 wide.
    EXPECT_NEAR(glm::length(ps[1].basis[0]), 2.7f, 1e-4f);
    EXPECT_NEAR(glm::length(ps[1].basis[1]), 0.085f * 1.25f, 1e-5f);
    // Real time: it ends on time through hit-stop.
    tree.set_time_scale(0.03);
    frames(15);
    EXPECT_EQ(fx->count(FxTag::SlashCutMark), 0);
}

TEST_F(EffectsTest, HitCardAtStrengthsSevenAndTwentyTwoHundredths) {
    struct Case {
        float strength, factor, outline_life;
        int drops;
    };
    for (const Case& c : {Case{0.07f, 1.042f, 0.32f, 10}, Case{0.22f, 1.72f, 0.42f, 18}}) {
        EffectsSystem local(&host);
        // The splat is 100 px wide, which makes the card's width easy to follow: 100 x 0.0052 x
        // 1.042 = 0.542 m for the light hit.
        local.set_textures({}, {texture(100, 100)}, texture(8, 8));
        local._spawn_hit_ink_card({0, 1, 0}, {1, 0, 0, 1}, c.strength);
        EXPECT_NEAR(EffectsSystem::hit_card(c.strength).size_factor, c.factor, 1e-5f);
        EXPECT_EQ(local.count(FxTag::Droplet), c.drops);
        for (const auto& p : local.particles()) {
            if (p.tag == FxTag::HitSplashOutline) {
                EXPECT_NEAR(p.life, c.outline_life, 1e-5f);
                EXPECT_NEAR(glm::length(p.basis[0]), 100 * 0.0052f * c.factor, 1e-4f);
            }
        }
    }
    EffectsSystem bare(&host);
    bare._spawn_hit_ink_card({0, 1, 0}, {1, 0, 0, 1}, 0.22f);
    EXPECT_TRUE(bare.particles().empty());  // no splat images: not even its droplets
}

TEST_F(EffectsTest, InkBoomAtSizesThreeTenthsAndOne) {
    struct Case {
        float size;
        int blobs;
        float dark, ink;
    };
    for (const Case& c : {Case{0.3f, 4, 1.38f, 1.26f}, Case{1.0f, 9, 4.6f, 4.2f}}) {
        EffectsSystem local(&host);
        // No droplet image is given, and the boom must still make all its blobs and cards.
        local.set_textures({}, {texture(8, 8)}, nullptr);
        local._spawn_ink_boom({0, 1, 0}, {0, 0, 1, 1}, c.size);
        EXPECT_EQ(local.count(FxTag::BoomBlob), c.blobs);
        std::vector<float> cards;
        for (const auto& p : local.particles())
            if (p.tag == FxTag::BoomCard) cards.push_back(glm::length(p.basis[0]));
        ASSERT_EQ(cards.size(), 2u);
        // The dark card is made first and lies 4.6 m wide at size 1, the ink card 4.2 m. Both go
        // with the size: 0.3 x 4.6 = 1.38.
        EXPECT_NEAR(cards[0], c.dark, 1e-5f);
        EXPECT_NEAR(cards[1], c.ink, 1e-5f);
    }
    struct Count {
        float size;
        int blobs;
    };
    // The counts fit nine blobs per unit of size, made whole and kept within 4 to 14. Size 0.3
    // would come to 2.7 and is raised to 4; size 3.0 would come to 27 and is cut to 14.
    for (const Count& c : {Count{0.3f, 4}, Count{0.35f, 4}, Count{0.5f, 5}, Count{0.55f, 5}, Count{0.95f, 9},
                           Count{1.0f, 9}, Count{3.0f, 14}})
        EXPECT_EQ(EffectsSystem::boom_blob_count(c.size), c.blobs) << c.size;
}

TEST_F(EffectsTest, InkBoomRunsInRealTimeThroughHitStop) {
    fx->_spawn_ink_boom({0, 1, 0}, {0, 0, 1, 1}, 1.0f);
    tree.set_time_scale(0.03);
    // In slowed time these frames add up to only 0.019 s, so a boom on the game's clock would
    // still be near its start.
    frames(38);  // 0.633 s of real time
    EXPECT_EQ(fx->count(FxTag::BoomCard), 0);
    EXPECT_EQ(fx->count(FxTag::BoomBlob), 0);
}

TEST_F(EffectsTest, TheUltimateImpactsQuieterLevelDoesNotStick) {
    auto* audio = root->make_child<platform::AudioPlayer3D>("ImpactAudio");
    // An uneven level, unlike the one the cannon sets, so a level that is put back can be told
    // from one left behind.
    audio->set_volume_db(-7.0f);
    host.impact = audio;
    fx->spawn_projectile_impact({0, 0, 0}, {1, 1, 1, 1}, false);
    EXPECT_FLOAT_EQ(audio->volume_db(), -7.0f);
    // The cannon plays 3 dB under the player's own level.
    fx->spawn_ultimate_cannon_impact({0, 0, 0}, {1, 1, 1, 1});
    EXPECT_FLOAT_EQ(audio->volume_db(), -10.0f);
    EXPECT_FLOAT_EQ(audio->pitch_scale(), 0.64f);
    // Had the impact taken the player's present level as its base, it would read -10 here. The
    // base is kept apart, so the own level comes back.
    fx->spawn_projectile_impact({0, 0, 0}, {1, 1, 1, 1}, true);
    EXPECT_FLOAT_EQ(audio->volume_db(), -7.0f);
    EXPECT_FLOAT_EQ(audio->pitch_scale(), 0.72f);
}

// A hit's impact sound may lower the shared player before any projectile lands: the projectile's impact
// still plays at the player's own level, kept when the player was made, not the hit's.
TEST_F(EffectsTest, AProjectileImpactKeepsThePlayersOwnLevelAfterAQuieterHit) {
    auto* audio = root->make_child<platform::AudioPlayer3D>("ImpactAudio");
    audio->set_volume_db(-7.0f);
    host.impact = audio;
    // This has to come before anything lowers the player, since the level kept is the one it has
    // at the time of the call.
    fx->keep_impact_level();
    audio->set_volume_db(-16.0f);  // a light hit's impact sound went first
    fx->spawn_projectile_impact({0, 0, 0}, {1, 1, 1, 1}, false);
    EXPECT_FLOAT_EQ(audio->volume_db(), -7.0f);
}

TEST_F(EffectsTest, UltimateImpactIsAFewDrawsWithSharedMaterials) {
    fx->spawn_ultimate_cannon_impact({0, 0, 0}, {1, 0, 0, 1});
    // 90 drops, 20 streaks, 2 cards, 9 blobs: over a hundred objects...
    EXPECT_GE(fx->particles().size(), 120u);
    frames(1);
    // ...drawn by a handful of looks: the drops share one, the streaks one per stroke image.
    EXPECT_LE(fx->live_looks(), 5);
    // The first particle stands for the drops, which relies on the impact spawning a drop before
    // its streaks, cards and blobs.
    const uint16_t drop_look = fx->particles().front().look;
    for (const auto& p : fx->particles())
        if (p.tag == FxTag::Droplet) {
            EXPECT_EQ(p.look, drop_look);
        }
    EXPECT_FLOAT_EQ(host.punch, 0.72f);
    EXPECT_FLOAT_EQ(host.shake, 0.24f);
}

TEST_F(EffectsTest, ASteadyFrameOfLiveEffectsAllocatesNothing) {
    fx->spawn_ultimate_cannon_impact({0, 0, 0}, {1, 0, 0, 1});
    fx->spawn_bind_runes({0, 1, 0}, {1, 0, 1, 1}, 2.0f);
    fx->spawn_charge_pulse({0, 1, 0}, {1, 0, 1, 1});
    const RingPath ring = ring_points({0, 0.3f, 0}, 1.0f);
    // The shape holds for 1.0 s, far longer than the 13 frames of this test, so it is alive during
    // the whole count.
    InkRibbon* shape = fx->spawn_ink_shape(ring.points, ring.hints, {0, 0, 1, 1}, 0.3f, 1.0f, 0.2f);
    ASSERT_NE(shape, nullptr);
    frames(3);  // the looks are made and their instance stores grown on first use
    // Counting is switched on just around the loop. The spawning above may allocate, and so may
    // the assertions below.
    render_alloc_count::count = 0;
    render_alloc_count::counting = true;
    for (int i = 0; i < 10; ++i) {
        // The system and the ribbon are stepped directly, so work the tree does in a frame of its
        // own is not counted against them.
        fx->process(1.0 / 60.0);
        shape->process(1.0 / 60.0);
    }
    render_alloc_count::counting = false;
    EXPECT_EQ(render_alloc_count::count, 0u);
    // Shows that the loop had real work to do: with no live pieces, allocating nothing would prove
    // nothing.
    EXPECT_GT(fx->particles().size(), 100u);
}

TEST_F(EffectsTest, FighterQueries) {
    platform::Node3D* a = root->make_child<platform::Node3D>("Player");
    platform::Node3D* b = root->make_child<platform::Node3D>("Enemy");
    a->set_position({-1, 0, 0});
    b->set_position({1, 0, 0});
    EXPECT_EQ(fx->_fighter_nearest({0, 0, 0}), nullptr);
    host.fighters[1] = b;
    // With one fighter there, that one is the nearest however far away it is.
    EXPECT_EQ(fx->_fighter_nearest({-5, 0, 0}), b);
    host.fighters[0] = a;
    EXPECT_EQ(fx->_fighter_nearest({0, 0, 0}), a);  // a tie goes to the player
    EXPECT_EQ(fx->_fighter_nearest({0.5f, 0, 0}), b);
    // -2 stands for a fighter with no view of its own, and a null fighter gets it too. Outside
    // local versus the player is -1; in versus each fighter gives the index of its own view, 0 or
    // 1.
    EXPECT_EQ(fx->_view_of_fighter(nullptr), -2);
    EXPECT_EQ(fx->_view_of_fighter(a), -1);
    EXPECT_EQ(fx->_view_of_fighter(b), -2);
    host.versus = true;
    EXPECT_EQ(fx->_view_of_fighter(a), 0);
    EXPECT_EQ(fx->_view_of_fighter(b), 1);
}

// ---------------------------------------------------------------- the relay rule

TEST_F(EffectsTest, RelayRuleOnHostAndGuest) {
    host.host = true;
    fx->spawn_shield_block({0, 1, 0}, {1, 0, 0, 1});
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0]["kind"], "fx");
    EXPECT_EQ(host.sent[0]["fn"], "spawn_shield_block");
    // The two arguments travel as they were passed: the place and the colour.
    EXPECT_EQ(host.sent[0]["args"].size(), 2u);
    // Sending does not replace drawing; the host shows the ring itself as well.
    EXPECT_EQ(fx->count(FxTag::Ring), 1);
    // While this is set the effect still runs on the host but no event goes out, so the count
    // stays at one.
    fx->suppress_net_fx = true;
    fx->spawn_shield_block({0, 1, 0}, {1, 0, 0, 1});
    EXPECT_EQ(host.sent.size(), 1u);
    fx->suppress_net_fx = false;
    // The jump burst's floor strokes go only inside its own call.
    fx->spawn_ki_jump_burst({0, 0, 0}, {1, 0, 0, 1});
    EXPECT_EQ(host.sent.size(), 2u);
    EXPECT_FALSE(fx->suppress_net_fx);
    // Not relayed: the swing arc sends nothing.
    fx->spawn_swing_arc({0, 1, 0}, {0, 0, 1}, {1, 0, 0, 1}, false, 0);
    EXPECT_EQ(host.sent.size(), 2u);

    host.host = false;
    host.guest = true;
    const size_t before = fx->particles().size();
    fx->spawn_manga_impact_burst({0, 1, 0}, {1, 0, 0, 1});
    fx->spawn_bind_runes({0, 1, 0}, {1, 0, 0, 1}, 1.0f);
    // A guest asks for the same effects from its own copy of the game but draws none of them; they
    // come from the host. Otherwise they would show twice.
    EXPECT_EQ(fx->particles().size(), before);
    // The same call does draw when it is made on the host's behalf.
    fx->applying_remote_fx = true;
    fx->spawn_manga_impact_burst({0, 1, 0}, {1, 0, 0, 1});
    EXPECT_GT(fx->particles().size(), before);
}

TEST_F(EffectsTest, InkShapeEventsAndGuestShapes) {
    platform::Node3D* player = root->make_child<platform::Node3D>("Player");
    platform::Node3D* enemy = root->make_child<platform::Node3D>("Enemy");
    platform::Node3D* carrier = root->make_child<platform::Node3D>("Carrier");
    host.fighters[0] = player;
    host.fighters[1] = enemy;
    host.host = true;
    // A full turn in 24 steps gives 25 points, the last on top of the first. Each goes out as
    // three numbers, hence the 75 below.
    const RingPath ring = ring_points({0, 1, 0}, 1.0f, 1.0f, 0.0f, 24);
    struct Case {
        platform::Node3D* follow;
        const char* sent;  // null: nothing sent
    };
    // A followed fighter is sent as the name of its side, since a node pointer means nothing to
    // the other machine. A shape that follows nothing is sent with an empty name, and one on a
    // node that is no fighter stays local.
    for (const Case& c : {Case{player, "host"}, Case{enemy, "guest"}, Case{nullptr, ""}, Case{carrier, nullptr}}) {
        // Each round looks at its own message, so the earlier ones are dropped.
        host.sent.clear();
        EXPECT_NE(fx->spawn_ink_shape(ring.points, ring.hints, {1, 0, 0, 1}, 0.22f, 0.08f, 0.18f, c.follow, 0, 0.3f), nullptr);
        if (!c.sent) {
            EXPECT_TRUE(host.sent.empty());
            continue;
        }
        ASSERT_EQ(host.sent.size(), 1u);
        EXPECT_EQ(host.sent[0]["kind"], "shape");
        EXPECT_EQ(host.sent[0]["follow"], c.sent);
        EXPECT_EQ(host.sent[0]["points"].size(), 25u * 3u);
    }
    host.sent.clear();
    // Relaying comes before the check on the points, so the event leaves even when the shape comes
    // to nothing here.
    EXPECT_EQ(fx->spawn_ink_shape({glm::vec3(0)}, {}, {1, 0, 0, 1}, 0.2f, 0.1f, 0.1f, nullptr, 0, 0.2f), nullptr);
    EXPECT_EQ(host.sent.size(), 1u);  // sent, but one point draws nothing

    host.host = false;
    host.guest = true;
    // On a guest, shapes that stand free or follow a fighter are the host's to send, so the call
    // gives null. The carrier's shape is not sent by the host, so the guest has to draw it itself.
    EXPECT_EQ(fx->spawn_ink_shape(ring.points, ring.hints, {1, 0, 0, 1}, 0.2f, 0.1f, 0.1f, nullptr, 0, 0.2f), nullptr);
    EXPECT_EQ(fx->spawn_ink_shape(ring.points, ring.hints, {1, 0, 0, 1}, 0.2f, 0.1f, 0.1f, player, 0, 0.2f), nullptr);
    EXPECT_NE(fx->spawn_ink_shape(ring.points, ring.hints, {1, 0, 0, 1}, 0.2f, 0.1f, 0.1f, carrier, 0, 0.2f), nullptr);
}

TEST_F(EffectsTest, ShapePointsFromOutsideAreClamped) {
    host.host = true;
    std::vector<glm::vec3> points(500, glm::vec3(0.0f));
    // The points lie 1 cm apart and differ, so none can be merged as copies and the limit on their
    // number is what is tested.
    for (size_t i = 0; i < points.size(); ++i) points[i] = glm::vec3(0.01f * static_cast<float>(i), 1, 0);
    InkRibbon* shape = fx->spawn_ink_shape(points, {}, {1, 0, 0, 1}, 0.2f, 0.5f, 0.1f, nullptr, 100000, 0.2f);
    ASSERT_NE(shape, nullptr);
    // The limit applies to what is sent too: 128 points of three numbers each.
    EXPECT_EQ(host.sent.at(0)["points"].size(), 128u * 3u);
    EXPECT_EQ(host.sent.at(0)["drops"], EffectsSystem::MAX_DROPLETS);
    EXPECT_LE(shape->sample_count(), InkRibbon::MAX_SAMPLES);
    // 72 samples have 71 spans of 4 steps each, plus the closing point: 71 x 4 + 1 = 285.
    EXPECT_LE(shape->path_points().size(), 285u);
}

// ---------------------------------------------------------------- the ink ribbon

class RibbonTest : public EffectsTest {
protected:
    // The effects system owns the ribbon and frees it when it is done. The plain pointer is good
    // while the ribbon lives; tests that watch it go hold a Ref instead.
    InkRibbon* ribbon() {
        auto r = std::make_unique<InkRibbon>();
        return fx->add_child(std::move(r));
    }
    // Samples of a swing about the chest at `centre`, radius 1.2, over `degrees`.
    void swing(InkRibbon* r, const glm::vec3& centre, float degrees, int samples = 12) {
        for (int i = 0; i < samples; ++i) {
            // Dividing by one less than the count puts the last sample exactly at `degrees`.
            const float a = degrees * PI / 180.0f * static_cast<float>(i) / static_cast<float>(samples - 1);
            const glm::vec3 tip = centre + glm::vec3(std::cos(a), 0, std::sin(a)) * 1.2f;
            // The inner end lies 30 percent of the way from the tip to the centre. Passing the
            // centre as the third argument is what makes the ribbon fit an arc instead of a
            // spline.
            r->add_sample(tip, glm::mix(tip, centre, 0.3f), centre);
        }
    }
};

TEST_F(RibbonTest, OneSampleThenStopFreesItNextFrame) {
    // The Ref turns null when the node is freed, so the check below never reads a dead ribbon.
    platform::Ref<InkRibbon> r(ribbon());
    r->add_sample({0, 1, 0}, {0, 0.8f, 0});
    r->stop();
    frames(1);
    EXPECT_EQ(r.get(), nullptr);
}

TEST_F(RibbonTest, TwoSamplesMakeAFivePointSpline) {
    InkRibbon* r = ribbon();
    r->add_sample({0, 1, 0}, {0, 0.8f, 0});
    r->add_sample({0.5f, 1, 0}, {0.5f, 0.8f, 0});
    EXPECT_EQ(r->path_points().size(), 5u);
    // Two vertices, one on each edge, for each of the five path points.
    EXPECT_EQ(r->mesh->surface(0).arrays.vertex_count(), 10u);
}

TEST_F(RibbonTest, CloseSamplesMoveTheLastAndTheSeventyThirdEvictsTheFirst) {
    InkRibbon* r = ribbon();
    // The samples below cover over 7 m. At the usual limit the ribbon would stop taking them long
    // before the 73rd.
    r->max_length = 1000.0f;
    r->add_sample({0, 1, 0}, {0, 0.8f, 0});
    // Only 1 cm from the one before, so it replaces that sample's place instead of adding a new
    // one.
    r->add_sample({0.01f, 1, 0}, {0.01f, 0.8f, 0});
    EXPECT_EQ(r->sample_count(), 1);
    EXPECT_FLOAT_EQ(r->sample_outer(0).x, 0.01f);
    for (int i = 1; i < 73; ++i) r->add_sample({0.01f + 0.1f * static_cast<float>(i), 1, 0}, {0, 0.8f, 0});
    EXPECT_EQ(r->sample_count(), InkRibbon::MAX_SAMPLES);
    // The oldest left is now the second sample, at 0.01 + 0.1 = 0.11.
    EXPECT_NEAR(r->sample_outer(0).x, 0.11f, 1e-5f);
    EXPECT_LE(r->path_points().size(), 285u);
}

TEST_F(RibbonTest, ALongGivenPathIsSpreadOverAtMostSeventyTwoPoints) {
    // 128 points from outside would make a band of 509; the ribbon keeps 72, from first to last.
    const RingPath ring = ring_points({0, 1, 0}, 1.0f, 1.0f, 0.0f, 127);
    ASSERT_EQ(ring.points.size(), 128u);
    InkRibbon* r = ribbon();
    r->set_path(ring.points, ring.hints);
    EXPECT_EQ(r->sample_count(), InkRibbon::MAX_SAMPLES);
    EXPECT_EQ(r->path_points().size(), 285u);
    // Thinning the path must keep both ends, or a closed ring would show a gap.
    EXPECT_NEAR(glm::distance(r->path_points().front(), ring.points.front()), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(r->path_points().back(), ring.points.back()), 0.0f, 1e-5f);
    // Still a circle of radius 1 all round.
    for (int i = 0; i < r->sample_count(); ++i)
        EXPECT_NEAR(glm::distance(r->sample_outer(i), glm::vec3(0, 1, 0)), 1.0f, 1e-4f);
}

TEST_F(RibbonTest, LengthLimitStopsEmitting) {
    InkRibbon* r = ribbon();
    // Forty samples would reach 3.9 m, past the default limit of 3 m, and the loop ends as soon as
    // the ribbon stops taking them.
    for (int i = 0; i < 40 && r->emitting(); ++i) r->add_sample({0.1f * static_cast<float>(i), 1, 0}, {0, 0.8f, 0});
    EXPECT_FALSE(r->emitting());
    EXPECT_GE(r->path_length(), 3.0f);
}

TEST_F(RibbonTest, SwingsDrawClampedArcs) {
    struct Case {
        float degrees, drawn;
    };
    // The arc is drawn wider than the swing: 60 degrees (1.05 rad) becomes 1.9 rad and 180 degrees
    // (3.14 rad) becomes 3.95.
    for (const Case& c : {Case{60.0f, 1.9f}, Case{180.0f, 3.95f}}) {
        InkRibbon* r = ribbon();
        swing(r, {2, 1.15f, 3}, c.degrees);
        EXPECT_NEAR(r->arc_sweep(), c.drawn, 1e-4f) << c.degrees;
        EXPECT_NEAR(r->arc_sweep() * 180.0f / PI, c.drawn == 1.9f ? 108.9f : 226.3f, 0.05f);
        // The fitted radius is kept within these bounds whatever the samples say; the swing's own
        // 1.2 m lies well inside.
        EXPECT_GE(r->arc_radius(), 0.8f);
        EXPECT_LE(r->arc_radius(), 2.4f);
        // The arc ends at the newest sample.
        EXPECT_NEAR(glm::distance(r->path_points().back(), r->sample_outer(r->sample_count() - 1)), 0.0f, 1e-3f);
    }
}

TEST_F(RibbonTest, ACentreAtTheOriginStillFitsTheArc) {
    InkRibbon* r = ribbon();
    // The origin is a valid centre. A ribbon that took a zero vector to mean "no centre" would
    // draw a spline here and report a sweep of 0.
    swing(r, {0, 0, 0}, 60.0f);
    EXPECT_NEAR(r->arc_sweep(), 1.9f, 1e-4f);
    InkRibbon* plain = ribbon();
    for (int i = 0; i < 5; ++i) plain->add_sample({0.3f * static_cast<float>(i), 1, 0}, {0.3f * static_cast<float>(i), 0.8f, 0});
    EXPECT_FLOAT_EQ(plain->arc_sweep(), 0.0f);  // no centres: a spline
    // Five samples make four spans of four steps, plus one: 17.
    EXPECT_EQ(plain->path_points().size(), 17u);
}

TEST_F(RibbonTest, DissolveMidpointIsSevenEighthsWideAndThreeQuartersOpaque) {
    InkRibbon* r = ribbon();
    // No hold and a dissolve of 1 s make the elapsed time equal to the dissolve's progress.
    r->hold_time = 0.0f;
    r->dissolve_time = 1.0f;
    r->width = 1.0f;
    r->set_path({{0, 1, 0}, {1, 1, 0}, {2, 1, 0}}, {{0, -1, 0}, {0, -1, 0}, {0, -1, 0}});
    // Two quarter-second frames: exactly half way through the dissolve.
    frames(2, 0.25);
    ASSERT_NEAR(r->dissolve(), 0.5f, 1e-4f);
    // Builds the mesh for the present state, so the vertices read below belong to a dissolve of
    // exactly 0.5.
    r->rebuild();
    // What the band is drawn as: each cross-section's two edges 7/8 of the width apart, every vertex
    // at 3/4 opacity.
    const auto& a = r->mesh->surface(0).arrays;
    ASSERT_GE(a.positions.size(), 6u);
    ASSERT_EQ(a.colors.size(), a.positions.size());
    // The vertices come in pairs, one for each edge of a section. A straight fade would leave 0.5
    // of both width and opacity; here 0.875 = 1 - 0.5 x 0.5 x 0.5 and 0.75 = 1 - 0.5 x 0.5.
    for (size_t i = 0; i + 1 < a.positions.size(); i += 2)
        EXPECT_NEAR(glm::distance(a.positions[i], a.positions[i + 1]), 0.875f, 1e-3f) << "section " << i / 2;
    for (size_t i = 0; i < a.colors.size(); ++i) EXPECT_NEAR(a.colors[i].a, 0.75f, 1e-3f) << "vertex " << i;
}

TEST_F(RibbonTest, ZeroDissolveTimeTakesOneHundredthOfASecond) {
    platform::Ref<InkRibbon> r(ribbon());
    r->hold_time = 0.0f;
    // A zero here must not be divided by. It is taken as 0.01 s, which two frames (0.033 s)
    // outlast.
    r->dissolve_time = 0.0f;
    r->set_path({{0, 1, 0}, {1, 1, 0}}, {});
    frames(2);
    EXPECT_EQ(r.get(), nullptr);
}

TEST_F(RibbonTest, DissolveNowCutsTheHoldAndBreaksUpOnce) {
    // The break-up needs the droplet image alone, so the strokes and splats stay empty.
    fx->set_textures({}, {}, texture(8, 8));
    InkRibbon* r = ribbon();
    r->hold_time = 5.0f;
    r->breakup_drops = 3;
    r->set_path({{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}}, {});
    // 0.05 s into a hold of 5 s: the dissolve has not begun.
    frames(3);
    EXPECT_FLOAT_EQ(r->dissolve(), 0.0f);
    r->dissolve_now();
    frames(2);
    EXPECT_GT(r->dissolve(), 0.0f);
    // The drops fall when the dissolve starts, once, as many as `breakup_drops` says.
    EXPECT_EQ(fx->count(FxTag::AttackInkDrop), 3);
    const float hold = r->hold_time;
    r->dissolve_now();  // during the dissolve: nothing changes
    EXPECT_FLOAT_EQ(r->hold_time, hold);
}

TEST_F(RibbonTest, AShapeFollowsItsFighterAndRebuildsOnlyWhenNeeded) {
    platform::Node3D* f = root->make_child<platform::Node3D>("Player");
    InkRibbon* r = ribbon();
    r->follow = platform::Ref<platform::Node3D>(f);
    // Long enough that no dissolve starts, which would call for rebuilds of its own and spoil the
    // count.
    r->hold_time = 10.0f;
    r->set_path({{0, 1, 0}, {1, 1, 0}}, {});
    frames(2);
    // The count is taken after the first build, so what follows measures only what moving or
    // standing still causes.
    const int built = r->rebuild_count();
    frames(5);  // nothing moved: no rebuild
    EXPECT_EQ(r->rebuild_count(), built);
    f->set_position({0, 0, 2});
    frames(2);
    EXPECT_GT(r->rebuild_count(), built);
    // The points are in world space and shift with the fighter: it moved 2 m along z, and so did a
    // path laid at z = 0.
    EXPECT_NEAR(r->path_points().front().z, 2.0f, 1e-4f);
}

TEST_F(RibbonTest, NoiseTextureIsFixedSingleChannel) {
    auto noise = InkRibbon::noise_texture();
    EXPECT_EQ(noise->width(), 256);
    EXPECT_EQ(noise->height(), 256);
    EXPECT_EQ(noise->image().channels, 1);
    // The same object comes back on each call, so all ribbons share one image.
    EXPECT_EQ(noise.get(), InkRibbon::noise_texture().get());
}

// ---------------------------------------------------------------- Main's forwards

// The events a step records reach the effects once the step is over, each once.
TEST(MainEffectsTest, TheStepsEventsReachTheEffectsOnceAfterTheStep) {
    namespace fs = std::filesystem;
    // The process number keeps test runs going on at the same time out of each other's settings.
    const fs::path dir = fs::temp_directory_path() / ("vantrel_fx_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        // The tree lives in this inner block so that Main is gone before its settings folder is
        // removed.
        platform::SceneTree tree;
        Main* main = tree.set_root(std::make_unique<Main>((dir / "settings.cfg").string()));
        // Main's effects and player are read after one frame has run.
        tree.advance_frame(1.0 / 60.0);
        ASSERT_NE(main->effects, nullptr);
        FighterWorld* world = main;
        MatchEvents& events = world->events();
        const glm::vec3 at = main->player->global_position();
        const glm::vec4 ink = main->player->ink_color;
        // Recorded as a step would, then read when the step is over.
        bool inside = false;
        // The handler stays connected through both steps below. The `inside` flag limits the
        // recording to the first, so the second can show that nothing is played twice.
        auto during = tree.physics_step_started.connect([&] {
            if (!inside) return;
            events.push(DashSpeedLinesEvent{at + glm::vec3(0, 0.9f, 0), {1, 0, 0}, ink});
            events.push(KiHoverWispEvent{at + glm::vec3(0, 0.35f, 0), ink});
            events.push(ChargePulseEvent{at + glm::vec3(0, 0.72f, 0), ink});
            events.push(KiJumpBurstEvent{at, ink});
            events.push(SwingArcEvent{at + glm::vec3(0, 1, 0.8f), {0, 0, 1}, ink, false, 1});
            InkBandEvent band;
            band.color = ink;
            band.width = 0.22f;
            // Held for 5 s so that the ribbon is still there when it is counted after each step.
            band.hold = 5.0f;
            band.dissolve = 0.18f;
            band.inner = 0.3f;
            // A number other than zero means the band was accepted.
            EXPECT_NE(events.push_ring_band(at, 0.7f, 1.0f, 0.0f, 24, band), 0u);
            // The events just pushed must still be waiting: the step records them, and the effects
            // read them when it is over.
            EXPECT_EQ(main->effects->count(FxTag::DashInkDot), 0) << "nothing shows during the step";
        });
        auto bands = [&] {
            int n = 0;
            for (const auto& c : main->effects->children()) n += c->name() == "InkSkillShape" ? 1 : 0;
            return n;
        };
        // Counted beforehand, so that a shape already there does not pass for the new one.
        const int ribbons_before = bands();
        inside = true;
        tree.physics_step();
        inside = false;
        // Reading the events empties the list, which is what keeps them from being shown again.
        EXPECT_TRUE(events.pending().empty());
        EXPECT_EQ(main->effects->count(FxTag::DashInkDot), 12);
        // The one ring comes from the charge pulse, and the one attack drop below from a light
        // swing at tier 1.
        EXPECT_EQ(main->effects->count(FxTag::Ring), 1);
        EXPECT_EQ(main->effects->count(FxTag::AttackInkDrop), 1);
        // The dash alone makes ten streaks, so more than ten shows that other events arrived as
        // well.
        EXPECT_GT(main->effects->count(FxTag::Streak), 10);
        ASSERT_EQ(bands(), ribbons_before + 1);
        // Read once: the next step shows nothing new.
        tree.physics_step();
        EXPECT_EQ(main->effects->count(FxTag::Ring), 1);
        EXPECT_EQ(bands(), ribbons_before + 1);
        // A landed hit's card and cut mark (outside a step they show at once).
        main->_on_hit_landed(at + glm::vec3(0, 1, 0), ink, 0.2);
        EXPECT_EQ(main->effects->count(FxTag::SlashCutMark), 6);
        EXPECT_EQ(main->effects->count(FxTag::HitInkSplash), 1);
        // 1.5 s is more than any piece spawned here lives, so none may be left over.
        for (int i = 0; i < 90; ++i) tree.advance_frame(1.0 / 60.0);
        EXPECT_TRUE(main->effects->particles().empty());
    }
    fs::remove_all(dir);
}

}  // namespace
