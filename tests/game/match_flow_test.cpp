// The menu layer on a headless tree under a small host that records what it is asked: the back chain
// of Esc, B and Start, controller focus, the ink pass, the centre panel, pause and match over.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/menus/character_select.h"
#include "game/menus/info_panels.h"
#include "game/menus/ink_kit.h"
#include "game/menus/main_menu.h"
#include "game/menus/match_flow.h"
#include "game/menus/match_intro.h"
#include "game/menus/match_over.h"
#include "game/menus/menu_host.h"
#include "game/menus/pause_menu.h"
#include "game/menus/settings_panel.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input_events.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/button.h"
#include "platform/ui/gui.h"

namespace {

using namespace vantrel;
using namespace platform;

// The game under the menus, as far as they can see it: flags it is asked about, and a log of calls.
class FakeHost : public Node, public MenuHost {
public:
    // The host is a Node because it is the root of the test's tree and the parent of the
    // MatchFlow, and a MenuHost because the flow sends its requests to it.
    FakeHost() : Node("Host") {}
    // Requests in the order they came, one string for each. A test usually clears it just before
    // the action it checks, then compares the whole vector, so an extra call or a changed order
    // fails as surely as a missing one.
    std::vector<std::string> calls;
    // Tests set these by hand to describe the game's state. The host itself changes two of them:
    // return_to_main_menu() drops started and _close_symbols() drops pad_open, so the flow's next
    // question gets an answer that fits what it asked for.
    bool started = false, online = false, versus = false, resetting = false, pad_open = false;
    // Below zero means that no rune press is pending. Writes to it are not logged, so a test reads
    // the field itself.
    double rune_press = -1.0;
    bool rune_charging = false;

    // The volume is cut to a whole number, so -8.0 is logged as "sound ui_click -8". A fraction
    // would be lost: -8.5 gives the same text.
    void play_ui_sound(const std::string& s, double db) override { calls.push_back("sound " + s + " " + std::to_string(int(db))); }
    // The second argument is left out of the log, so a test can tell which track was asked for but
    // not the number that came with it.
    void play_music(const std::string& t, double) override { calls.push_back("music " + t); }
    void set_music_ducked(bool d) override { calls.push_back(d ? "duck" : "unduck"); }
    void restart_match() override { calls.push_back("restart_match"); }
    void offline_rematch() override { calls.push_back("offline_rematch"); }
    // Besides logging, this ends the match as far as is_match_started() tells, so whatever the
    // flow asks afterwards is answered as in the menu.
    void return_to_main_menu() override { calls.push_back("return_to_main_menu"); started = false; }
    void leave_online_room() override { calls.push_back("leave_online_room"); }
    void open_support_mail() override { calls.push_back("open_support_mail"); }
    void set_crosshair_visible(bool v) override { calls.push_back(v ? "crosshair on" : "crosshair off"); }
    void set_mobile_gameplay_visible(bool v) override { calls.push_back(v ? "touch on" : "touch off"); }
    void _set_local_gameplay_input_enabled(bool e) override { calls.push_back(e ? "input on" : "input off"); }
    bool is_drawing_pad_open() const override { return pad_open; }
    // The pad really closes here, because screen() and the next step of the back chain depend on
    // pad_open and not on the log.
    void _close_symbols() override {
        calls.push_back("close_symbols");
        pad_open = false;
    }
    double rune_press_time() const override { return rune_press; }
    bool is_rune_charging() const override { return rune_charging; }
    void set_rune_press_time(double s) override { rune_press = s; }
    bool is_match_started() const override { return started; }
    bool is_online_mode() const override { return online; }
    bool is_local_versus() const override { return versus; }
    bool is_round_resetting() const override { return resetting; }

    // Compares the whole entry, arguments included: "sound ui_click" alone finds nothing when the
    // log holds "sound ui_click -8".
    bool called(const std::string& c) const { return std::find(calls.begin(), calls.end(), c) != calls.end(); }
    int count(const std::string& c) const { return int(std::count(calls.begin(), calls.end(), c)); }
};

// Each test gets a tree with a FakeHost at the root and a MatchFlow under it. Input goes in
// through the tree as real events, and the results are read from three places: the event's handled
// flag, the visibility of the panels (screen()) and the host's log.
class MatchFlowTest : public ::testing::Test {
public:  // the cases' own set-ups reach in
    void SetUp() override { build(false); }

    // Can be called again inside a test to start afresh or to switch to the touch layout. The old
    // tree goes with its host, flow and controls, so a pointer fetched before the call must not be
    // used after it; host and flow are set anew here.
    void build(bool mobile) {
        tree = std::make_unique<SceneTree>();
        // The positions the tests expect come from this size: the centre is at (640, 360), and the
        // touch pause button is measured from the right edge at 1280.
        Gui::of(*tree).set_viewport_size({1280, 720});
        host = tree->set_root(std::make_unique<FakeHost>());
        flow = host->make_child<MatchFlow>();
        // FakeHost is both a Node and a MenuHost, so the one object fills the first two places.
        // The null arguments leave the flow to run on the host alone.
        flow->setup(host, host, nullptr, nullptr, mobile, nullptr);
        // Brings the layout up to date, so a test can read positions and sizes right after
        // build().
        Gui::of(*tree).update();
    }

    // Searches depth first below root and returns the first button whose text matches exactly, or
    // null. Hidden buttons count too, and several pages have a BACK, so callers pass the page or
    // panel they mean and not the whole menu.
    Button* button(Node* root, const std::string& text) const {
        for (const auto& c : root->children()) {
            if (auto* b = dynamic_cast<Button*>(c.get()); b && b->text() == text) return b;
            if (Button* b = button(c.get(), text)) return b;
        }
        return nullptr;
    }
    Control* focused() const { return Gui::of(*tree).focus_owner(); }
    // "(none)" covers two cases: nothing has the focus, or a control that is not a Button has it.
    // Where the difference matters, the tests compare focused() with null.
    std::string focused_text() const {
        auto* b = dynamic_cast<Button*>(focused());
        return b ? b->text() : "(none)";
    }

