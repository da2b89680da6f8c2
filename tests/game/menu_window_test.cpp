// The menus in a real window of the test X server, driven by an SDL virtual controller the way a
// player's pad drives them: the first press only places the focus, the d-pad moves it, the bottom
// face button presses, the right one steps back, Start pauses and resumes. With VANTREL_SHOT_DIR set,
// each screen is also written there as a PNG for looking at.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>

#include "game/main/main.h"
#include "game/menus/character_select.h"
#include "game/menus/control_hints.h"
#include "game/menus/info_panels.h"
#include "game/menus/main_menu.h"
#include "game/menus/match_flow.h"
#include "game/menus/match_intro.h"
#include "game/menus/match_over.h"
#include "platform/app/app.h"
#include "platform/assets/image.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/button.h"
#include "platform/ui/gui.h"
#include "support/temp_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

class MenuWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window tests run under the test X server";
        setenv("SDL_VIDEODRIVER", "x11", 1);
        // Without a window manager the window has the keyboard focus only while the pointer is over it
        // (and the match's mouse capture moves the pointer); the pad's presses must not depend on that.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        platform::set_resource_root(VANTREL_SOURCE_DIR);
        platform::AppConfig config;
        config.title = "vantrel menu test";
        config.width = 800;
        config.height = 600;
        config.resizable = false;
        std::string error;
        ASSERT_TRUE(app.init(config, &error)) << error;
        main = app.tree().set_root(std::make_unique<vantrel::Main>(dir.file("settings.cfg")));
        frames(5);

        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "Virtual Pad";
        const int index = SDL_JoystickAttachVirtualEx(&d);
        ASSERT_GE(index, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(index);
        ASSERT_NE(joystick, nullptr);
        for (int i = 0; i < 60 && platform::Input::of(app.tree()).connected_controllers().empty(); ++i)
            frames(1);
        ASSERT_FALSE(platform::Input::of(app.tree()).connected_controllers().empty()) << "the pad never arrived";
    }
    void TearDown() override {
        app.tree().clear_root();
        if (joystick) SDL_JoystickClose(joystick);
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            app.iterate(1.0 / 60.0);
    }
    // A press and release of one button, a few frames each, as a thumb does it.
    void press(SDL_GameControllerButton b) {
        SDL_JoystickSetVirtualButton(joystick, b, 1);
        frames(2);
        SDL_JoystickSetVirtualButton(joystick, b, 0);
        frames(2);
    }
    std::string focused() {
        auto* b = dynamic_cast<platform::Button*>(platform::Gui::of(app.tree()).focus_owner());
        return b ? b->text() : "(none)";
    }
    void shot(const std::string& name) {
        const char* out = std::getenv("VANTREL_SHOT_DIR");
        if (!out) return;
        frames(2);
        if (platform::Renderer* r = app.render_backend()) r->save_screenshot(std::string(out) + "/" + name + ".png");
    }
    vantrel::MatchFlow& flow() { return *main->match_flow; }

#if defined(__SANITIZE_ADDRESS__)
    // Mesa's driver keeps allocations that LeakSanitizer cannot name; none of them are ours.
    __lsan::ScopedDisabler mesa_allocations;
