// The menus over the whole game (Main as their host, headless): the fighter select's controller line
// names the buttons of the controller that is plugged in, and every screen fits the window it is in.
#include <gtest/gtest.h>

#include <string>

#include "game/hud/game_hud.h"
#include "game/input/pad_labels.h"
#include "game/main/main.h"
#include "game/menus/character_select.h"
#include "game/menus/control_hints.h"
#include "game/menus/hint_bar.h"
#include "game/menus/main_menu.h"
#include "game/menus/match_flow.h"
#include "game/menus/settings_panel.h"
#include "main_test_world.h"
#include "platform/input/input.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/button.h"
#include "platform/ui/gui.h"

namespace {

using namespace vantrel;

// Runs the whole game headless through Main and checks the menus and HUD against the window's size
// and the connected controller's name. The first test resizes the window, opens the settings,
// plays a match and compares on-screen rectangles in window pixels with a 1280 x 720 layout times
// one scale. The second connects controllers one at a time and reads the fighter select's hint
// line. Both loops undo what they opened before the next case, since all cases share one running
// game. The last test needs no game: it checks the name-to-family rule and some labels directly.
class MainMenusTest : public main_test::MainWorld {
protected:
    // A window of this size; the menus follow it at their next frame.
    void window(glm::vec2 size) {
        // The order matters to the rectangles read afterwards: the new size first, then a frame in
        // which the menus take it up, then a gui update.
        platform::Gui::of(*tree).set_viewport_size(size);
        frames(1);
        platform::Gui::of(*tree).update();
    }
    static bool inside(const platform::Rect2& r, glm::vec2 size) {
        // Half a pixel of slack on every edge absorbs rounding from fractional scales: in a 900
        // wide window a right edge at 900.4 passes and one at 900.6 fails.
        return r.position.x >= -0.5f && r.position.y >= -0.5f && r.position.x + r.size.x <= size.x + 0.5f &&
               r.position.y + r.size.y <= size.y + 0.5f;
    }
    static platform::Button* button(platform::Node* root, const std::string& text) {
        for (const auto& c : root->children()) {
            if (auto* b = dynamic_cast<platform::Button*>(c.get()); b && b->text() == text) return b;
            if (platform::Button* b = button(c.get(), text)) return b;
        }
        return nullptr;
    }
};

// The screens are laid out at 1280 x 720 and drawn scaled to the window, keeping their aspect: the
// settings panel's title and BACK are on screen in a window of 900 x 540, every panel keeps its
// proportions, and in the smallest windows the hint bar's rows still stand apart; the HUD follows.
TEST_F(MainMenusTest, EveryScreenFitsTheWindowKeepingItsProportions) {
    Main* main = start();
    frames(2);
    MatchFlow& flow = *main->match_flow;
    struct Case {
        glm::vec2 size;
        // The smaller of width / 1280 and height / 720, so nothing is cut off or stretched. 900 x
        // 540 gives min(0.703125, 0.75), limited by width; 2560 x 1080 gives min(2, 1.5), limited
        // by height.
        float scale;
    } cases[] = {{{1280, 720}, 1.0f}, {{900, 540}, 0.703125f}, {{1920, 1080}, 1.5f},
                 {{400, 300}, 0.3125f}, {{800, 450}, 0.625f}, {{2560, 1080}, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.size.x)) + "x" + std::to_string(int(c.size.y)));
        window(c.size);
        EXPECT_FLOAT_EQ(flow.scale().x, c.scale);
        EXPECT_FLOAT_EQ(flow.scale().y, c.scale);

        flow.settings_panel()._show_settings_from_menu();
        platform::Gui::of(*tree).update();
        auto* title = flow.settings_panel()._settings_card->find_child_as<platform::Label>("Title", false);
        ASSERT_NE(title, nullptr);
        for (platform::Control* part : {static_cast<platform::Control*>(flow.settings_panel()._settings_card),
                                        static_cast<platform::Control*>(title),
                                        static_cast<platform::Control*>(flow.settings_panel()._settings_back_button)})
            EXPECT_TRUE(inside(part->global_rect(), c.size)) << part->name();
        const platform::Rect2 card = flow.settings_panel()._settings_card->global_rect();
        // The card is 720 x 680 in layout units, the tightest fit in height: at 900 x 540 it
        // becomes 506.25 x 478.125, and at 400 x 300 it is 225 x 212.5.
        EXPECT_NEAR(card.size.x, 720.0f * c.scale, 0.5f);
        EXPECT_NEAR(card.size.y, 680.0f * c.scale, 0.5f);
        EXPECT_NEAR(card.position.x + card.size.x * 0.5f, c.size.x * 0.5f, 0.5f) << "centred";
        flow.settings_panel()._close_settings();

        // The hint bar's rows in play: each inside the window, none over another.
        flow.start_match();
        // Two seconds outlast the countdown, which takes about 1.6 s, so the hint rows are
        // measured in play.
        run(2.0);
        ASSERT_TRUE(flow.hints().controls_visible());
        std::vector<platform::Rect2> rows;
        for (const char* name : ControlHintBar::HINT_NAMES) {
            const ControlHintBar::Hint* h = flow.hints().hint_bar()->hint(name);
            ASSERT_NE(h, nullptr);
            // Rows are stored in HINT_NAMES order, so an index into rows also names the row in the
            // overlap messages below.
            rows.push_back(h->row->global_rect());
            EXPECT_TRUE(inside(rows.back(), c.size)) << name;
        }
        // Starting j after i checks each pair once and never compares a row with itself, which
        // would count as an overlap.
        for (size_t i = 0; i < rows.size(); ++i)
            for (size_t j = i + 1; j < rows.size(); ++j)
                EXPECT_FALSE(rows[i].intersects(rows[j])) << ControlHintBar::HINT_NAMES[i] << " over "
                                                          << ControlHintBar::HINT_NAMES[j];