    // The event is taken by reference because the tree marks it as handled in place. The update
    // afterwards lets layout and focus catch up before the caller looks at them.
    bool push(InputEvent& e) {
        tree->push_input(e);
        Gui::of(*tree).update();
        return e.handled;
    }
    // Sets both the physical key and the keycode, so it works whichever of the two a handler
    // reads. Only the press is sent, with no release after it; pad() does the same.
    bool esc() {
        KeyEvent e;
        e.physical_key = key::ESCAPE;
        e.keycode = keycode::ESCAPE;
        e.pressed = true;
        return push(e);
    }
    bool pad(PadButton b) {
        PadButtonEvent e;
        e.device = 1;
        e.button = b;
        e.pressed = true;
        return push(e);
    }
    // Sends the axis position as it stands. Nothing returns it to the centre, so a test that wants
    // the stick let go sends 0 itself.
    bool stick(PadAxis axis, float value) {
        PadAxisEvent e;
        e.device = 1;
        e.axis = axis;
        e.value = value;
        return push(e);
    }
    void mouse_move(glm::vec2 to) {
        MouseMotionEvent e;
        e.position = to;
        push(e);
    }
    // A match being played: the menu gone, control handed over.
    void playing() {
        // Puts the state in place by hand, without going through the fighter select or the intro,
        // so a test can start in the middle of a match with no countdown to wait for.
        flow->main_menu()._menu_root->hide();
        host->started = true;
    }
    // Which screen shows, as a player would name it.
    std::string screen() const {
        // The order of the checks matters, since several of these can be true at once and the one
        // on top has to win. The pad comes first because it is a flag of the host and not a panel
        // of the flow.
        if (host->pad_open) return "pad";
        if (flow->match_over()._match_over_root->is_visible()) return "match over";
        if (flow->settings_panel()._settings_panel && flow->settings_panel()._settings_panel->is_visible()) return "settings";
        if (flow->pause_menu()._pause_root->is_visible()) return "pause";
        // Must come before the menu check: the credits panel is a child of the menu root, which is
        // still visible while the credits show.
        if (flow->info_panels()._credits_panel->is_visible()) return "credits";
        if (flow->main_menu()._menu_root->is_visible()) return "menu:" + flow->main_menu().menu_page();
        return "play";
    }