#endif
    test_support::TempDir dir{"vantrel_menu_window"};
    platform::App app;
    vantrel::Main* main = nullptr;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(MenuWindowTest, AControllerWalksTheMenusPausesAndLeavesAMatchUnderXvfb) {
    shot("pad_0_main");
    // The credits panel (its button waits for the credit rows) takes the controller's focus itself.
    flow().info_panels()._show_credits();
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(focused(), "BACK");
    EXPECT_TRUE(flow().info_panels()._credits_panel->is_ancestor_of(platform::Gui::of(app.tree()).focus_owner()));
    shot("pad_0_credits");
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(flow().info_panels()._credits_panel->is_visible());
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(focused(), "START MATCH") << "the first press only focuses";
    shot("pad_1_main_focus");
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(flow().main_menu().menu_page(), "play");
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(focused(), "OFFLINE BATTLE");
    shot("pad_2_play_focus");
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(flow().main_menu().menu_page(), "main");
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(flow().main_menu().menu_page(), "main") << "nothing further back";

    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    press(SDL_CONTROLLER_BUTTON_A);
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(flow().main_menu()._menu_root->is_visible()) << "OFFLINE BATTLE opened the fighter select";
    ASSERT_TRUE(flow().character_select()._character_select->is_visible());
    // On the select the d-pad steps the fighter and the colour; no button takes the focus.
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(flow().character_select()._select_name->text(), "KID");
    press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(flow().character_select()._select_color_name->text(), "ORANGE");
    EXPECT_EQ(focused(), "(none)");
    shot("pad_2b_select");
    press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    press(SDL_CONTROLLER_BUTTON_A);  // FIGHT!
    for (int i = 0; i < 10 && flow().character_select()._character_select->is_visible(); ++i)
        frames(1);
    EXPECT_FALSE(flow().character_select()._character_select->is_visible()) << "FIGHT! started the countdown";
    EXPECT_EQ(flow().intro().countdown_text(), "3");
    ASSERT_NE(flow().intro().side_count_label(0), nullptr);
    EXPECT_TRUE(flow().intro().side_count_label(0)->is_visible()) << "the number stands beside the fighter";
    shot("pad_2c_count_3");
    for (int i = 0; i < 120 && flow().intro().countdown_text() != "GO!"; ++i)
        frames(1);
    EXPECT_EQ(flow().intro().countdown_text(), "GO!");
    shot("pad_2d_go");
    for (int i = 0; i < 180 && !main->match_started; ++i)
        frames(1);
    ASSERT_TRUE(main->match_started);
    EXPECT_TRUE(flow().hints().controls_visible()) << "the hint bar stays up in play";

    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(flow().is_pause_overlay_open()) << "B never pauses";
    press(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(flow().is_pause_overlay_open());
    EXPECT_TRUE(app.tree().is_paused());
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(focused(), "RESUME");
    shot("pad_3_pause_focus");
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(app.tree().is_paused()) << "Start resumes";
    press(SDL_CONTROLLER_BUTTON_START);
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(app.tree().is_paused()) << "B resumes from the pause menu";

    // RESTART MATCH, three rows down: the first press focuses RESUME, then SETTINGS.
    press(SDL_CONTROLLER_BUTTON_START);
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(focused(), "SETTINGS");
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(focused(), "RESTART MATCH");
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(app.tree().is_paused());
    EXPECT_LT(main->match_time, 0.5) << "a fresh match, its clock from 0";
    EXPECT_EQ(flow().intro().countdown_text(), "3") << "RESTART MATCH counts down like any match";
    EXPECT_FALSE(main->match_started);
    shot("pad_3b_restart_count_3");
    for (int i = 0; i < 180 && !main->match_started; ++i)
        frames(1);
    EXPECT_TRUE(main->match_started);

    // The end of a match, as the round flow hands it over.
    main->match_started = false;
    flow().match_over().offline_show_match_over("YOU WIN!", "1 win  -  0 losses  -  streak 1 (best 1)");
    shot("pad_4_match_over");
    press(SDL_CONTROLLER_BUTTON_START);
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_TRUE(flow().match_over()._match_over_root->is_visible()) << "Start and B do nothing here";
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(focused(), "REMATCH");
    shot("pad_5_match_over_focus");
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(focused(), "CHANGE FIGHTER");
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(focused(), "MAIN MENU");
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(flow().main_menu()._menu_root->is_visible());
    EXPECT_EQ(flow().main_menu().menu_page(), "main");
    frames(5);
    EXPECT_EQ(main->music().music_track(), "menu");
    shot("pad_6_back_in_menu");
}

}  // namespace
