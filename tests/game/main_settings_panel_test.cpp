// The settings and controls panels in the whole game, headless: opened from the main menu, the graphics
// level the game resolves, F3 seen in the panel, and bindings and settings changed in the panels
// kept by the next run.
#include <gtest/gtest.h>

#include "game/main/main.h"
#include "game/menus/controls_panel.h"
#include "game/menus/main_menu.h"
#include "game/menus/match_flow.h"
#include "game/menus/settings_panel.h"
#include "game/shell/camera_rig.h"
#include "game/shell/settings_manager.h"
#include "main_test_world.h"
#include "platform/input/input_events.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/button.h"
#include "platform/ui/gui.h"
#include "platform/ui/slider.h"

namespace {

using namespace vantrel;
using platform::Value;

// Drives the settings and controls panels inside the running game and checks that panel, stored
// setting and game agree. open() starts a run and enters the settings through the main menu's own
// button; key() sends a full key stroke through the tree. The tests then press buttons, move
// sliders or change settings directly, and read the result from the panel's texts and from Main.
// The last test starts a second run to see that the changes were saved.
class MainSettingsPanelTest : public main_test::MainWorld {
protected:
    Main* open() {
        Main* main = start();
        run(0.05);
        // The button is found by its text among the page's direct children. If none matches,
        // nothing is pressed and the panel stays closed, so a test that depends on it should check
        // that it is visible.
        for (const auto& c : main->match_flow->main_menu()._main_page->children())
            if (auto* b = dynamic_cast<platform::Button*>(c.get()); b && b->text() == "SETTINGS") b->press();
        return main;
    }
    void key(int physical, int32_t code) {
        // Press, then release, so no key is left held and a later stroke of the same key counts as
        // a new press.
        for (bool down : {true, false}) {
            platform::KeyEvent e;
            e.physical_key = physical;
            e.keycode = code;
            e.pressed = down;
            tree->push_input(e);
        }
    }
};

TEST_F(MainSettingsPanelTest, TheGraphicsButtonShowsTheLevelTheGameResolves) {
    // A stored -1 means automatic, which resolves to 2 here. The button shows the resolved level,
    // so -1 and 2 both read HIGH.
    struct Case {
        Value stored;
        int resolved;
        const char* shown;
    } cases[] = {{-1, 2, "HIGH"}, {0, 0, "LOW"}, {1, 1, "MEDIUM"}, {2, 2, "HIGH"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.dump());
        Main* main = open();
        // Set while the panel is already open: the button's text has to follow the stored value
        // without the panel being reopened.
        main->settings->set_value("graphics_quality", c.stored);
        EXPECT_EQ(main->resolved_graphics_quality(), c.resolved);
        EXPECT_EQ(main->match_flow->settings_panel()._graphics_button->text(), c.shown);
    }
    // From automatic, one press stores the lowest level.
    Main* main = open();
    ASSERT_TRUE(main->match_flow->settings_panel()._settings_panel->is_visible());
    EXPECT_FALSE(main->match_flow->main_menu()._menu_root->is_visible());
    // The button reads HIGH at this point, so the press goes round to LOW and stores 0.
    main->match_flow->settings_panel()._graphics_button->press();
    EXPECT_EQ(main->settings->get_value("graphics_quality"), Value(0));
    EXPECT_EQ(main->match_flow->settings_panel()._graphics_button->text(), "LOW");
}

TEST_F(MainSettingsPanelTest, TheTouchLayoutTakesOnlyItsTwoNames) {
    Main* main = start();
    main->set_touch_layout("buttons");
    EXPECT_EQ(main->touch_layout(), "buttons");
    // With "buttons" set first, an ignored name can be told apart from one that resets the layout.
    main->set_touch_layout("swipe");
    EXPECT_EQ(main->touch_layout(), "buttons") << "an unknown layout is ignored";
    main->set_touch_layout("tap");
    EXPECT_EQ(main->settings->get_value("touch_layout"), Value("tap"));
}

TEST_F(MainSettingsPanelTest, F3ShowsInThePanelAndIsNeverBound) {
    Main* main = open();
    MatchFlow& flow = *main->match_flow;
    // The panel is closed while F3 switches the camera, so the toggle must pick up the new state
    // when it is shown again.
    flow.settings_panel()._close_settings();
    key(platform::key::F3, platform::keycode::F3);
    flow.settings_panel()._show_settings_from_menu();
    EXPECT_EQ(flow.settings_panel()._setting_toggles.at("camera_far")->text(), "ON");
    // While a row waits, F3 neither binds nor switches the camera.
    flow.settings_panel()._controls_button->press();
    // Pressing the row makes it wait for a key, and the next stroke goes to the binding.
    flow.controls_panel()._control_key_buttons.at(vantrel::Action::Jump)->press();
    key(platform::key::F3, platform::keycode::F3);
    // Still far from the first F3: had this stroke switched the camera as well, it would be near
    // again and the setting false.
    EXPECT_TRUE(main->camera_rig->is_far_camera());
    EXPECT_EQ(main->settings->get_value("camera_far"), Value(true));
    EXPECT_EQ(main->get_binding_text(vantrel::Action::Jump), "SPACE");
    EXPECT_EQ(flow.controls_panel()._control_key_buttons.at(vantrel::Action::Jump)->text(), "F3 IS RESERVED");
    // Open, the toggle follows F3 as well.
    flow.controls_panel()._hide_controls_panel();
    // No row waits any more, so F3 switches the camera again, from far to near.
    key(platform::key::F3, platform::keycode::F3);
    EXPECT_EQ(flow.settings_panel()._setting_toggles.at("camera_far")->text(), "OFF");
}

TEST_F(MainSettingsPanelTest, WhatThePanelsChangeIsKeptByTheNextRun) {
    Main* main = open();
    MatchFlow& flow = *main->match_flow;
    // The slider runs on fractions while its label shows percent: 0.4 must read 40% in the next
    // run.
    flow.settings_panel()._setting_sliders.at("master_volume").slider->set_value(0.4);
    flow.settings_panel()._setting_toggles.at("neon_weapons")->press();
    flow.settings_panel()._difficulty_button->press();
    flow.settings_panel()._controls_button->press();
    flow.controls_panel()._control_key_buttons.at(vantrel::Action::Jump)->press();
    key(platform::key::F, platform::keycode::F);
    EXPECT_EQ(flow.controls_panel()._control_key_buttons.at(vantrel::Action::Jump)->text(), "F");
    flow.controls_panel()._hide_controls_panel();
    flow.settings_panel()._close_settings();

    // From here only the new run's objects are read, so each value must have come through the
    // saved settings.
    Main* again = open();
    MatchFlow& next = *again->match_flow;
    EXPECT_EQ(next.settings_panel()._setting_sliders.at("master_volume").value_label->text(), "40%");
    EXPECT_EQ(next.settings_panel()._setting_toggles.at("neon_weapons")->text(), "ON");
    EXPECT_EQ(next.settings_panel()._difficulty_button->text(), "HARD");
    EXPECT_EQ(again->get_binding_text(vantrel::Action::Jump), "F");
    next.settings_panel()._controls_button->press();
    // The panel's row is checked as well as Main's binding, since the row could show a default
    // while the game uses F.
    EXPECT_EQ(next.controls_panel()._control_key_buttons.at(vantrel::Action::Jump)->text(), "F");
}

}  // namespace
