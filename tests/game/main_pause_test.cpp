// Pausing the whole game: Esc and Start stop a running offline match, everything in the world holds
// still while the menus keep working, and resuming goes on exactly where the world stopped. Restart,
// rematch and the way back to the menu through Main.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_ai.h"
#include "game/fighter/fighter_damage.h"
#include "game/main/main.h"
#include "game/menus/main_menu.h"
#include "game/menus/match_flow.h"
#include "game/menus/match_intro.h"
#include "game/menus/match_over.h"
#include "game/menus/pause_menu.h"
#include "game/world/arena_builder.h"
#include "main_test_world.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/input/input_events.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/button.h"

namespace {

using namespace vantrel;

class MainPauseTest : public main_test::MainWorld {
protected:
    bool key(int physical, int32_t code, bool pressed = true) {
        platform::KeyEvent e;
        e.physical_key = physical;
        e.keycode = code;
        e.pressed = pressed;
        tree->push_input(e);
        return e.handled;
    }
    bool esc() { return key(platform::key::ESCAPE, platform::keycode::ESCAPE); }
    bool start_button() {
        platform::PadButtonEvent e;
        e.device = 1;
        e.button = platform::PadButton::Start;
        e.pressed = true;
        tree->push_input(e);
        return e.handled;
    }
    // A duel through its countdown, then the player runs forward and a hard hit knocks the rival
    // down, so the world is busy: a body in flight, a fighter down and waiting to get up, the clock
    // running. (Not a knock-out: the knock-out's slow motion counts real time, paused or not.)
    Main* busy_match() {
        Main* main = start();
        frames(6);
        main->match_flow->start_match();
        frames(120);
        EXPECT_TRUE(main->match_started);
        Fighter* p = main->player;
        Fighter* e = main->enemy;
        e->set_global_position(p->global_position() + p->facing() * 1.5f);
        e->reset_physics_interpolation();
        // The rival's AI keeps some timers on the wall clock, which runs on through a pause as the
        // game's own clock does; it stands, so that "exactly" compares the world alone.
        e->ai().idle = true;
        e->invuln = 0.0f;
        EXPECT_TRUE(e->damage().take_damage(5.0f, p->facing() * 7.2f));
        key(platform::key::W, platform::keycode::W);
        frames(20);
        EXPECT_TRUE(e->damage().is_knocked_down());
        return main;
    }
    struct Snapshot {
        glm::vec3 player, enemy, enemy_velocity;
        float enemy_hp;
        double match_time;
        bool operator==(const Snapshot&) const = default;
    };
    static Snapshot snap(const Main* m) {
        return {m->player->global_position(), m->enemy->global_position(), m->enemy->velocity, m->enemy->hp,
                m->match_time};
    }
};

TEST_F(MainPauseTest, AnOfflinePauseFreezesTheWorldAndResumeGoesOnExactly) {
    // The same match twice from the same start: once straight through, once with a long pause.
    Main* main = busy_match();
    frames(150);
    const Snapshot straight = snap(main);
    EXPECT_FALSE(main->enemy->damage().is_knocked_down()) << "the rival got up meanwhile";

    main = busy_match();
    const Snapshot before = snap(main);
    EXPECT_TRUE(esc()) << "Esc pauses a running match";
    ASSERT_TRUE(main->match_flow->is_pause_overlay_open());
    EXPECT_TRUE(tree->is_paused());
    frames(300);  // five seconds: more than the rival's time on the ground
    EXPECT_EQ(snap(main), before) << "fighters, the body in flight, the get-up wait and the clock held still";
    EXPECT_TRUE(main->music().music_ducked());
    EXPECT_FALSE(platform::Input::of(*tree).is_mouse_captured()) << "the pointer is free while paused";
    EXPECT_TRUE(start_button()) << "Start resumes";
    EXPECT_FALSE(tree->is_paused());
    frames(150);
    EXPECT_EQ(snap(main), straight) << "resuming went on exactly where the world stopped";
    EXPECT_FALSE(main->music().music_ducked());
    EXPECT_TRUE(platform::Input::of(*tree).is_mouse_captured());
}

TEST_F(MainPauseTest, RestartStartsAFreshMatchThroughTheCountdown) {
    Main* main = busy_match();
    const int gen = main->_match_gen;
    esc();
    main->match_flow->pause_menu()._restart_match();
    EXPECT_FALSE(tree->is_paused());
    EXPECT_GT(main->_match_gen, gen);
    EXPECT_EQ(main->match_time, 0.0);
    EXPECT_EQ(main->enemy->hp, main->enemy->max_hp);
    // 3, 2, 1 (0.42 s each), GO and 0.34 s later the fighters move: nobody acts during the count.
    EXPECT_FALSE(main->match_started) << "the countdown starts the match";
    EXPECT_EQ(main->match_flow->intro().countdown_text(), "3");
    EXPECT_FALSE(main->player->input_enabled);
    EXPECT_FALSE(main->enemy->input_enabled);
    EXPECT_FALSE(esc()) << "a countdown cannot be paused";
    run(1.0);
    EXPECT_EQ(main->match_flow->intro().countdown_text(), "1");
    EXPECT_FALSE(main->player->input_enabled);
    run(0.4);
    EXPECT_EQ(main->match_flow->intro().countdown_text(), "GO!");
    run(0.3);
    EXPECT_TRUE(main->match_started);
    EXPECT_TRUE(main->player->input_enabled);
    EXPECT_TRUE(main->enemy->input_enabled);
    frames(200);
    EXPECT_EQ(main->enemy->hp, main->enemy->max_hp) << "the old match's get-up was abandoned";
    EXPECT_GT(main->match_time, 3.0);
}

TEST_F(MainPauseTest, MainMenuLeavesTheMatchAndRematchCountsDownAgain) {
    Main* main = busy_match();
    esc();
    main->match_flow->_return_to_main_menu();
    EXPECT_FALSE(tree->is_paused());
    EXPECT_FALSE(main->match_started);
    EXPECT_TRUE(main->match_flow->main_menu()._menu_root->is_visible());
    EXPECT_EQ(main->match_flow->main_menu().menu_page(), "main");
    EXPECT_FALSE(main->player->input_enabled);
    EXPECT_FALSE(main->enemy->input_enabled);
    EXPECT_EQ(main->match_time, 0.0);
    frames(10);
    EXPECT_EQ(main->music().music_track(), "menu");
    EXPECT_FALSE(esc()) << "nothing to pause in the menu";

    // A match that ended: the panel, then REMATCH counts down into a new one.
    main->match_flow->start_match();
    frames(120);
    main->match_started = false;
    main->match_flow->match_over().offline_show_match_over("YOU WIN!", "1 win  -  0 losses  -  streak 1 (best 1)");
    EXPECT_FALSE(esc());
    EXPECT_FALSE(start_button());
    frames(2);
    EXPECT_FALSE(platform::Input::of(*tree).is_mouse_captured());
    main->match_flow->match_over()._rematch_button->press();
    EXPECT_EQ(main->match_flow->intro().countdown_text(), "3");
    frames(110);
    EXPECT_TRUE(main->match_started);
    EXPECT_TRUE(main->player->input_enabled);
}

// Online the world runs on: the pause only takes control from the local player, holds it through the
// end of a countdown, and gives it back on resume unless the fighter is down or a round is resetting.
TEST_F(MainPauseTest, AnOnlinePauseFreezesOnlyLocalControlAndHoldsThroughGo) {
    Main* main = start();
    frames(6);
    main->online_mode = true;
    main->match_started = true;  // online, the match runs from before its countdown
    main->match_flow->main_menu()._menu_root->hide();
    main->match_flow->start_task(main->match_flow->intro()._run_intro());
    frames(10);
    EXPECT_TRUE(esc());
    EXPECT_TRUE(main->match_flow->is_pause_overlay_open());
    EXPECT_FALSE(tree->is_paused());
    EXPECT_FALSE(main->match_flow->pause_menu()._pause_restart->is_visible());
    const double clock = main->match_time;
    frames(120);  // through GO
    EXPECT_GT(main->match_time, clock + 1.9) << "the match clock runs on";
    EXPECT_TRUE(main->enemy->input_enabled) << "the rival plays on";
    EXPECT_FALSE(main->player->input_enabled) << "GO handed control over, the pause took it back";
    EXPECT_TRUE(esc());
    EXPECT_TRUE(main->player->input_enabled);

    struct Case {
        const char* why;
        float hp;
        bool resetting;
        bool control_back;
    } cases[] = {
        {"standing", 50.0f, false, true},
        {"knocked out", 0.0f, false, false},
        {"between rounds", 50.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        main->player->set_input_enabled(true);
        start_button();
        ASSERT_TRUE(main->match_flow->is_pause_overlay_open());
        EXPECT_FALSE(main->player->input_enabled);
        main->player->hp = c.hp;
        main->round_resetting = c.resetting;
        start_button();
        EXPECT_FALSE(main->match_flow->is_pause_overlay_open());
        EXPECT_EQ(main->player->input_enabled, c.control_back);
        main->player->hp = main->player->max_hp;
        main->round_resetting = false;
    }
}

}  // namespace
