// The duel's rounds on the headless game: knock-outs score, the KO moment's time scale, the round card,
// the respawn, the match end, restarts in the middle of a round end, and the hit feedback's screen ink.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_melee.h"
#include "game/fighter/fighter_damage.h"
#include "game/hud/game_hud.h"
#include "game/input/symbol_pad.h"
#include "game/main/main.h"
#include "game/menus/main_menu.h"
#include "game/menus/match_flow.h"
#include "game/menus/match_intro.h"
#include "game/menus/match_over.h"
#include "game/menus/pause_menu.h"
#include "game/rules/hit_feedback.h"
#include "game/rules/round_flow.h"
#include "game/rules/time_scale.h"
#include "game/shell/camera_rig.h"
#include "game/shell/character_roster.h"
#include "game/world/arena_builder.h"
#include "main_test_world.h"
#include "platform/assets/image.h"
#include "platform/core/scene_tree.h"
#include "platform/ui/basic_controls.h"

namespace {

using namespace vantrel;

class RoundFlowTest : public main_test::MainWorld {
protected:
    void SetUp() override {
        MainWorld::SetUp();
        main = start();
        main->match_flow->start_match();
        run(2.0);
        ASSERT_TRUE(main->match_started);
        p = main->player;
        e = main->enemy;
        // The rival's style is a standing one in this headless match; it only has to stay put.
        e->set_input_enabled(false);
    }
    // The rival in front of the player and one light hit from a knock-out; the player strikes.
    void knock_out_rival() {
        // The round reset hands the rival back to its AI: it stands again for the strike, which lands
        // at the swing's strike time, when the brush gets there.
        e->set_input_enabled(false);
        e->velocity = glm::vec3(0.0f);
        e->set_global_position(p->global_position() + p->facing() * 1.5f);
        e->reset_physics_interpolation();
        e->hp = 1.0f;
        e->invuln = 0.0f;
        p->melee().set_attack_cd(0.0f);
        p->melee().do_attack();
        for (int i = 0; i < 30 && e->hp > 0.0f; ++i) tree->advance_frame(1.0 / 60.0);
        ASSERT_EQ(e->hp, 0.0f);
    }
    // Runs until the round end is over (the round card has gone), at most `limit` seconds.
    void run_round_end(double limit = 6.0) {
        for (int i = 0; i < int(limit * 60) && main->round_resetting; ++i) tree->advance_frame(1.0 / 60.0);
    }
    Main* main = nullptr;
    Fighter* p = nullptr;
    Fighter* e = nullptr;
};

TEST_F(RoundFlowTest, AKnockOutScoresThenTheLoserGetsUpAndBothAreInvulnerableFor1_1s) {
    int deaths = 0;
    float hp_seen_by_listener = -1.0f;
    e->died.connect(main, [&] {
        ++deaths;
        hp_seen_by_listener = e->hp;
    });
    const float ki_before = p->ink;
    knock_out_rival();
    ASSERT_EQ(deaths, 1);
    EXPECT_EQ(hp_seen_by_listener, 0.0f);
    EXPECT_EQ(main->score_player, 1);
    EXPECT_EQ(main->score_enemy, 0);
    EXPECT_TRUE(main->round_resetting);
    // The attacker's follow-up met the knocked-out rival, not one already back on its feet.
    EXPECT_FLOAT_EQ(p->ink, ki_before + 4.0f);
    // The KO moment (0.7 s real), the fall (0.85 s) and the round card (1.05 s held) come first.
    run(2.0);
    EXPECT_EQ(e->hp, 0.0f) << "still down while the card shows";
    ASSERT_NE(main->round_flow->round_card(), nullptr);
    EXPECT_EQ(main->round_flow->card_title()->text(), "Round won!");
    const glm::vec3 winner_at = p->global_position();  // the strike's lunge is over
    run_round_end();
    ASSERT_FALSE(main->round_resetting);
    EXPECT_FLOAT_EQ(e->hp, e->max_hp);
    EXPECT_FLOAT_EQ(p->hp, p->max_hp);
    EXPECT_NEAR(e->invuln, 1.1f, 0.02f);
    EXPECT_NEAR(p->invuln, 1.1f, 0.02f);
    EXPECT_LT(glm::distance(glm::vec2(e->global_position().x, e->global_position().z),
                            glm::vec2(ArenaBuilder::ENEMY_SPAWN.x, ArenaBuilder::ENEMY_SPAWN.z)),
              4.5f);
    EXPECT_LT(glm::distance(p->global_position(), winner_at), 0.5f) << "the winner stays where it was";
    EXPECT_TRUE(e->input_enabled);
    EXPECT_TRUE(p->input_enabled);
    run(1.2);
    EXPECT_EQ(e->invuln, 0.0f);
    EXPECT_EQ(main->score_player, 1) << "the score stays for the next round";
}

TEST_F(RoundFlowTest, TheKnockOutsTimeScaleFreezesSlowsForSevenTenthsOfRealTimeThenRunsFull) {
    knock_out_rival();
    // The killing hit's hit-stop (a light hit, 0.034 s) over the KO slow motion (0.18).
    EXPECT_NEAR(tree->time_scale(), 0.03, 1e-6);
    EXPECT_EQ(main->time_scale->active_count(), 2u);
    tree->advance_frame(1.0 / 60.0);
    tree->advance_frame(1.0 / 60.0);
    tree->advance_frame(1.0 / 60.0);
    EXPECT_NEAR(tree->time_scale(), 0.18, 1e-6);
    EXPECT_GT(main->camera_rig->ko_zoom_amount_now(), 0.0f);
    run(0.6);
    EXPECT_NEAR(tree->time_scale(), 0.18, 1e-6);
    run(0.1);
    EXPECT_DOUBLE_EQ(tree->time_scale(), 1.0);
}

// The round card pops in over 0.16 s, holds 1.05 s and fades out over 0.22 s, in real time whatever
// the knock-out's slow motion does.
TEST_F(RoundFlowTest, TheRoundCardHoldsForItsTimeInRealTime) {
    knock_out_rival();
    int frames = 0;
    for (int i = 0; i < 6 * 60 && !main->round_flow->round_card(); ++i) tree->advance_frame(1.0 / 60.0);
    ASSERT_NE(main->round_flow->round_card(), nullptr);
    for (; frames < 6 * 60 && main->round_flow->round_card(); ++frames) tree->advance_frame(1.0 / 60.0);
    EXPECT_NEAR(frames / 60.0, 0.16 + 1.05 + 0.22, 0.03);
}

// Every respawn (here a restart) makes both fighters untouchable for 0.8 s.
TEST_F(RoundFlowTest, ARespawnMakesBothUntouchableForEightTenths) {
    p->invuln = e->invuln = 0.0f;
    main->round_flow->restart_match();
    EXPECT_NEAR(p->invuln, 0.8f, 1e-5f);
    EXPECT_NEAR(e->invuln, 0.8f, 1e-5f);
}

TEST_F(RoundFlowTest, ADoubleKnockOutScoresOnlyTheFirst) {
    e->hp = 1.0f;
    p->hp = 1.0f;
    e->invuln = p->invuln = 0.0f;
    ASSERT_TRUE(e->damage().take_damage(10.0f));
    ASSERT_TRUE(p->damage().take_damage(10.0f));
    EXPECT_EQ(main->score_player, 1);
    EXPECT_EQ(main->score_enemy, 0);
    run_round_end();
    EXPECT_EQ(main->round_flow->round_cards_shown(), 1);
    EXPECT_EQ(main->score_player, 1);
    EXPECT_EQ(main->score_enemy, 0);
    EXPECT_FLOAT_EQ(p->hp, p->max_hp);
    EXPECT_FLOAT_EQ(e->hp, e->max_hp);
}

TEST_F(RoundFlowTest, ARestartDuringTheSlowMotionAbandonsTheRoundEnd) {
    knock_out_rival();
    run(0.3);
    ASSERT_LT(tree->time_scale(), 1.0);
    main->restart_match();
    EXPECT_DOUBLE_EQ(tree->time_scale(), 1.0);
    EXPECT_EQ(main->score_player, 0);
    EXPECT_FALSE(main->round_resetting);
    EXPECT_FLOAT_EQ(e->hp, e->max_hp);
    run(4.0);
    EXPECT_EQ(main->round_flow->round_cards_shown(), 0) << "no card for the abandoned round";
    EXPECT_EQ(main->score_player, 0);
    EXPECT_DOUBLE_EQ(tree->time_scale(), 1.0) << "the old slow motion does not come back";
    EXPECT_TRUE(main->match_started);
}

// RESTART MATCH rolls the new rival before the score band is refreshed: the rival's badge shows the new
// style's ink at once and keeps it, through the countdown and into play.
TEST_F(RoundFlowTest, RestartRollsANewRivalWhoseBadgeTakesItsInkThenCountsDown) {
    ASSERT_NE(main->hud(), nullptr);
    ASSERT_NE(main->hud()->_score_enemy_back, nullptr);
    auto badge = [&] { return glm::vec3(main->hud()->_score_enemy_back->self_modulate()); };
    for (int restart = 0; restart < 4; ++restart) {
        const AiStyle before = e->ai_style;
        main->match_flow->pause_menu()._pause_game();
        main->match_flow->pause_menu()._restart_match();
        EXPECT_NE(e->ai_style, before) << "restart " << restart << ": a new rival style";
        EXPECT_EQ(badge(), glm::vec3(e->ink_color)) << "restart " << restart;
        EXPECT_EQ(main->match_flow->intro().countdown_text(), "3");
        run(2.0);
        EXPECT_TRUE(main->match_started);
        EXPECT_EQ(badge(), glm::vec3(e->ink_color)) << "restart " << restart << ", in play";
    }
}

TEST_F(RoundFlowTest, ThreePointsEndTheMatchWithTheMatchCardThenTheMatchOverPanel) {
    for (int round = 1; round <= 2; ++round) {
        knock_out_rival();
        run_round_end();
        ASSERT_FALSE(main->round_resetting) << "round " << round;
        EXPECT_EQ(main->score_player, round);
        run(1.2);  // the invulnerability wears off
    }
    knock_out_rival();
    EXPECT_EQ(main->score_player, 3);
    run(0.7 + 0.85 + 0.3);
    ASSERT_NE(main->round_flow->card_title(), nullptr);
    EXPECT_EQ(main->round_flow->card_title()->text(), "Victory!");
    // The match card is held 1.6 s, not the round card's 1.05 s.
    run(1.3);
    EXPECT_TRUE(main->round_resetting);
    EXPECT_TRUE(main->match_started);
    run(1.0);
    EXPECT_FALSE(main->round_resetting);
    EXPECT_FALSE(main->match_started);
    // The scores are zeroed for the next match and the match-over panel shows the result.
    EXPECT_EQ(main->score_player, 0);
    EXPECT_EQ(main->score_enemy, 0);
    ASSERT_NE(main->match_flow->match_over()._match_over_root, nullptr);
    EXPECT_TRUE(main->match_flow->match_over()._match_over_root->is_visible());
    EXPECT_EQ(main->match_flow->match_over()._match_over_info->text().rfind("YOU WIN!", 0), 0u);
    EXPECT_FALSE(main->match_flow->main_menu()._menu_root->is_visible());
    EXPECT_FALSE(p->input_enabled);
    EXPECT_FALSE(e->input_enabled);
    EXPECT_EQ(main->round_flow->round_cards_shown(), 3);
}

TEST_F(RoundFlowTest, TheRoundCardsTitlesAndCaptions) {
    const struct {
        bool versus, won, over;
        const char* title;
        int left;
        const char* caption;
    } cases[] = {
        {false, true, false, "Round won!", 1, "FIRST TO 3"}, {false, false, false, "Round lost", 0, "FIRST TO 3"},
        {false, true, true, "Victory!", 3, ""},              {false, false, true, "Defeat", 2, ""},
        {true, true, false, "Player 1 scores!", 1, "FIRST TO 3"}, {true, false, true, "Player 2 wins!", 1, ""},
        {false, true, true, "Victory!", -1, ""},
    };
    for (const auto& c : cases) {
        main->local_versus = c.versus;
        auto tw = main->round_flow->_show_round_card_local(c.won, c.left, 2, c.over);
        ASSERT_NE(tw, nullptr);
        EXPECT_EQ(main->round_flow->card_title()->text(), c.title);
        platform::Control* card = main->round_flow->round_card();
        const auto* caption = dynamic_cast<const platform::Label*>(card->find_child("Caption", true));
        EXPECT_EQ(caption ? caption->text() : std::string(), c.caption) << c.title;
        EXPECT_EQ(card->find_child("LeftScore", true) != nullptr, c.left >= 0) << c.title;
    }
    main->local_versus = false;
}

TEST_F(RoundFlowTest, ANewMatchHasBothPortraitsReadBeforeTheFirstCard) {
    platform::texture_cache().clear();
    main->prepare_new_match(false);
    for (const Fighter* f : {p, e}) {
        const std::string& path = CharacterRoster::get_entry(f->character_id).portrait;
        ASSERT_FALSE(path.empty()) << f->character_id;
        EXPECT_TRUE(platform::texture_cache().contains(path)) << path;
    }
    // The fighter select prepares the match first and applies the pick after it: the picked
    // fighter's portrait is read then.
    bool picked = false;
    for (const auto& entry : CharacterRoster::LIST()) {
        if (entry.id == p->character_id || entry.portrait.empty()) continue;
        picked = true;
        platform::texture_cache().clear();
        main->prepare_new_match(false);
        main->select_player_character(entry.id, 0, "duel");
        ASSERT_EQ(p->character_id, entry.id);
        EXPECT_TRUE(platform::texture_cache().contains(entry.portrait)) << entry.id;
        break;
    }
    EXPECT_TRUE(picked) << "the roster has no second fighter with a portrait";
    // The card then shows the portrait already read: the same texture, not a second decode.
    const size_t cached = platform::texture_cache().size();
    ASSERT_NE(main->round_flow->_show_round_card_local(true, 1, 0, false), nullptr);
    EXPECT_EQ(platform::texture_cache().size(), cached);
}

TEST_F(RoundFlowTest, TheGuestSeesTheHostsCardFromItsOwnSide) {
    main->online_mode = true;
    main->online_role = OnlineRole::Guest;
    main->round_flow->_show_remote_round_card(
        platform::Value{{"kind", "round_card"}, {"winner", "guest"}, {"match_over", false},
                        {"score_host", 1}, {"score_guest", 2}, {"no_score", false}});
    ASSERT_NE(main->round_flow->round_card(), nullptr);
    EXPECT_EQ(main->round_flow->card_title()->text(), "Round won!");
    auto score = [&](const char* name) {
        const auto* l = dynamic_cast<const platform::Label*>(main->round_flow->round_card()->find_child(name, true));
        return l ? l->text() : std::string("none");
    };
    EXPECT_EQ(score("LeftScore"), "2");
    EXPECT_EQ(score("RightScore"), "1");
    main->round_flow->_show_remote_round_card(
        platform::Value{{"winner", "host"}, {"match_over", true}, {"no_score", true}});
    EXPECT_EQ(main->round_flow->card_title()->text(), "Defeat");
    EXPECT_EQ(score("LeftScore"), "none") << "a wells end shows no scores";
    const int shown = main->round_flow->round_cards_shown();
    for (const auto& bad : {platform::Value{{"winner", "nobody"}}, platform::Value{{"winner", 3}},
                            platform::Value(platform::Value::array())})
        main->round_flow->_show_remote_round_card(bad);
    EXPECT_EQ(main->round_flow->round_cards_shown(), shown) << "a malformed card is dropped";
}

TEST_F(RoundFlowTest, ARolledRivalStyleAlwaysDiffers) {
    std::set<AiStyle> seen;
    for (int i = 0; i < 40; ++i) {
        const AiStyle before = e->ai_style;
        main->round_flow->_roll_enemy_style();
        EXPECT_NE(e->ai_style, before) << "roll " << i;
        seen.insert(e->ai_style);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(RoundFlowTest, ABannerFadesInHoldsAndFadesOutInGameTime) {
    const struct {
        double duration;
        double lasts;  // s of game time
    } cases[] = {{0.54, 0.54}, {0.05, 0.14}};
    for (const auto& c : cases) {
        auto tw = main->round_flow->_show_round_banner("RIVAL // DUELIST", c.duration, 18);
        ASSERT_NE(tw, nullptr);
        run(c.lasts - 0.04);
        EXPECT_FALSE(tw->is_finished()) << c.duration;
        run(0.1);  // each of the tween's steps ends on a frame
        EXPECT_TRUE(tw->is_finished()) << c.duration;
    }
    // Slowed by the time scale.
    auto tw = main->round_flow->_show_round_banner("DRAW", 0.95, 28);
    main->time_scale->request(0.5);
    run(1.5);
    EXPECT_FALSE(tw->is_finished());
    run(0.5);
    EXPECT_TRUE(tw->is_finished());
    EXPECT_EQ(RoundFlow::versus_banner_text("SPLATTED - BACK IN 3"), "P1 SPLATTED - BACK IN 3");
    EXPECT_EQ(RoundFlow::versus_banner_text("KO! - RESET"), "KO! - RESET");
    EXPECT_EQ(RoundFlow::guest_banner_text("YOUR WELL DESTROYED"), "ENEMY WELL DESTROYED");
    EXPECT_EQ(RoundFlow::guest_banner_text("YOUR WELL IS UNDER ATTACK!"), "");
    EXPECT_EQ(RoundFlow::guest_banner_text("RIVAL // DUELIST"), "");
}

TEST_F(RoundFlowTest, AStrongHitSplashesTheScreenOnlyWhenItLandsNearerThePlayer) {
    HitFeedback* fb = main->hit_feedback;
    const glm::vec4 ink{0.9f, 0.2f, 0.3f, 1.0f};
    // Far from the player, on the rival: the impact frame flashes, no ink on the screen.
    const glm::vec3 at_rival = e->global_position() + glm::vec3(0, 0.75f, 0);
    ASSERT_GT(glm::distance(at_rival, p->global_position()), 10.0f);
    fb->_on_hit_landed(at_rival, ink, 0.16);
    EXPECT_GT(fb->impact_flash()->color().a, 0.3f);
    EXPECT_EQ(fb->screen_splat_count(HitFeedback::VIEW_FULL), 0);
    run(0.3);
    EXPECT_EQ(fb->impact_flash()->color().a, 0.0f);
    // On the player: two splats for a heavy hit, one for a finisher, none for a medium one.
    const glm::vec3 at_player = p->global_position() + glm::vec3(0, 0.75f, 0);
    const struct {
        double strength;
        int splats;
    } cases[] = {{0.16, 2}, {0.125, 1}, {0.105, 0}};
    for (const auto& c : cases) {
        fb->_on_hit_landed(at_player, ink, c.strength);
        EXPECT_EQ(fb->screen_splat_count(HitFeedback::VIEW_FULL), c.splats) << c.strength;
        run(2.0);  // the splats hold, slide and fade, then go
        EXPECT_EQ(fb->screen_splat_count(HitFeedback::VIEW_FULL), 0) << c.strength;
    }
    // The KO ink: five splats on the full screen.
    fb->splash_screen_ko(ink);
    EXPECT_EQ(fb->screen_splat_count(HitFeedback::VIEW_FULL), 5);
}

TEST_F(RoundFlowTest, OnlineAHitChangesNoTimeScaleAndTheGuestShowsOnlyReplayedHits) {
    HitFeedback* fb = main->hit_feedback;
    main->online_mode = true;
    main->online_role = OnlineRole::Host;
    fb->_on_hit_landed(p->global_position(), glm::vec4(1), 0.16);
    fb->_ko_moment(p->global_position());
    EXPECT_DOUBLE_EQ(tree->time_scale(), 1.0);
    main->online_role = OnlineRole::Guest;
    run(2.0);
    fb->_on_hit_landed(p->global_position(), glm::vec4(1), 0.16);
    EXPECT_EQ(fb->screen_splat_count(HitFeedback::VIEW_FULL), 0) << "the guest's own hit shows nothing";
    fb->replaying_host_effect = true;
    fb->_on_hit_landed(p->global_position(), glm::vec4(1), 0.16);
    fb->replaying_host_effect = false;
    EXPECT_EQ(fb->screen_splat_count(HitFeedback::VIEW_FULL), 2) << "a replayed host hit shows";
    EXPECT_DOUBLE_EQ(tree->time_scale(), 1.0);
}

TEST_F(RoundFlowTest, TheDrawingPadsSlowTimeOutlivesAKnockOutsSlowMotion) {
    main->symbol_pad->show();  // the pad as the skill key opens it, through Main
    main->symbol_pad->hide();
    main->_toggle_symbols();
    ASSERT_TRUE(main->is_drawing_pad_open());
    EXPECT_DOUBLE_EQ(tree->time_scale(), Main::DRAWING_PAD_TIME_SCALE);
    main->hit_feedback->slow_motion(0.35, 0.3);
    EXPECT_DOUBLE_EQ(tree->time_scale(), Main::DRAWING_PAD_TIME_SCALE);
    run(0.5);
    EXPECT_DOUBLE_EQ(tree->time_scale(), Main::DRAWING_PAD_TIME_SCALE) << "the pad is still open";
    main->_toggle_symbols();
    EXPECT_DOUBLE_EQ(tree->time_scale(), 1.0);
}

}  // namespace

namespace {

TEST_F(RoundFlowTest, TheImpactFrameCentresOnTheHitOrOnTheScreenAndFadesWhilePaused) {
    HitFeedback* fb = main->hit_feedback;
    const glm::vec2 screen = fb->impact_flash()->size();
    ASSERT_GT(screen.x, 2.0f);
    auto lines_centre = [&] { return fb->impact_lines()->position() + fb->impact_lines()->size() * 0.5f; };
    const glm::vec3 eye = main->camera_rig->get_camera_global_position();
    const glm::vec3 ahead = main->camera_rig->get_aim_direction();
    // Behind the camera: the centre of the screen, the big frame's lines 2.3 screens across.
    fb->_play_impact_frame(eye - ahead * 5.0f, true);
    EXPECT_NEAR(lines_centre().x, screen.x * 0.5f, 1.0f);
    EXPECT_NEAR(lines_centre().y, screen.y * 0.5f, 1.0f);
    EXPECT_NEAR(fb->impact_lines()->size().x, std::max(screen.x, screen.y) * 2.3f, 1.0f);
    EXPECT_FLOAT_EQ(fb->impact_flash()->color().a, 0.34f);
    // Ahead and to the right: on the hit, the small frame 1.9 screens across.
    fb->_play_impact_frame(eye + ahead * 8.0f + main->camera_rig->get_flat_right() * 3.0f, false);
    EXPECT_GT(lines_centre().x, screen.x * 0.5f + 40.0f);
    EXPECT_NEAR(fb->impact_lines()->size().x, std::max(screen.x, screen.y) * 1.9f, 1.0f);
    EXPECT_FLOAT_EQ(fb->impact_flash()->color().a, 0.2f);
    // The overlay keeps running while the game is paused.
    tree->set_paused(true);
    run(0.4);
    EXPECT_EQ(fb->impact_flash()->color().a, 0.0f);
    EXPECT_EQ(fb->impact_lines()->modulate().a, 0.0f);
    tree->set_paused(false);
}

}  // namespace