    // Owns the host, the flow and every control below them. The two raw pointers that follow only
    // point into it and are good until the next build().
    std::unique_ptr<SceneTree> tree;
    FakeHost* host = nullptr;
    MatchFlow* flow = nullptr;
};

// ------------------------------------------------------------------ the back chain

TEST_F(MatchFlowTest, EscBAndStartWalkTheBackChain) {
    // Esc, B and Start are sent as input events. OpenSettings is no input at all but a direct call
    // to the settings panel, standing in for the click on the pause menu's button.
    enum class Press { Esc, B, Start, OpenSettings };
    struct Step {
        Press press;
        // False means that the flow let the event pass unused, which is what B does in a running
        // match and Esc on the main page.
        bool handled;
        const char* then;  // the screen that shows afterwards
    };
    struct Case {
        const char* name;
        // Gets the fixture as an argument and not by capture. The table is filled before the loop
        // calls build(), so a host or flow pointer captured here would belong to a tree that is
        // already gone when the case runs.
        std::function<void(MatchFlowTest&)> setup;
        // The screen expected before the first press, which shows that the set-up worked before
        // the steps are judged.
        const char* first;
        std::vector<Step> steps;
    } cases[] = {
        {"drawing pad open in a match",
         [](MatchFlowTest& t) {
             t.playing();
             t.host->pad_open = true;
         },
         "pad",
         {{Press::Esc, true, "play"}, {Press::Esc, true, "pause"}, {Press::Esc, true, "play"}}},
        {"main page, nothing open", [](MatchFlowTest&) {}, "menu:main", {{Press::Esc, false, "menu:main"}}},
        {"play page", [](MatchFlowTest& t) { t.flow->main_menu()._set_menu_page("play"); }, "menu:play",
         {{Press::Esc, true, "menu:main"}, {Press::Esc, false, "menu:main"}}},
        {"online page", [](MatchFlowTest& t) { t.flow->main_menu()._set_menu_page("online"); }, "menu:online",
         {{Press::Esc, true, "menu:play"}, {Press::B, true, "menu:main"}, {Press::B, false, "menu:main"}}},
        {"credits over the main page", [](MatchFlowTest& t) { t.flow->info_panels()._show_credits(); }, "credits",
         {{Press::B, true, "menu:main"}}},
        {"a match without a menu: B does nothing, Start pauses and resumes", [](MatchFlowTest& t) { t.playing(); },
         "play",
         {{Press::B, false, "play"}, {Press::Start, true, "pause"}, {Press::Start, true, "play"}}},
        {"Start closes the drawing pad first",
         [](MatchFlowTest& t) {
             t.playing();
             t.host->pad_open = true;
         },
         "pad", {{Press::Start, true, "play"}, {Press::Start, true, "pause"}, {Press::B, true, "play"}}},
        {"settings opened from the pause menu", [](MatchFlowTest& t) { t.playing(); },
         "play",
         {{Press::Start, true, "pause"},
          {Press::OpenSettings, true, "settings"},
          {Press::Start, false, "settings"},
          {Press::B, true, "pause"},
          {Press::OpenSettings, true, "settings"},
          {Press::Esc, true, "pause"},
          {Press::B, true, "play"}}},
        {"the countdown: no match yet, so nothing pauses",
         [](MatchFlowTest& t) { t.flow->main_menu()._menu_root->hide(); }, "play",
         {{Press::Esc, false, "play"}, {Press::Start, false, "play"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each case, so a pause, an open panel or a menu page left by one cannot
        // change the next.
        build(false);
        c.setup(*this);
        EXPECT_EQ(screen(), c.first);
        int i = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE("step " + std::to_string(++i));
            // Stays true for OpenSettings, which sends no event; its rows in the table say true to
            // match.
            bool handled = true;
            switch (s.press) {
                case Press::Esc:
                    handled = esc();
                    break;
                case Press::B:
                    // B is the right one of the four face buttons. The D-pad's directions have
                    // names of their own, such as DpadDown.
                    handled = pad(PadButton::Right);
                    break;
                case Press::Start:
                    handled = pad(PadButton::Start);
                    break;
                case Press::OpenSettings:
                    flow->settings_panel()._show_settings_from_pause();
                    break;
            }
            EXPECT_EQ(handled, s.handled);
            EXPECT_EQ(screen(), s.then);
            // The settings count as an overlay here because these cases open them from the pause
            // menu: closing them leads back to "pause", and the world has to stay stopped in
            // between.
            const bool overlay = screen() == "pause" || screen() == "settings";
            EXPECT_EQ(flow->is_pause_overlay_open(), overlay);
            EXPECT_EQ(tree->is_paused(), overlay) << "offline the world stops exactly while paused";
        }
    }
}

// The same presses that step back or pause in the desktop layout must come back unhandled here:
// Esc on the play page leads to the main page there, and in a match it opens the pause menu.
TEST_F(MatchFlowTest, OnTouchUisEscNeverStepsBackOrPauses) {
    build(true);
    flow->main_menu()._set_menu_page("play");
    EXPECT_FALSE(esc());
    EXPECT_EQ(screen(), "menu:play");
    playing();
    EXPECT_FALSE(esc());
    EXPECT_EQ(screen(), "play");
    // The touch pause button is the way: top right, 68 x 42, hidden until the match shows its HUD.
    ASSERT_NE(flow->pause_menu()._mobile_pause_button, nullptr);
    Button* ii = flow->pause_menu()._mobile_pause_button;
    EXPECT_EQ(ii->text(), "II");
    // playing() only hides the menu and sets the flag, so the button has to be shown by hand
    // before it can be measured and pressed.
    ii->show();
    Gui::of(*tree).update();
    // The left edge is at 1280 - 86 = 1194. With a width of 68 the right edge falls at 1262, which
    // leaves 18 px to the screen's edge, the same as above the button.
    EXPECT_EQ(ii->global_rect().position, glm::vec2(1280 - 86, 18));
    EXPECT_EQ(ii->size(), glm::vec2(68, 42));
    ii->press();
    EXPECT_EQ(screen(), "pause");
    EXPECT_FALSE(ii->is_visible()) << "hidden with the gameplay HUD";
    flow->pause_menu()._resume_game();
    EXPECT_TRUE(ii->is_visible());
}

// ------------------------------------------------------------------ focus

TEST_F(MatchFlowTest, TheFirstControllerPressOnAScreenOnlyFocusesItsFirstButton) {
    struct Case {
        const char* screen;
        // Brings the screen up on a freshly built menu. As in the back chain table, it reads the
        // flow through the argument because build() replaces it.
        std::function<void(MatchFlowTest&)> open;
        const char* first;
    } cases[] = {
        {"main page", [](MatchFlowTest&) {}, "START MATCH"},
        {"play page", [](MatchFlowTest& t) { t.flow->main_menu()._set_menu_page("play"); }, "OFFLINE BATTLE"},
        {"online page (its lobbies are not built yet)", [](MatchFlowTest& t) { t.flow->main_menu()._set_menu_page("online"); },
         "BACK"},
        {"credits, over the main page", [](MatchFlowTest& t) { t.flow->info_panels()._show_credits(); }, "BACK"},
        {"pause",
         [](MatchFlowTest& t) {
             t.playing();
             t.flow->pause_menu()._pause_game();
         },
         "RESUME"},
        {"match over",
         [](MatchFlowTest& t) {
             t.flow->main_menu()._menu_root->hide();
             t.flow->match_over().offline_show_match_over("YOU WIN!", "");
         },
         "REMATCH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        build(false);
        c.open(*this);
        // The opened screen is laid out before the press, so the focus search works on what is
        // showing now.
        Gui::of(*tree).update();
        EXPECT_TRUE(pad(PadButton::DpadDown)) << "the press is used up by placing the focus";
        EXPECT_EQ(focused_text(), c.first);
        // A prefix test: rfind with position 0 can only match at the start. The credits need the
        // extra check because other pages have a BACK as well, so the text alone would not show
        // that the focus went into the panel.
        if (std::string(c.screen).rfind("credits", 0) == 0) {
            EXPECT_TRUE(flow->info_panels()._credits_panel->is_ancestor_of(focused())) << "the panel's own BACK";
        }
    }
}

// Follows the focus through one screen: a stick push places it on RESUME, the next press moves it
// to SETTINGS, mouse motion clears it, and the press after that starts at RESUME again.
TEST_F(MatchFlowTest, TheNextPressMovesAndTheMouseDropsTheFocus) {
    playing();
    flow->pause_menu()._pause_game();
    Gui::of(*tree).update();
    EXPECT_TRUE(stick(PadAxis::LeftY, 0.7f));
    EXPECT_EQ(focused_text(), "RESUME");
    // Lets the stick go, so that the D-pad press that follows is a new press of its own and the
    // one that moves the focus.
    stick(PadAxis::LeftY, 0.0f);
    pad(PadButton::DpadDown);
    EXPECT_EQ(focused_text(), "SETTINGS");
    mouse_move({5, 5});
    EXPECT_EQ(focused(), nullptr);
    pad(PadButton::DpadDown);
    EXPECT_EQ(focused_text(), "RESUME") << "the first button again, not the one focused before";
    // The stick within 0.6 is no press.
    mouse_move({6, 6});
    // The mouse motion just before has cleared the focus, so a focus found after this push could
    // only come from the stick. 0.55 falls short of 0.6, while the 0.7 used earlier passed it.
    EXPECT_FALSE(stick(PadAxis::LeftX, 0.55f));
    EXPECT_EQ(focused(), nullptr);
    // Keyboard arrows reach a menu the same way.
    KeyEvent down;
    down.physical_key = key::DOWN;
    down.keycode = keycode::DOWN;
    down.pressed = true;
    EXPECT_TRUE(push(down));
    EXPECT_EQ(focused_text(), "RESUME");
}

// The link has to work by pointer without standing in a controller's way. The test tries both ways
// to focus it, a direct grab_focus() and a controller press with the pages hidden, and then
// presses it.
TEST_F(MatchFlowTest, TheBugLinkIsNeverFocusedAndOpensTheMail) {
    Button* link = flow->main_menu()._bug_link;
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), std::string("Found a bug?  ") + SUPPORT_ADDRESS);
    link->grab_focus();
    EXPECT_EQ(focused(), nullptr);
    // With every page button out of the way, a press still finds no focus on the link.
    for (Control* page : {flow->main_menu()._main_page, flow->main_menu()._play_page, flow->main_menu()._online_page})
        page->hide();
    // With nothing to focus the press is not used up, unlike on the other screens, where placing
    // the focus counts as handling it.
    EXPECT_FALSE(pad(PadButton::DpadDown));
    EXPECT_EQ(focused(), nullptr);
    link->press();
    EXPECT_TRUE(host->called("open_support_mail"));
    EXPECT_FALSE(host->called("sound ui_click -8")) << "the ink pass gives the link no sound";
}

// ------------------------------------------------------------------ the main menu

TEST_F(MatchFlowTest, TheMainMenuHasItsSevenPartsAndThreePages) {
    // Child order is checked as well as the names, since siblings are drawn in that order: the
    // shade has to lie under the rest, and the paper and frame between the card and the buttons.
    std::vector<std::string> names;
    for (const auto& c : flow->main_menu()._menu_root->children())
        names.push_back(c->name());
    // The ink pass put paper and frame right after the card.
    const std::vector<std::string> expected{"Shade", "Splash", "Card", "Paper", "Frame", "Logo", "Buttons", "BugLink",
                                            "Stats", "HowTo", "Credits"};
    EXPECT_EQ(names, expected);
    struct Row {
        Control* page;
        std::vector<std::string> texts;
        std::vector<bool> enabled;
    } rows[] = {
        {flow->main_menu()._main_page, {"START MATCH", "SETTINGS", "STATS", "HOW TO PLAY", "CREDITS"}, {1, 1, 1, 1, 1}},
        {flow->main_menu()._play_page, {"OFFLINE BATTLE", "ONLINE BATTLE", "LOCAL BATTLE", "BACK"}, {1, 0, 0, 1}},
        {flow->main_menu()._online_page, {"INTERNET", "SAME WI-FI", "BACK"}, {0, 0, 1}},
    };
    for (const Row& r : rows) {
        ASSERT_EQ(r.page->child_count(), r.texts.size());
        for (size_t i = 0; i < r.texts.size(); ++i) {
            auto* b = dynamic_cast<Button*>(r.page->child(i));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->text(), r.texts[i]);
            // The disabled entries stay in the list with their text and their place, so only the
            // flag tells them from the others.
            EXPECT_EQ(!b->is_disabled(), r.enabled[i]) << r.texts[i];
            EXPECT_EQ(b->size(), glm::vec2(240, 54));
            if (i > 0) {
                auto* above = dynamic_cast<Button*>(r.page->child(i - 1));
                // Each row starts 58 px below the one above it. With buttons 54 px high that
                // leaves a gap of 4 px.
                EXPECT_FLOAT_EQ(b->position().y - above->position().y, 58.0f) << r.texts[i];
                EXPECT_FLOAT_EQ(b->position().x, above->position().x);
            }
        }
    }
    EXPECT_EQ(screen(), "menu:main");
    button(flow->main_menu()._main_page, "START MATCH")->press();
    EXPECT_EQ(screen(), "menu:play");
    button(flow->main_menu()._play_page, "BACK")->press();
    EXPECT_EQ(screen(), "menu:main");
    // An unknown name must not leave the menu without a page. The main page was showing already,
    // so what this proves is that it still shows afterwards.
    flow->main_menu()._set_menu_page("no such page");
    EXPECT_EQ(screen(), "menu:main");
    // The card turned to paper; the shade stayed a plain colour and is the one backdrop.
    EXPECT_TRUE(flow->kit()._is_menu_backdrop(flow->main_menu()._menu_shade));
    EXPECT_FALSE(flow->kit()._is_menu_backdrop(flow->main_menu()._menu_buttons)) << "spans the screen, but is content";
    // An alpha of 0.88 lies below the 0.95 from which the ink pass makes paper, so the shade keeps
    // its colour.
    EXPECT_FLOAT_EQ(static_cast<ColorRect*>(flow->main_menu()._menu_shade)->color().a, 0.88f);
}

// The button that touch devices lack is not created at all, rather than hidden, so BACK moves up:
// it is child 2 and starts 2 x 58 = 116 px below OFFLINE BATTLE.
TEST_F(MatchFlowTest, OnTouchUisThePlayPageHasThreeButtonsWithNoGap) {
    build(true);
    ASSERT_EQ(flow->main_menu()._play_page->child_count(), 3u);
    auto* offline = dynamic_cast<Button*>(flow->main_menu()._play_page->child(0));
    auto* back = dynamic_cast<Button*>(flow->main_menu()._play_page->child(2));
    EXPECT_EQ(back->text(), "BACK");
    EXPECT_FLOAT_EQ(back->position().y - offline->position().y, 2 * 58.0f);
}

TEST_F(MatchFlowTest, APanelOverTheMenuHidesTheRestAndClosingComesBackToTheSamePage) {
    // Starts from the play page and not the main one, so that a menu which merely went back to its
    // first page would be noticed at the end.
    flow->main_menu()._set_menu_page("play");
    flow->info_panels()._show_credits();
    for (const auto& c : flow->main_menu()._menu_root->children()) {
        auto* ctl = static_cast<Control*>(c.get());
        // Two children stay: the open panel and the shade behind it. The card, logo, buttons and
        // the rest go, so nothing shows through around the panel.
        const bool should_show = ctl == flow->info_panels()._credits_panel || ctl == flow->main_menu()._menu_shade;
        EXPECT_EQ(ctl->is_visible(), should_show) << c->name();
    }
    esc();
    for (const auto& c : flow->main_menu()._menu_root->children())
        EXPECT_EQ(static_cast<Control*>(c.get())->is_visible(), !flow->main_menu().is_menu_panel(c.get())) << c->name();
    EXPECT_EQ(screen(), "menu:play") << "the pages kept their own visibility";
}

TEST_F(MatchFlowTest, OfflineBattleOpensTheFighterSelect) {
    // Drops what was logged while the menus were built, so the click sound found below belongs to
    // the press in this test.
    host->calls.clear();
    flow->main_menu()._set_menu_page("play");
    button(flow->main_menu()._play_page, "OFFLINE BATTLE")->press();
    EXPECT_FALSE(flow->main_menu()._menu_root->is_visible());
    ASSERT_NE(flow->character_select()._character_select, nullptr);
    EXPECT_TRUE(flow->character_select()._character_select->is_visible());
    EXPECT_EQ(flow->character_select()._character_select->name(), "CharacterSelect");
    EXPECT_EQ(flow->intro().countdown_text(), "") << "the countdown waits for FIGHT!";
    EXPECT_TRUE(host->called("sound ui_click -8"));
    EXPECT_FALSE(flow->wants_mouse_captured()) << "the pointer is free on the select";
    // The select keeps Esc and controllers to itself: Esc goes back to the play page, not further.
    EXPECT_TRUE(esc());
    EXPECT_FALSE(flow->character_select()._character_select->is_visible());
    EXPECT_EQ(screen(), "menu:play");
    // The controller's first press on the select places no focus.
    button(flow->main_menu()._play_page, "OFFLINE BATTLE")->press();
    // The press is used up by the select although no button gets the focus, so it cannot reach the
    // menu behind it.
    EXPECT_TRUE(pad(PadButton::DpadDown));
    EXPECT_EQ(focused_text(), "(none)");
}

// ------------------------------------------------------------------ the ink kit

TEST_F(MatchFlowTest, InkPassTurnsOnlyOpaqueLightRectanglesIntoPaper) {
    // The colours come in pairs close to the two limits: alpha 0.94 against 0.95, and brightness
    // 0.8 against 0.81. The red one passes on a single channel, which an average of the three
    // would not allow.
    struct Case {
        glm::vec4 color;
        bool paper;
    } cases[] = {
        {{1.0f, 1.0f, 1.0f, 0.94f}, false},   // not opaque enough
        {{1.0f, 1.0f, 1.0f, 0.95f}, true},    // the edge itself is opaque enough
        {{0.8f, 0.8f, 0.8f, 1.0f}, false},    // brightness 0.8 exactly is not above it
        {{0.81f, 0.1f, 0.1f, 1.0f}, true},    // brightness is the brightest channel
        {ink_ui::MENU_SHADE, false},         // the full-screen shade
        {{0.985f, 0.985f, 0.98f, 0.96f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.color.r << " " << c.color.g << " " << c.color.b << " " << c.color.a);
        auto* holder = flow->make_child<Control>("Holder");
        auto* rect = holder->make_child<ColorRect>("Rect", c.color);
        // Anchored to the centre with offsets of 50 and 40, giving a 100 x 80 rectangle. The two
        // numbers differ so that a mix-up of the horizontal and vertical sides would show on the
        // paper and frame.
        rect->set_anchors(0.5f, 0.5f, 0.5f, 0.5f);
        rect->set_offsets(-50, -40, 50, 40);
        holder->make_child<Label>("After");
        flow->kit()._inkify(holder);
        flow->kit()._inkify(holder);  // a second pass adds nothing
        // The rectangle and the label make 2, and paper and frame bring it to 4. Had the second
        // pass added its own pair, there would be 6.
        ASSERT_EQ(holder->child_count(), c.paper ? 4u : 2u);
        if (c.paper) {
            EXPECT_EQ(holder->child(1)->name(), "Paper");
            EXPECT_EQ(holder->child(2)->name(), "Frame");
            // The label that followed the rectangle now comes last, so the new textures went in
            // directly behind the rectangle and not at the end, where they would cover the panel's
            // content.
            EXPECT_EQ(holder->child(3)->name(), "After");
            for (size_t i : {1u, 2u}) {
                auto* img = dynamic_cast<TextureRect*>(holder->child(i));
                ASSERT_NE(img, nullptr);
                EXPECT_EQ(img->texture(), i == 1 ? flow->kit()._ink_paper : flow->kit()._ink_frame);
                EXPECT_EQ(img->anchor(UiSide::Left), 0.5f);
                EXPECT_EQ(img->offset(UiSide::Right), 50.0f);
                EXPECT_EQ(img->offset(UiSide::Top), -40.0f);
                // Paper and frame lie over the rectangle, so they have to let the pointer through
                // for it to reach the one that stops it.
                EXPECT_EQ(img->mouse_filter(), MouseFilter::Ignore);
            }
            // The rectangle stays in the tree with its alpha at 0: no longer seen, but still there
            // to hold the place and take the pointer.
            EXPECT_EQ(rect->color().a, 0.0f);
            EXPECT_EQ(rect->mouse_filter(), MouseFilter::Stop) << "the rectangle still catches the pointer";
        } else {
            EXPECT_EQ(rect->color(), c.color);
        }
        holder->queue_free();
        // queue_free() only marks the holder. Flushing removes it now, so the next case does not
        // run with the old one still under the flow.
        tree->flush_deletions();
    }
}

TEST_F(MatchFlowTest, InkPassFontsAndButtonSounds) {
    ASSERT_TRUE(flow->kit()._ink_font_title && flow->kit()._ink_font_body);
    auto* holder = flow->make_child<Control>("Holder");
    auto* big = holder->make_child<Label>("Big", "TITLE");
    // The sizes 28 and 27 lie on either side of the limit for labels: from 28 up they get the
    // title font, below it the body font.
    big->set_font_size(28);
    auto* small = holder->make_child<Label>("Small", "body");
    small->set_font_size(27);
    auto* back = holder->make_child<Button>("Back", "BACK");
    auto* empty = holder->make_child<Button>("Cycle", "");
    auto* menu = holder->make_child<Button>("Menu", "MAIN MENU");
    auto* toggle = holder->make_child<CheckButton>("Toggle", "SHAKE");
    toggle->set_toggle_mode(true);
    auto* swatch = holder->make_child<Button>("Swatch", "");
    // Marks a control that the pass must leave alone, so the swatch ends up with no font, no style
    // and no press sound.
    swatch->set_meta("no_ink", true);
    flow->kit()._inkify(holder);
    EXPECT_EQ(big->get_theme_font(), flow->kit()._ink_font_title);
    EXPECT_EQ(small->get_theme_font(), flow->kit()._ink_font_body);
    EXPECT_EQ(back->get_theme_font(), flow->kit()._ink_font_title);
    EXPECT_EQ(toggle->get_theme_font(), flow->kit()._ink_font_body);
    EXPECT_FALSE(swatch->has_theme_font_override("font"));
    EXPECT_FALSE(swatch->has_theme_stylebox_override("normal"));
    EXPECT_TRUE(dynamic_cast<StyleBoxTexture*>(back->get_theme_stylebox("focus").get()))
        << "a controller's focus looks like the mouse's hover";

    // The press sound is chosen from the text at styling time and never changes after.
    back->set_text("LEAVE ROOM");
    // The expected entry for one press, or null where the button must stay silent. Buttons that
    // lead back are told from the others by sound, and toggles click 2 dB lower.
    struct Press {
        BaseButton* button;
        const char* sound;
    } presses[] = {{back, "sound ui_back -8"},
                   {menu, "sound ui_back -8"},
                   {empty, "sound ui_click -8"},
                   {toggle, "sound ui_click -10"},
                   {swatch, nullptr}};
    for (const Press& p : presses) {
        host->calls.clear();
        p.button->press();
        if (p.sound) {
            // Exactly one entry: a handler connected twice would play the right sound two times,
            // which a search of the log would miss.
            ASSERT_EQ(host->calls.size(), 1u);
            EXPECT_EQ(host->calls[0], p.sound);
        } else {
            EXPECT_TRUE(host->calls.empty());
        }
    }
    host->calls.clear();
    // The signals are sent by hand, as nothing here has been laid out under a pointer. Both
    // controls are entered but one entry is expected, the button's.
    back->mouse_entered.emit();
    toggle->mouse_entered.emit();
    EXPECT_EQ(host->calls, std::vector<std::string>{"sound ui_hover -16"}) << "toggles get no hover sound";
    // Styling the same buttons again connects nothing twice.
    flow->kit()._inkify(holder);
    host->calls.clear();
    back->press();
    EXPECT_EQ(host->calls.size(), 1u);
}

// Each control is one that the pass would restyle if it had its paper: an opaque white rectangle,
// a button and a label above the title size. So their staying as they were is due to the missing
// texture.
TEST_F(MatchFlowTest, WithoutThePaperTheInkPassChangesNothing) {
    flow->kit()._ink_paper = nullptr;
    auto* holder = flow->make_child<Control>("Holder");
    auto* rect = holder->make_child<ColorRect>("Rect", glm::vec4(1.0f));
    auto* b = holder->make_child<Button>("B", "BACK");
    auto* l = holder->make_child<Label>("L", "TITLE");
    l->set_font_size(40);
    flow->kit()._inkify(holder);
    EXPECT_EQ(holder->child_count(), 3u);
    EXPECT_EQ(rect->color(), glm::vec4(1.0f));
    EXPECT_FALSE(b->has_theme_stylebox_override("normal"));
    EXPECT_FALSE(l->has_theme_font_override("font"));
    host->calls.clear();
    b->press();
    EXPECT_TRUE(host->calls.empty()) << "no pass-given sound";
}

// The panel grows from 540 x 410 to 720 x 680. Content placed for the old size must move by half
// the growth, (720 - 540) / 2 = 90 to the right and (680 - 410) / 2 = 135 down, while the
// background and title are fitted to the new size.
TEST_F(MatchFlowTest, AStandardizedPanelKeepsItsContentAroundTheCentre) {
    std::unique_ptr<Control> built = flow->kit()._build_center_panel("LOBBY", "waiting", "BACK");
    // The tree takes ownership here. The raw pointer stays valid because the panel remains in the
    // tree for the rest of the test.
    Control* panel = flow->add_child(std::move(built));
    ASSERT_EQ(panel->child_count(), 4u);
    EXPECT_EQ(panel->child(3)->name(), "Action");
    panel->set_offsets(-270, -205, 270, 205);  // built at 540 x 410
    auto* extra = panel->make_child<Label>("Row");
    extra->set_offsets(40, 300, 200, 330);
    struct Before {
        Control* c;
        float l, t, r, b;
    };
    std::vector<Before> before;
    // Starts at child 2 because the background (0) and the title (1) are not shifted with the
    // content; they have checks of their own at the end.
    for (size_t i = 2; i < panel->child_count(); ++i) {
        auto* c = static_cast<Control*>(panel->child(i));
        before.push_back({c, c->offset(UiSide::Left), c->offset(UiSide::Top), c->offset(UiSide::Right),
                          c->offset(UiSide::Bottom)});
    }
    flow->kit()._standardize_center_panel(panel, {540, 410});
    Gui::of(*tree).update();
    EXPECT_EQ(panel->size(), glm::vec2(720, 680));
    // The panel is centred in 1280 x 720: the corner is half its size away from (640, 360), at
    // (280, 20).
    EXPECT_EQ(panel->global_position(), glm::vec2(640 - 360, 360 - 340));
    for (const Before& b : before) {
        EXPECT_FLOAT_EQ(b.c->offset(UiSide::Left), b.l + 90) << b.c->name();
        EXPECT_FLOAT_EQ(b.c->offset(UiSide::Right), b.r + 90) << b.c->name();
        EXPECT_FLOAT_EQ(b.c->offset(UiSide::Top), b.t + 135) << b.c->name();
        EXPECT_FLOAT_EQ(b.c->offset(UiSide::Bottom), b.b + 135) << b.c->name();
    }
    auto* background = static_cast<Control*>(panel->child(0));
    EXPECT_EQ(background->size(), glm::vec2(720, 680)) << "the background stretches with the panel";
    auto* title = static_cast<Control*>(panel->child(1));
    // Across the whole panel, 2 px below the frame's top stroke (its ink ends at 38/512 of the panel's
    // height).
    EXPECT_FLOAT_EQ(title->position().x, 24.0f);
    // 680 x 38 / 512 is about 50.47, so with the 2 px added the title starts near 52.47. Its width
    // of 672 is the panel's 720 less 24 at both sides.
    EXPECT_NEAR(title->position().y, 680.0f * 38.0f / 512.0f + 2.0f, 0.01f);
    EXPECT_FLOAT_EQ(title->size().x, 672.0f);
}

// ------------------------------------------------------------------ pause and match over

TEST_F(MatchFlowTest, ASecondPauseRequestDoesNothing) {
    playing();
    host->calls.clear();
    flow->pause_menu()._pause_game();
    // A copy, so that the host's log can go on growing while this one stays as it was after the
    // first pause.
    const std::vector<std::string> first = host->calls;
    EXPECT_EQ(first, (std::vector<std::string>{"duck", "crosshair off", "touch off"}));
    flow->pause_menu()._pause_game();
    EXPECT_EQ(host->calls, first);
    flow->settings_panel()._show_settings_from_pause();
    flow->pause_menu()._pause_game();
    EXPECT_EQ(host->calls, first) << "nor while its settings panel shows";
    EXPECT_FALSE(flow->pause_menu()._pause_root->is_visible());
    // Outside a running match nothing pauses at all.
    build(false);
    // The menu is hidden as in a match but started stays false, so the missing match is the one
    // thing that keeps the pause from opening.
    flow->main_menu()._menu_root->hide();
    host->calls.clear();
    flow->pause_menu()._pause_game();
    EXPECT_TRUE(host->calls.empty());
    EXPECT_FALSE(tree->is_paused());
}

TEST_F(MatchFlowTest, PausingClosesThePadAndForgetsAPendingRuneTap) {
    playing();
    host->pad_open = true;
    // A press time that is still waiting to be judged as a tap. Pausing has to set it back to -1,
    // or the press could be taken up again after the game resumes.
    host->rune_press = 3.5;
    flow->pause_menu()._pause_game();
    EXPECT_FALSE(host->pad_open);
    EXPECT_EQ(host->rune_press, -1.0);
    EXPECT_EQ(screen(), "pause");
    // A press that has become a ki charge is kept.
    build(false);
    // build() made a new host with started false, so the match has to be set up once more before
    // pausing can do anything.
    playing();
    host->rune_press = 3.5;
    host->rune_charging = true;
    flow->pause_menu()._pause_game();
    EXPECT_EQ(host->rune_press, 3.5);
}

// Online the pause menu shows but the tree keeps running. What stops is the local player's input,
// and _online_pause_active records that state until the game is resumed.
TEST_F(MatchFlowTest, AnOnlinePauseOnlyFreezesLocalControl) {
    playing();
    host->online = true;
    flow->pause_menu()._pause_game();
    EXPECT_FALSE(tree->is_paused()) << "the other machine plays on";
    EXPECT_TRUE(flow->pause_menu()._online_pause_active);
    EXPECT_FALSE(flow->pause_menu()._pause_restart->is_visible()) << "no RESTART MATCH online";
    // Offline this call is not made: the log of an offline pause holds just the duck, crosshair
    // and touch entries, since there the stopped tree does the work.
    EXPECT_TRUE(host->called("input off"));
    flow->pause_menu()._resume_game();
    EXPECT_FALSE(flow->pause_menu()._online_pause_active);
    // Offline, RESTART MATCH is back.
    host->online = false;
    flow->pause_menu()._pause_game();
    // The button hidden by the online pause has to come back, so its visibility must be decided
    // anew at each pause and not once when the menu is built.
    EXPECT_TRUE(flow->pause_menu()._pause_restart->is_visible());
}

TEST_F(MatchFlowTest, ResumeAndRestartBringThePlayBack) {
    playing();
    flow->pause_menu()._pause_game();
    host->calls.clear();
    flow->pause_menu()._resume_game();
    // The exact reverse of what pausing asked for: "duck", "crosshair off" and "touch off" are
    // undone in the same order.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"unduck", "crosshair on", "touch on"}));
    EXPECT_FALSE(tree->is_paused());
    EXPECT_TRUE(flow->wants_mouse_captured());
    flow->pause_menu()._pause_game();
    EXPECT_FALSE(flow->wants_mouse_captured());
    host->calls.clear();
    button(flow->pause_menu()._pause_root, "RESTART MATCH")->press();
    // The sound comes last because the button's own action runs before the handler that the ink
    // pass connected. The other button presses compared in full here show the same order.
    EXPECT_EQ(host->calls,
              (std::vector<std::string>{"unduck", "restart_match", "sound ui_click -8"}))
        << "the crosshair and the touch controls come back with the countdown's GO";
    EXPECT_FALSE(tree->is_paused());
    EXPECT_EQ(screen(), "play");
}

TEST_F(MatchFlowTest, EscBAndStartDoNothingOnTheMatchOverPanel) {
    playing();
    host->started = false;  // the match has stopped
    flow->match_over().offline_show_match_over("THE RIVAL WINS", "2 wins  -  5 losses  -  streak 0 (best 2)");
    auto* info = flow->match_over()._match_over_info;
    // An empty line separates the headline from the statistics.
    EXPECT_EQ(info->text(), "THE RIVAL WINS\n\n2 wins  -  5 losses  -  streak 0 (best 2)");
    EXPECT_FALSE(flow->wants_mouse_captured()) << "the pointer is free";
    EXPECT_FALSE(tree->is_paused()) << "the world is not paused under it";
    EXPECT_FALSE(esc());
    EXPECT_FALSE(pad(PadButton::Right));
    EXPECT_FALSE(pad(PadButton::Start));
    EXPECT_EQ(screen(), "match over");
    EXPECT_FALSE(tree->is_paused());
    // Up places the focus on the first button just as down does; the direction plays no part until
    // something is focused.
    EXPECT_TRUE(pad(PadButton::DpadUp));
    EXPECT_EQ(focused_text(), "REMATCH");
    // Laid out as 560 x 400 at the centre.
    EXPECT_EQ(flow->match_over()._match_over_panel->size(), glm::vec2(560, 400));
    EXPECT_EQ(flow->match_over()._rematch_button->size(), glm::vec2(240, 52));
    EXPECT_EQ(flow->match_over()._match_over_menu_button->size(), glm::vec2(240, 46));
    EXPECT_FALSE(flow->match_over()._change_fighter_button->is_disabled());

    // Shown while the match still reads as running: nothing pauses under the panel either.
    host->started = true;
    // With started true the running match no longer explains the refusal, so the visible panel
    // itself has to block Esc, Start and a direct _pause_game().
    EXPECT_FALSE(esc());
    EXPECT_FALSE(pad(PadButton::Start));
    flow->pause_menu()._pause_game();
    EXPECT_FALSE(flow->pause_menu()._pause_root->is_visible());
    EXPECT_FALSE(tree->is_paused());
}

TEST_F(MatchFlowTest, MatchOverButtons) {
    playing();
    host->started = false;
    flow->match_over().offline_show_match_over("YOU WIN!", "");
    host->calls.clear();
    flow->match_over()._rematch_button->press();
    EXPECT_FALSE(flow->match_over()._match_over_root->is_visible());
    EXPECT_EQ(host->calls, (std::vector<std::string>{"offline_rematch", "sound ui_click -8"}));

    flow->match_over().offline_show_match_over("DRAW", "");
    // Leaves the menu on another page than main, so that coming back to "menu:main" shows a
    // deliberate change and not a page that happened to be set.
    flow->main_menu()._set_menu_page("online");  // the last page used before the match
    host->calls.clear();
    flow->match_over()._match_over_menu_button->press();
    EXPECT_EQ(screen(), "menu:main") << "always the main page";
    // The full sequence in order. The room is left before the host is told to return to the menu,
    // and the click's own sound ends the list.
    const std::vector<std::string> expected{"unduck",     "crosshair off",       "touch off",       "leave_online_room",
                                            "music menu", "return_to_main_menu", "sound ui_back -8"};
    EXPECT_EQ(host->calls, expected);
    EXPECT_FALSE(flow->wants_mouse_captured());
}

TEST_F(MatchFlowTest, MainMenuFromThePauseMenuClearsEveryOverlay) {
    playing();
    host->online = true;
    flow->pause_menu()._pause_game();
    // Starts the intro's task while the pause menu is open, so that MAIN MENU has a countdown to
    // cancel as well as a pause to end.
    flow->start_task(flow->intro()._run_intro());  // an intro still in flight
    host->calls.clear();
    button(flow->pause_menu()._pause_root, "MAIN MENU")->press();
    EXPECT_EQ(screen(), "menu:main");
    EXPECT_FALSE(flow->pause_menu()._online_pause_active);
    EXPECT_FALSE(tree->is_paused());
    EXPECT_EQ(flow->intro().countdown_text(), "") << "the countdown is cancelled";
    EXPECT_TRUE(host->called("leave_online_room"));
    EXPECT_TRUE(host->called("music menu"));
    // The cancelled intro never hands control over.
    for (int i = 0; i < 180; ++i)
        tree->advance_frame(1.0 / 60.0);
    // The loop covers 180 frames, three seconds at 60 a second, in which a surviving intro could
    // go on. The log was last cleared before the button was pressed, so a battle track asked for
    // at any point since would be found.
    EXPECT_FALSE(host->called("music battle"));
}

}  // namespace