        // The HUD scales the same way: the 472 x 92 score band at the top centre, the crosshair at the
        // window's centre.
        ASSERT_NE(main->_score_hud_root, nullptr);
        const platform::Rect2 band = main->_score_hud_root->global_rect();
        // At 900 x 540 the band should measure 331.875 x 64.6875, centred on x = 450 and touching
        // the top edge.
        EXPECT_NEAR(band.size.x, 472.0f * c.scale, 0.5f);
        EXPECT_NEAR(band.size.y, 92.0f * c.scale, 0.5f);
        EXPECT_NEAR(band.position.x + band.size.x * 0.5f, c.size.x * 0.5f, 0.5f);
        EXPECT_NEAR(band.position.y, 0.0f, 0.5f);
        ASSERT_NE(main->crosshair_root, nullptr);
        const platform::Rect2 cross = main->crosshair_root->global_rect();
        EXPECT_NEAR(cross.position.x + cross.size.x * 0.5f, c.size.x * 0.5f, 0.5f);
        EXPECT_NEAR(cross.position.y + cross.size.y * 0.5f, c.size.y * 0.5f, 0.5f);
        // In its own units the HUD's width is the window's width divided by the scale, not a fixed
        // 1280: 2560 / 1.5 is about 1706.7, so a wide window gives the HUD more room at the sides.
        EXPECT_NEAR(main->hud()->screen_size().x * c.scale, c.size.x, 0.5f) << "the HUD's screen in its own units";
        // Leaves the match so that the next size opens the settings from the menu again.
        flow._return_to_main_menu();
        frames(1);
    }
}

TEST_F(MainMenusTest, TheSelectsControllerLineNamesTheButtonsOfThePadPluggedIn) {
    Main* main = start();
    frames(2);
    MatchFlow& flow = *main->match_flow;
    flow.main_menu()._join_fight();
    EXPECT_FALSE(flow.character_select()._select_pad_hint->is_visible()) << "no controller connected";
    flow.character_select()._back_from_select();

    // Labels go by the button's place on the pad, not its letter: fight is the bottom button,
    // which reads A, a cross or B, and back is the right one. Slot 0 lists mode, arena and
    // abilities too; with slot 2 the line ends after back.
    struct Case {
        const char* pad_name;
        int slot;
        const char* text;
    } cases[] = {
        {"Xbox Wireless Controller", 0,
         "STICK fighter / ink  \u00B7  R3 weapon  \u00B7  A fight  \u00B7  B back  \u00B7  LB/RB mode  \u00B7  "
         "X arena  \u00B7  Y abilities"},
        {"Virtual Pad", 2, "STICK fighter / ink  \u00B7  R3 weapon  \u00B7  A fight  \u00B7  B back"},
        {"Sony DualSense Wireless Controller", 0,
         "STICK fighter / ink  \u00B7  R3 weapon  \u00B7  \u2715 fight  \u00B7  \u25CB back  \u00B7  L1/R1 mode  "
         "\u00B7  \u25A1 arena  \u00B7  \u25B3 abilities"},
        {"Nintendo Switch Pro Controller", 0,
         "STICK fighter / ink  \u00B7  R3 weapon  \u00B7  B fight  \u00B7  A back  \u00B7  L/R mode  \u00B7  "
         "Y arena  \u00B7  X abilities"},
    };
    platform::Input& input = platform::Input::of(*tree);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pad_name);
        const int id = input.connect_controller(c.pad_name, "0000");
        // The controller and the slot must both be set before the select is shown, because the
        // line is read straight after with no frame run in between.
        flow.character_select()._select_versus_slot = c.slot;
        flow.character_select()._show_character_select();
        EXPECT_TRUE(flow.character_select()._select_pad_hint->is_visible());
        EXPECT_EQ(flow.character_select()._select_pad_hint->text(), c.text);
        // Back to slot 0 before leaving, so the shortened line of the slot 2 case cannot carry
        // over into the cases after it.
        flow.character_select()._select_versus_slot = 0;
        flow.character_select()._back_from_select();
        // Only one controller is connected at a time; otherwise the next case's line could still
        // be named after this one.
        input.disconnect_controller(id);
    }
}

TEST(PadLabels, TheFamilyComesFromTheControllersName) {
    // Case does not matter, and a known word may stand anywhere in the name. An empty or unknown
    // name falls back to the Xbox labels, so there is a label to show for any controller.
    struct Case {
        const char* name;
        PadFamily family;
    } cases[] = {
        {"PS5 DUALSENSE", PadFamily::Sony},
        {"Wireless Controller (DualShock 4)", PadFamily::Sony},
        {"Switch PS4-style pad", PadFamily::Nintendo},  // Nintendo's words are tried first
        {"Joy-Con (L/R)", PadFamily::Nintendo},
        {"", PadFamily::Xbox},
        {"Generic USB Gamepad", PadFamily::Xbox},
    };
    for (const Case& c : cases) EXPECT_EQ(pad_family_of_name(c.name), c.family) << c.name;
    EXPECT_EQ(pad_label(PadFamily::Sony, PadPosition::Bottom), "\u2715");
    EXPECT_EQ(pad_label(PadFamily::Nintendo, PadPosition::R3), "R-STICK");
    EXPECT_EQ(pad_label(PadFamily::Xbox, PadPosition::Start), "MENU");
}

}  // namespace
