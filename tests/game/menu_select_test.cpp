// The fighter select and the countdown with its hint bar, on a headless tree under a small host that
// records what it is asked, with two bare fighters and a settings store of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/fighter/fighter.h"
#include "game/menus/character_select.h"
#include "game/menus/control_hints.h"
#include "game/menus/hint_bar.h"
#include "game/menus/main_menu.h"
#include "game/menus/match_flow.h"
#include "game/menus/match_intro.h"
#include "game/menus/match_over.h"
#include "game/menus/menu_host.h"
#include "game/menus/pause_menu.h"
#include "game/shell/settings_manager.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/input/input_events.h"
#include "platform/render/visual_instance.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/button.h"
#include "platform/ui/gui.h"
#include "support/temp_dir.h"

namespace {

using namespace vantrel;
using namespace platform;

// Tests set the public fields to choose what the menus are told, then read calls to see what the
// menus did in return. It is a node as well as a MenuHost, so it can be the root of the tree with
// the store, the fighters and the flow as its children.
class SelectHost : public Node3D, public MenuHost {
public:
    SelectHost() : Node3D("Host") {}
    std::vector<std::string> calls;
    bool online = false, versus = false, started = false;
    GameMode mode = GameMode::Duel;
    // Takes in the whole set of modes by default. A test that needs a mode without rules replaces
    // the list before it opens the select.
    std::vector<GameMode> playable{GameMode::Duel, GameMode::Wells, GameMode::Turf, GameMode::Splash,
                                   GameMode::Training};
    // Keyed by the text of action_name, with the label a badge should print as the value. Skill is
    // R here on purpose useful to the hint tests, where the bar's own built-in text for it is Q.
    std::map<std::string, std::string> bindings{{"move_forward", "W"}, {"move_left", "A"}, {"move_back", "S"},
                                                {"move_right", "D"},   {"jump", "SPACE"},  {"skill", "R"},
                                                {"attack", "LMB"},     {"heavy_attack", "RMB"}};
    glm::vec3 camera_right{0.0f, 0.0f, 1.0f};
    bool has_camera = true;

    // The volume is cut to a whole number so that a call reads "sound count_tick -6";
    // std::to_string on the double itself would add six decimals to each expected string.
    void play_ui_sound(const std::string& s, double db) override { calls.push_back("sound " + s + " " + std::to_string(int(db))); }
    void play_music(const std::string& t, double) override { calls.push_back("music " + t); }
    // The two forms are different strings, and count() compares whole strings, so count("prepare")
    // does not take in a "prepare roll".
    void prepare_new_match(bool roll) override { calls.push_back(roll ? "prepare roll" : "prepare"); }
    void set_match_options(const std::string& theme, bool abilities) override {
        calls.push_back("options " + theme + (abilities ? " on" : " off"));
    }
    void select_player_character(const std::string& id, int colour, const std::string& m) override {
        calls.push_back("select " + id + " " + std::to_string(colour) + " " + m);
    }
    void submit_online_selection(const std::string& id, int colour, const std::string& m) override {
        calls.push_back("submit " + id + " " + std::to_string(colour) + " " + m);
    }
    bool is_mode_playable(GameMode m) const override {
        return std::find(playable.begin(), playable.end(), m) != playable.end();
    }
    // Apart from the record, this switches the answer of is_match_started, so the menus see a
    // running match from here on, as they would with a real host.
    void on_match_control_started() override {
        calls.push_back("control started");
        started = true;
    }
    void return_to_main_menu() override { calls.push_back("return_to_main_menu"); }
    void set_crosshair_visible(bool v) override { calls.push_back(v ? "crosshair on" : "crosshair off"); }
    // Leaves no line in calls, so the exact lists that tests compare with steps() do not depend on
    // it.
    void _close_symbols() override {}
    // An action without an entry gives an empty string. With the whole map cleared, that is how
    // build() plays a host that cannot name its bindings.
    std::string get_binding_text(Action action) const override {
        auto it = bindings.find(std::string(action_name(action)));
        return it == bindings.end() ? std::string() : it->second;
    }
    // Returns false and leaves out untouched when there is no camera for that index. Index 0 is
    // the one view that can have one.
    bool camera_flat_right(int index, glm::vec3& out) const override {
        if (!has_camera || index != 0) return false;
        out = camera_right;
        return true;
    }
    bool is_match_started() const override { return started; }
    bool is_online_mode() const override { return online; }
    bool is_local_versus() const override { return versus; }
    GameMode current_game_mode() const override { return mode; }

    int count(const std::string& c) const { return int(std::count(calls.begin(), calls.end(), c)); }
    // The calls that are not interface sounds, in order.
    std::vector<std::string> steps() const {
        std::vector<std::string> out;
        // rfind with a start position of 0 can match at the very beginning and nowhere else, so
        // this is a prefix test. Music lines pass through and stay in the result.
        for (const auto& c : calls)
            if (c.rfind("sound ", 0) != 0) out.push_back(c);
        return out;
    }
};

// The members are public because the tables hold lambdas that reach them through a
// MenuSelectTest&. TEST_F bodies live in derived classes, and protected members could not be used
// through a reference to the base. The raw pointers belong to the current tree and go stale with
// the next build().
class MenuSelectTest : public ::testing::Test {
public:
    // Gives each test the desktop setup with both fighters. Tests that need something else call
    // build() again, which replaces this one entirely.
    void SetUp() override { build(); }

    // with_fighters false: no player to place side numbers by. settings: written before the store loads.
    void build(bool mobile = false, bool with_fighters = true, const std::map<std::string, Value>& saved = {}) {
        // Cleared before the old tree is replaced on the next line, since the flow is one of that
        // tree's nodes.
        flow = nullptr;
        tree = std::make_unique<SceneTree>();
        // Layout checks depend on this size: the hint rows are expected at 720 - 192 from the top
        // and at 1280 - 300 from the left.
        Gui::of(*tree).set_viewport_size({1280, 720});
        host = tree->set_root(std::make_unique<SelectHost>());
        // Has to come before the flow is set up below, so that the first reading of the key names
        // already finds nothing.
        if (!bindings_offered) host->bindings.clear();
        // The counter gives each build its own file, select_0.cfg, select_1.cfg and so on. Cases
        // that rebuild in a loop would otherwise share one file and could pick up what an earlier
        // case saved.
        store = host->make_child<VantrelSettings>(dir.file("select_" + std::to_string(builds++) + ".cfg"));
        // The values go in before the flow exists, so both its setup and the later opening of the
        // select see them.
        for (const auto& [k, v] : saved)
            store->set_value(k, v, false);
        if (with_fighters) {
            player = host->make_child<Fighter>("Player");
            enemy = host->make_child<Fighter>("Enemy");
            // x and z differ and neither is zero, so a side number placed along the wrong axis
            // cannot pass by chance.
            player->set_position({2.0f, 0.0f, -3.0f});
        } else {
            // The flow is then set up with null fighters, which makes the countdown use its centre
            // label instead of numbers beside the player.
            player = enemy = nullptr;
        }
        flow = host->make_child<MatchFlow>();
        flow->setup(host, host, player, enemy, mobile, store);
        // Runs the layout once without advancing time, so sizes and positions can be read before
        // the first frame.
        Gui::of(*tree).update();
    }

    // For waits that are counted in frames, such as the two frames of LOADING... after a confirm.
    // Waits measured in seconds go through run_for.
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i)
            tree->advance_frame(dt);
    }
    // Game time moved on in small frames; the countdown's waits are timers of that time.
    void run_for(double seconds) {
        // 200 frames of 0.005 s make one second. The 0.5 rounds to the nearest frame: a difference
        // such as 1.28 - 0.86 is 84 frames, and a result a hair below that would be cut to 83
        // without it.
        const int n = int(seconds * 200.0 + 0.5);
        for (int i = 0; i < n; ++i)
            tree->advance_frame(0.005);
    }
    // Returns whether something in the tree took the event. The interface is updated before
    // returning, so the caller can check visibility and layout straight away.
    bool push(InputEvent& e) {
        tree->push_input(e);
        Gui::of(*tree).update();
        return e.handled;
    }
    // Makes a fresh event that is not marked as a repeat; a test of key repeat has to fill in its
    // own KeyEvent and use push.
    bool key(int32_t code, bool pressed = true) {
        KeyEvent e;
        e.keycode = code;
        e.pressed = pressed;
        return push(e);
    }
    bool pad(PadButton b, bool pressed = true) {
        PadButtonEvent e;
        // The same device that stick() uses by default, so buttons and stick moves in one test
        // come from one controller.
        e.device = 1;
        e.button = b;
        e.pressed = pressed;
        return push(e);
    }
    bool stick(PadAxis axis, float value, int device = 1) {
        PadAxisEvent e;
        e.device = device;
        e.axis = axis;
        e.value = value;
        return push(e);
    }
    // Shows the select directly, without going through the main menu. Slot 0 is the solo layout,
    // and it is set again here because versus tests change it. Opening a second time on the same
    // tree starts from the player's current character_id.
    void open() {
        flow->character_select()._select_versus_slot = 0;
        flow->character_select()._show_character_select();
        Gui::of(*tree).update();
    }
    std::string shown_name() const { return flow->character_select()._select_name->text(); }
    std::string shown_ink() const { return flow->character_select()._select_color_name->text(); }
    // Looks the name up from the mode index instead of reading a label, so it tells the state of
    // the select and not what is drawn.
    std::string shown_mode() const { return select_screen::SELECT_MODE_SHORT[size_t(flow->character_select()._select_mode_index)]; }

    // Declared before the tree, so it is destroyed after it: the settings store is gone by the
    // time the directory is removed.
    test_support::TempDir dir{"vantrel_select"};
    int builds = 0;
    // Read during build(), so a change takes effect with the next build and not on the tree in
    // hand.
    bool bindings_offered = true;
    std::unique_ptr<SceneTree> tree;
    SelectHost* host = nullptr;
    VantrelSettings* store = nullptr;
    Fighter* player = nullptr;
    Fighter* enemy = nullptr;
    MatchFlow* flow = nullptr;
};

// ------------------------------------------------------------------ the screen's rules

TEST(SelectRulesTest, StatBarWidthsFromTheFactor) {
    // The widths fit 62 + (factor - 1) * 220, held between 24 and 106: 0.9 gives 40, 0.5 would
    // give -48 and stays at 24, 2.0 would give 282 and stays at 106. The 1.15 row needs rounding,
    // since cutting off the fraction would give 94.
    struct Case {
        double factor;
        int width;
    } cases[] = {
        {1.0, 62}, {0.8, 24} /* 18, clamped */, {1.2, 106}, {1.15, 95} /* 94.99999999999997 in double */,
        {0.9, 40},  {0.5, 24},  {2.0, 106},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        EXPECT_EQ(select_screen::stat_bar_width(c.factor), c.width);
    }
}

// stick_state takes the previous state and the new axis value and returns -1, 0 or 1. The gap
// between the value that starts a push and the one that ends it stops a stick held near one limit
// from stepping again and again.
TEST(SelectRulesTest, StickHysteresisAndModeNames) {
    using select_screen::stick_state;
    // From rest, the value has to go beyond 0.6, and exactly 0.6 is not enough. A push then lasts
    // until the size of the value falls below 0.3, so 0.31 keeps it and 0.29 ends it. The sign
    // does not matter for holding: -1 with 0.45 stays -1, since 0.45 is past 0.3 but short of a
    // push to the other side.
    struct Case {
        int before;
        float value;
        int after;
    } cases[] = {
        {0, 0.61f, 1}, {0, 0.6f, 0},   {0, 0.5f, 0},   {1, 0.5f, 1},  {1, 0.31f, 1}, {1, 0.29f, 0},
        {-1, -0.3f, -1}, {-1, 0.0f, 0}, {0, -0.7f, -1}, {1, -0.7f, -1}, {-1, 0.45f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " " << c.value);
        EXPECT_EQ(stick_state(c.before, c.value), c.after);
    }
    // Names are matched to their place in the mode list. An unknown or empty name gives 0, which
    // is Duel, so an odd value in the settings still yields a valid index.
    EXPECT_EQ(select_screen::mode_index_of("splash"), 3);
    EXPECT_EQ(select_screen::mode_index_of("training"), 4);
    EXPECT_EQ(select_screen::mode_index_of("deathmatch"), 0);
    EXPECT_EQ(select_screen::mode_index_of(""), 0);
}

// ------------------------------------------------------------------ opening and stepping

TEST_F(MenuSelectTest, OpeningReadsTheSavedPickAndFallsBackOnUnknownValues) {
    // Splash takes its weapon from "gun" and Duel from "weapon", and each has its own fallback,
    // the first entry of its list. The colour is treated differently: 9 is pulled back to the last
    // index, 2, which is ORANGE, and not to the first.
    struct Case {
        const char* name;
        std::map<std::string, Value> saved;
        const char* mode;
        const char* weapon_shown;
        const char* ink;
        bool night;
        bool abilities;
    } cases[] = {
        {"defaults", {}, "DUEL", "INK BRUSH", "BLUE", false, false},
        {"a saved pick",
         {{"game_mode", "splash"}, {"gun", "pistol"}, {"ink_color_index", 2}, {"arena", "night"}, {"abilities", true}},
         "SPLASH", "INK PISTOL", "ORANGE", true, true},
        {"an unknown mode and weapon", {{"game_mode", "capture_flag"}, {"weapon", "trident"}}, "DUEL", "INK BRUSH",
         "BLUE", false, false},
        {"an unknown gun in splash", {{"game_mode", "splash"}, {"gun", "cannon"}}, "SPLASH", "INK BLASTER", "BLUE",
         false, false},
        {"a colour out of range is clamped", {{"ink_color_index", 9}}, "DUEL", "INK BRUSH", "ORANGE", false, false},
        {"a saved katana", {{"weapon", "katana"}}, "DUEL", "KATANA", "BLUE", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree and store for each row, because the saved values have to be there before the
        // select opens and must not mix with those of the row before.
        build(false, true, c.saved);
        open();
        EXPECT_TRUE(flow->character_select()._character_select->is_visible());
        EXPECT_EQ(shown_mode(), c.mode);
        EXPECT_EQ(flow->character_select()._select_weapon_name->text(), c.weapon_shown);
        EXPECT_EQ(shown_ink(), c.ink);
        EXPECT_EQ(flow->character_select()._select_arena_button->text(), c.night ? "ARENA: NIGHT" : "ARENA: DAY");
        EXPECT_EQ(flow->character_select()._select_abilities_button->text(), c.abilities ? "ABILITIES: ON" : "ABILITIES: OFF");
        EXPECT_EQ(flow->character_select()._select_ability->is_visible(), c.abilities);
    }
}

TEST_F(MenuSelectTest, FightersAndColoursWrapFromEveryInput) {
    // Set before opening, because the select starts on the fighter the player currently has.
    player->character_id = "nova";
    open();
    EXPECT_EQ(shown_name(), "NOVA");
    // The rows form one walk: each starts from the fighter and colour the one before left, so they
    // cannot be reordered. The fighters run NOVA, KID, RYKER and the colours BLUE, GREEN, ORANGE,
    // both closed into a ring. Left from NOVA therefore gives RYKER, and up from BLUE gives
    // ORANGE.
    struct Step {
        std::function<bool(MenuSelectTest&)> input;
        const char* name;
        const char* ink;
    } steps[] = {
        {[](MenuSelectTest& t) { return t.key(keycode::LEFT); }, "RYKER", "BLUE"},  // back from the first: the last
        {[](MenuSelectTest& t) { return t.key(keycode::D); }, "NOVA", "BLUE"},
        {[](MenuSelectTest& t) { return t.key(keycode::A); }, "RYKER", "BLUE"},
        {[](MenuSelectTest& t) { return t.pad(PadButton::DpadRight); }, "NOVA", "BLUE"},
        {[](MenuSelectTest& t) { return t.key(keycode::UP); }, "NOVA", "ORANGE"},  // up from BLUE
        {[](MenuSelectTest& t) { return t.key(keycode::S); }, "NOVA", "BLUE"},
        {[](MenuSelectTest& t) { return t.key(keycode::W); }, "NOVA", "ORANGE"},
        {[](MenuSelectTest& t) { return t.pad(PadButton::DpadDown); }, "NOVA", "BLUE"},
        {[](MenuSelectTest& t) { return t.pad(PadButton::DpadUp); }, "NOVA", "ORANGE"},
        {[](MenuSelectTest& t) { return t.key(keycode::RIGHT); }, "KID", "ORANGE"},
        {[](MenuSelectTest& t) { return t.key(keycode::DOWN); }, "KID", "BLUE"},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        EXPECT_TRUE(s.input(*this)) << "the select keeps every key and button";
        EXPECT_EQ(shown_name(), s.name);
        EXPECT_EQ(shown_ink(), s.ink);
    }
    // A click on a swatch picks its own colour; the picked one is larger and opaque.
    flow->character_select()._select_swatches[1]->press();
    EXPECT_EQ(shown_ink(), "GREEN");
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        EXPECT_FLOAT_EQ(flow->character_select()._select_swatches[size_t(s)]->scale().x, s == 1 ? 1.25f : 0.85f);
        EXPECT_FLOAT_EQ(flow->character_select()._select_swatches[size_t(s)]->modulate().a, s == 1 ? 1.0f : 0.7f);
    }
    // Keys act once per press: releases and repeats do nothing (and are still kept).
    EXPECT_TRUE(key(keycode::RIGHT, false));
    // Built by hand because key() has no way to mark an event as a repeat.
    KeyEvent rep;
    rep.keycode = keycode::RIGHT;
    rep.pressed = true;
    rep.repeat = true;
    EXPECT_TRUE(push(rep));
    // Still the fighter from the last row of the walk, so neither the release nor the repeat moved
    // it on to RYKER.
    EXPECT_EQ(shown_name(), "KID");
}

TEST_F(MenuSelectTest, EachFightersStatBarsAndDashes) {
    // The rows follow the order of the fighters on the card, as row is also used below as the
    // index of the dash that should be highlighted.
    struct Case {
        const char* id;
        float hp, speed, power;  // bar widths in px
    } cases[] = {
        {"nova", 62, 62, 62},
        {"kid", 24, 95, 40},   // 0.8 (clamped from 18), 1.15, 0.9
        {"ryker", 106, 40, 95},  // 1.2, 0.9, 1.15
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The tree is kept between rows; changing the player's fighter and opening again is enough
        // to bring up the next one.
        player->character_id = c.id;
        open();
        Gui::of(*tree).update();
        const float widths[] = {c.hp, c.speed, c.power};
        for (size_t i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(flow->character_select()._select_stat_bars[i]->size().x, widths[i]) << i;
        // Stops the test on a mismatch, since the loop below indexes three dashes and would read
        // past the end of a shorter list.
        ASSERT_EQ(flow->character_select()._select_dashes.size(), 3u);
        for (int d = 0; d < 3; ++d) {
            const glm::vec2 size = flow->character_select()._select_dashes[size_t(d)]->size();
            EXPECT_EQ(size, d == row ? glm::vec2(46, 12) : glm::vec2(24, 8)) << d;
        }
        // 46 + 24 + 24 and two gaps of 10, centred on the 720 px card.
        EXPECT_FLOAT_EQ(flow->character_select()._select_dashes[0]->position().x, (720.0f - 114.0f) * 0.5f);
        ++row;
    }
}

TEST_F(MenuSelectTest, ModeCyclesOverFiveSoloAndFourInVersus) {
    open();
    // Slot 0 is the solo layout, 1 and 2 are the two players of local versus. Solo wraps over
    // indices 0 to 4 and versus over 0 to 3, so a right press from SPLASH gives TRAINING in the
    // first and DUEL in the second.
    struct Case {
        int slot;
        int start;
        PadButton press;
        std::vector<const char*> shown;
    } cases[] = {
        {0, 3, PadButton::RightShoulder, {"TRAINING", "DUEL", "WELLS"}},  // SPLASH -> TRAINING -> DUEL
        {0, 0, PadButton::LeftShoulder, {"TRAINING", "SPLASH"}},
        {1, 0, PadButton::RightShoulder, {"WELLS", "TURF", "SPLASH", "DUEL"}},  // never TRAINING
        {1, 0, PadButton::LeftShoulder, {"SPLASH"}},
        {2, 1, PadButton::RightShoulder, {"WELLS"}},  // player 2 sets no rules
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " from " << c.start);
        flow->character_select()._select_versus_slot = c.slot;
        flow->character_select()._show_character_select();
        // Set after the screen is shown, because opening reads the saved mode and would overwrite
        // a start index set earlier.
        flow->character_select()._select_mode_index = c.start;
        for (const char* expect : c.shown) {
            pad(c.press);
            EXPECT_EQ(shown_mode(), expect);
        }
    }
    // The slot layouts: player 2 has no MODE and MATCH rows but player 1's rules; versus has no TRAINING.
    flow->character_select()._versus_rules_mode = "turf";
    // These rules are filled in by hand, as no player 1 has confirmed here. The line shown to
    // player 2 is put together from them: "turf" becomes INK TURF, night becomes NIGHT ARENA, and
    // the abilities, which the test leaves alone, read OFF.
    flow->character_select()._versus_rules_night = true;
    flow->character_select()._select_versus_slot = 2;
    flow->character_select()._show_character_select();
    EXPECT_EQ(flow->character_select()._select_title->text(), "P2 - CHOOSE YOUR FIGHTER");
    EXPECT_FALSE(flow->character_select()._select_mode_label->is_visible());
    EXPECT_FALSE(flow->character_select()._select_arena_button->is_visible());
    EXPECT_TRUE(flow->character_select()._select_rules_line->is_visible());
    EXPECT_EQ(flow->character_select()._select_rules_line->text(),
              "SET BY PLAYER 1:   INK TURF   \u00B7   NIGHT ARENA   \u00B7   ABILITIES OFF");
    // Kept for comparison, so the check does not rely on which arena the opening chose. In the
    // other layouts this button switches between day and night.
    const bool night = flow->character_select()._select_arena_night;
    pad(PadButton::Left);
    EXPECT_EQ(flow->character_select()._select_arena_night, night) << "no arena for player 2";
    flow->character_select()._select_versus_slot = 1;
    flow->character_select()._show_character_select();
    EXPECT_EQ(flow->character_select()._select_title->text(), "P1 - CHOOSE YOUR FIGHTER");
    // Index 4 is TRAINING, hidden in versus, and 3 is SPLASH, the last mode that versus keeps.
    EXPECT_FALSE(flow->character_select()._select_mode_buttons[4]->is_visible());
    EXPECT_TRUE(flow->character_select()._select_mode_buttons[3]->is_visible());
    EXPECT_FALSE(flow->character_select()._select_rules_line->is_visible());
}

TEST_F(MenuSelectTest, TheStickStepsOncePerPush) {
    open();
    // One continuous movement, so each row depends on the ones before. 0.7 steps NOVA to KID; 0.5
    // is still inside the push, so the second 0.7 does nothing; 0.2 ends it and the third 0.7
    // reaches RYKER. The vertical axis has its own state and steps the colour while the horizontal
    // one is still held at -0.8.
    struct Move {
        PadAxis axis;
        float value;
        const char* name;
        const char* ink;
    } moves[] = {
        {PadAxis::LeftX, 0.7f, "KID", "BLUE"},    {PadAxis::LeftX, 0.5f, "KID", "BLUE"},
        {PadAxis::LeftX, 0.7f, "KID", "BLUE"},    // back to 0.7 without resting: no second step
        {PadAxis::LeftX, 0.2f, "KID", "BLUE"},    {PadAxis::LeftX, 0.7f, "RYKER", "BLUE"},
        {PadAxis::LeftX, -0.8f, "KID", "BLUE"},   // straight across flips the state
        {PadAxis::LeftY, -0.9f, "KID", "ORANGE"},  // up: the previous colour
        {PadAxis::LeftY, 0.0f, "KID", "ORANGE"},  {PadAxis::LeftY, 0.9f, "KID", "BLUE"},
        {PadAxis::RightX, 0.9f, "KID", "BLUE"},   {PadAxis::TriggerRight, 1.0f, "KID", "BLUE"},
    };
    int i = 0;
    for (const Move& m : moves) {
        SCOPED_TRACE(i++);
        // The event counts as handled even when nothing steps, and for the right stick and the
        // trigger too, so no stick movement passes through to what lies behind the select.
        EXPECT_TRUE(stick(m.axis, m.value));
        EXPECT_EQ(shown_name(), m.name);
        EXPECT_EQ(shown_ink(), m.ink);
    }
    // Each controller keeps its own stick state.
    stick(PadAxis::LeftX, 0.9f, 2);
    // The second controller starts at rest, so its 0.9 is a new push to the right and moves KID on
    // to RYKER.
    EXPECT_EQ(shown_name(), "RYKER");
}

TEST_F(MenuSelectTest, WeaponRowStepsMeleeOrGunsAndRemembersBoth) {
    open();
    EXPECT_EQ(flow->character_select()._select_weapon_label->text(), "WEAPON");
    flow->character_select()._select_weapon_next->press();
    EXPECT_EQ(flow->character_select()._select_weapon_name->text(), "KATANA");
    EXPECT_EQ(platform::value::to_string(store->get_value("weapon")), "katana") << "saved at once";
    flow->character_select()._select_weapon_prev->press();
    // The first press goes from KATANA back to INK BRUSH, the second wraps around the start of the
    // list to its end.
    flow->character_select()._select_weapon_prev->press();
    EXPECT_EQ(flow->character_select()._select_weapon_name->text(), "SCYTHE") << "back from the first: the last";
    // Clicking the right stick steps forward like the next arrow, here wrapping from SCYTHE to INK
    // BRUSH. Pressing the weapon's name, below, does the same.
    pad(PadButton::RightStick);
    EXPECT_EQ(flow->character_select()._select_weapon_name->text(), "INK BRUSH");
    flow->character_select()._select_weapon_name->press();
    EXPECT_EQ(flow->character_select()._select_weapon_name->text(), "KATANA");

    // Changing the mode swaps the list behind the row, melee weapons for guns, while the place in
    // each list is kept apart.
    flow->character_select()._select_mode(3);  // splash
    EXPECT_EQ(flow->character_select()._select_weapon_label->text(), "GUN");
    EXPECT_EQ(flow->character_select()._select_weapon_name->text(), "INK BLASTER");
    flow->character_select()._select_weapon_next->press();
    EXPECT_EQ(flow->character_select()._select_weapon_name->text(), "INK PISTOL");
    flow->character_select()._select_weapon_next->press();
    EXPECT_EQ(flow->character_select()._select_weapon_name->text(), "INK BLASTER") << "two guns";
    // The third press leaves INK PISTOL selected, which is the value the store is checked for
    // next.
    flow->character_select()._select_weapon_next->press();
    EXPECT_EQ(platform::value::to_string(store->get_value("gun")), "pistol");
    EXPECT_EQ(platform::value::to_string(store->get_value("weapon")), "katana") << "both are saved on each step";
    flow->character_select()._select_mode(0);
    EXPECT_EQ(flow->character_select()._select_weapon_label->text(), "WEAPON");
    EXPECT_EQ(flow->character_select()._select_weapon_name->text(), "KATANA") << "the remembered melee weapon";

    // Player 2 keeps its own.
    flow->character_select()._select_versus_slot = 2;
    flow->character_select()._show_character_select();
    EXPECT_EQ(flow->character_select()._select_weapon_name->text(), "INK BRUSH");
    flow->character_select()._select_weapon_next->press();
    // Player 2 saves under a key of its own. Player 1's entry is katana as well, from the steps
    // above, and has to stay as it was.
    EXPECT_EQ(platform::value::to_string(store->get_value("p2_weapon")), "katana");
    EXPECT_EQ(platform::value::to_string(store->get_value("weapon")), "katana");
}

// ------------------------------------------------------------------ confirming

TEST_F(MenuSelectTest, FightPreparesTheMatchAppliesThePickAndCountsDown) {
    // Six ways to confirm that must have the same result, the button itself, three keys and two
    // pad buttons.
    struct Case {
        const char* name;
        std::function<void(MenuSelectTest&)> confirm;
    } cases[] = {
        {"FIGHT!", [](MenuSelectTest& t) { t.flow->character_select()._select_fight_button->press(); }},
        {"Enter", [](MenuSelectTest& t) { t.key(keycode::ENTER); }},
        {"keypad Enter", [](MenuSelectTest& t) { t.key(keycode::KP_ENTER); }},
        {"Space", [](MenuSelectTest& t) { t.key(keycode::SPACE); }},
        {"bottom face button", [](MenuSelectTest& t) { t.pad(PadButton::Bottom); }},
        {"Start", [](MenuSelectTest& t) { t.pad(PadButton::Start); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each way needs a fresh tree: intro_token counts from 0 there, and the expected 1 would
        // be 2 for the second row on a shared one. The arena and ability switches also start from
        // day and off again.
        build();
        open();
        key(keycode::D);                    // KID
        key(keycode::S);                    // GREEN
        flow->character_select()._select_arena_button->press();  // night
        pad(PadButton::Top);                // abilities on
        // Emptied after the picks, so what is compared below comes from the confirm alone.
        host->calls.clear();
        c.confirm(*this);
        EXPECT_TRUE(flow->character_select()._select_busy);
        EXPECT_TRUE(flow->character_select()._select_loading->is_visible());
        EXPECT_FALSE(flow->character_select()._select_fight_button->is_visible());
        EXPECT_TRUE(host->steps().empty()) << "nothing happens before two frames have shown LOADING...";
        // The confirm runs in two parts: it shows LOADING... at once and does its work after two
        // frames, so that the text is on screen before the heavier preparation begins.
        frames(2);
        // The order is part of the check. The match is prepared first, then the options and the
        // pick are applied to it. The 1 in "select kid 1 duel" is the index of GREEN.
        EXPECT_EQ(host->steps(), (std::vector<std::string>{"prepare", "options night on", "select kid 1 duel"}));
        EXPECT_FALSE(flow->character_select()._character_select->is_visible());
        EXPECT_FALSE(flow->character_select()._select_busy);
        EXPECT_EQ(flow->intro().intro_token(), 1) << "the countdown has started";
        // The label is null until it has been made, so the pointer is tested before its
        // visibility.
        EXPECT_TRUE(flow->intro().side_count_label(0) && flow->intro().side_count_label(0)->is_visible());
    }
}

TEST_F(MenuSelectTest, OnlineTheConfirmSendsThePickAndStartsNoCountdown) {
    host->online = true;
    open();
    flow->character_select()._select_mode(0);
    flow->character_select()._select_fight_button->press();
    frames(2);
    // Unlike the offline confirm, the list has no "prepare".
    EXPECT_EQ(host->steps(), (std::vector<std::string>{"options day off", "select nova 0 duel", "submit nova 0 duel"}))
        << "the pick applies here too, then goes to the other machine";
    EXPECT_EQ(flow->intro().intro_token(), 0);
    EXPECT_FALSE(flow->character_select()._character_select->is_visible());
}

TEST_F(MenuSelectTest, WhileLoadingEveryInputIsIgnored) {
    open();
    // No frame is advanced until the end of the test, so the confirm stays in its loading wait
    // through all the input that follows.
    flow->character_select()._select_fight_button->press();
    host->calls.clear();
    // Read after the confirm, so the comparison below covers just the input given while loading.
    const int colour = flow->character_select()._select_color_index, index = flow->character_select()._select_index, mode = flow->character_select()._select_mode_index;
    const bool night = flow->character_select()._select_arena_night;
    key(keycode::RIGHT);
    key(keycode::UP);
    key(keycode::ESCAPE);
    key(keycode::ENTER);
    pad(PadButton::DpadLeft);
    pad(PadButton::RightShoulder);
    pad(PadButton::Left);
    pad(PadButton::Right);
    stick(PadAxis::LeftX, 0.9f);
    flow->character_select()._select_swatches[2]->press();
    flow->character_select()._select_arena_button->press();
    // Calls the confirm itself as well, so the guard is checked in the function and not just along
    // the ways that lead to it.
    flow->character_select()._confirm_character();
    EXPECT_EQ(flow->character_select()._select_index, index);
    EXPECT_EQ(flow->character_select()._select_color_index, colour);
    EXPECT_EQ(flow->character_select()._select_mode_index, mode);
    EXPECT_EQ(flow->character_select()._select_arena_night, night);
    EXPECT_TRUE(flow->character_select()._character_select->is_visible()) << "Esc and B did not go back";
    EXPECT_TRUE(flow->character_select()._select_swatches[2]->is_visible()) << "the swatches stay";
    // Now the wait may end. A second confirm queued by Enter or the direct call would show up here
    // as another "prepare".
    frames(2);
    EXPECT_EQ(host->count("prepare"), 1) << "one confirm only";
}

TEST_F(MenuSelectTest, AnIntroChangeDuringTheWaitCallsTheConfirmOff) {
    open();
    flow->character_select()._select_fight_button->press();
    // One of the two frames passes, so the confirm is still waiting when the intro is cancelled.
    // The two frames after that are enough for it to go on if the cancel had no effect.
    frames(1);
    flow->intro()._cancel_intro();  // the other player left, say
    frames(2);
    // Nothing was prepared or selected, so calling the confirm off leaves no half-started match
    // behind.
    EXPECT_TRUE(host->steps().empty());
    EXPECT_TRUE(flow->character_select()._character_select->is_visible());
    EXPECT_FALSE(flow->character_select()._select_busy);
    EXPECT_FALSE(flow->character_select()._select_loading->is_visible());
    EXPECT_TRUE(flow->character_select()._select_fight_button->is_visible());
    // Ready for a new confirm.
    flow->character_select()._select_fight_button->press();
    frames(2);
    // Exactly one selection: the abandoned confirm did not wake up later and add its own.
    EXPECT_EQ(host->count("select nova 0 duel"), 1);
}

TEST_F(MenuSelectTest, AModeWithoutItsRulesCannotBeStarted) {
    // Leaves Duel alone as playable, so picking any other mode takes the select into its COMING
    // SOON state.
    host->playable = {GameMode::Duel};
    open();
    flow->character_select()._select_mode(2);  // turf
    EXPECT_EQ(flow->character_select()._select_fight_button->text(), "COMING SOON");
    EXPECT_TRUE(flow->character_select()._select_fight_button->is_disabled());
    // Enter and the bottom face button are ways to confirm too, so it would not be enough for the
    // button alone to be disabled.
    key(keycode::ENTER);
    pad(PadButton::Bottom);
    // One frame more than a confirm waits, so a start that slipped through would have reached the
    // host by now.
    frames(3);
    EXPECT_TRUE(host->steps().empty());
    EXPECT_TRUE(flow->character_select()._character_select->is_visible());
    flow->character_select()._select_mode(0);
    EXPECT_EQ(flow->character_select()._select_fight_button->text(), "FIGHT!");
    EXPECT_FALSE(flow->character_select()._select_fight_button->is_disabled());
}

TEST_F(MenuSelectTest, BackReturnsToTheMenuOrLeavesAFinishedMatch) {
    // Hidden by hand because the select is opened without the main menu here. Otherwise the check
    // that back shows the menu again would pass without it doing anything.
    flow->main_menu()._menu_root->hide();
    open();
    EXPECT_TRUE(key(keycode::ESCAPE));
    EXPECT_FALSE(flow->character_select()._character_select->is_visible());
    EXPECT_TRUE(flow->main_menu()._menu_root->is_visible());
    EXPECT_EQ(host->count("return_to_main_menu"), 0) << "only the menu shows again";

    // CHANGE FIGHTER after a match: back leaves the finished match.
    flow->main_menu()._menu_root->hide();
    flow->match_over().offline_show_match_over("YOU WIN!", "");
    // Takes the player from the result screen to the select, and the select has to remember that
    // it came from there: back now ends the match as well as showing the menu.
    flow->match_over()._change_fighter_button->press();
    EXPECT_TRUE(flow->character_select()._character_select->is_visible());
    EXPECT_FALSE(flow->match_over()._match_over_root->is_visible());
    pad(PadButton::Right);
    EXPECT_FALSE(flow->character_select()._character_select->is_visible());
    EXPECT_TRUE(flow->main_menu()._menu_root->is_visible());
    // The count runs over both halves of the test, and the first added none.
    EXPECT_EQ(host->count("return_to_main_menu"), 1);
}

// ------------------------------------------------------------------ the countdown

TEST_F(MenuSelectTest, TheCountdownTimeline) {
    build(false, false);  // no fighters: the centre label counts
    host->calls.clear();
    // Runs the countdown up to its first wait at once, so the "3" is there before a frame has
    // passed.
    flow->start_task(flow->intro()._run_intro());
    // The times lie on both sides of the changes: "3" is still up at 0.41 and gone by 0.45, "GO!"
    // is still up at 1.59 and gone by 1.62. The match starts together with the end of GO and not
    // with its beginning.
    struct At {
        double t;            // s after the start
        const char* centre;  // "" hidden
        bool started;
    } timeline[] = {
        // Each change comes on the first fixed step (1/60 s) at or after its time.
        {0.0, "3", false}, {0.41, "3", false}, {0.45, "2", false}, {0.86, "1", false},
        {1.28, "GO!", false}, {1.59, "GO!", false}, {1.62, "", true},
    };
    double now = 0.0;
    for (const At& a : timeline) {
        SCOPED_TRACE(a.t);
        // Times in the table count from the start, so just the difference is run. For the first
        // row that is 0, which advances no frame and checks the state start_task left.
        run_for(a.t - now);
        now = a.t;
        EXPECT_EQ(flow->intro().countdown_text(), a.centre);
        EXPECT_EQ(host->started, a.started);
    }
    std::vector<std::string> sounds;
    // Other calls, such as the crosshair and the start of control, are left out here, as the test
    // compares the order of sounds and music.
    for (const auto& c : host->calls)
        if (c.rfind("sound ", 0) == 0 || c.rfind("music ", 0) == 0) sounds.push_back(c);
    // One tick each for 3, 2 and 1, then the GO sound followed by the battle music.
    EXPECT_EQ(sounds, (std::vector<std::string>{"sound count_tick -6", "sound count_tick -6", "sound count_tick -6",
                                                "sound count_go -3", "music battle"}));
    EXPECT_TRUE(host->count("crosshair on") == 1);
}

TEST_F(MenuSelectTest, SideNumbersStandBesideThePlayer) {
    // The number goes 0.95 along the camera's right, here the world's z, and 1.15 up. From the
    // player at (2, 0, -3) that gives (2, 1.15, -2.05).
    host->camera_right = {0.0f, 0.0f, 1.0f};
    flow->start_task(flow->intro()._run_intro());
    Label3D* label = flow->intro().side_count_label(0);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->name(), "SideCountdown0");
    EXPECT_EQ(label->parent(), host);
    EXPECT_EQ(label->text, "3");
    EXPECT_TRUE(label->is_visible());
    EXPECT_FALSE(flow->intro()._countdown_label->is_visible()) << "the centre number only stands in for the side numbers";
    // countdown_text gives the number being counted even though the centre label is hidden and the
    // side label carries it.
    EXPECT_EQ(flow->intro().countdown_text(), "3");
    const glm::vec3 at = label->global_position();
    EXPECT_NEAR(at.x, 2.0f, 1e-4f);
    EXPECT_NEAR(at.y, 1.15f, 1e-4f);
    EXPECT_NEAR(at.z, -3.0f + 0.95f, 1e-4f);
    EXPECT_TRUE(label->no_depth_test);
    EXPECT_EQ(label->render_priority, 10);
    EXPECT_NEAR(label->pixel_size, 0.0042f, 1e-7f);
    EXPECT_GT(label->scale().x, 1.3f) << "it pops from 1.45";
    run_for(0.2);
    EXPECT_NEAR(label->scale().x, 1.0f, 1e-4f);
    EXPECT_EQ(flow->intro().side_count_label(1), nullptr) << "outside local versus only the player's";
    // 0.5 s after the start, which is past the change from 3 to 2. With the next 0.84 s the total
    // is 1.34 s, inside GO.
    run_for(0.3);
    EXPECT_EQ(label->text, "2");
    run_for(0.84);
    EXPECT_FALSE(label->is_visible()) << "GO hides them";
    EXPECT_TRUE(flow->intro()._countdown_label->is_visible());
    EXPECT_EQ(flow->intro().countdown_text(), "GO!");
    // Without a camera the side is the world's x axis.
    host->has_camera = false;
    flow->start_task(flow->intro()._run_intro());
    // 2 + 0.95 along x, as the host now refuses to give a camera direction.
    EXPECT_NEAR(label->global_position().x, 2.95f, 1e-4f);
    EXPECT_EQ(flow->intro().side_count_label(0), label) << "kept for later intros";
}

TEST_F(MenuSelectTest, ASecondIntroStopsTheFirstAtItsNextWait) {
    flow->start_task(flow->intro()._run_intro());
    run_for(0.2);
    flow->start_task(flow->intro()._run_intro());
    // The second countdown started 0.2 s after the first. The first would now be at 1.7 s, past
    // the point where it hands over control, while the second is at 1.5 s, in its GO.
    run_for(1.5);  // past the first one's GO and control
    EXPECT_FALSE(player->input_enabled);
    EXPECT_EQ(host->count("control started"), 0);
    EXPECT_EQ(host->count("music battle"), 1) << "only the second reached GO";
    // Brings the second countdown to 1.62 s, where the timeline has control starting.
    run_for(0.12);
    EXPECT_TRUE(player->input_enabled);
    EXPECT_TRUE(enemy->input_enabled);
    EXPECT_EQ(host->count("control started"), 1);
}

TEST_F(MenuSelectTest, ACancelDuringGoLeavesTheFightersOff) {
    flow->start_task(flow->intro()._run_intro());
    // Between 1.28 and 1.59 s, so GO is up but control has not been handed over yet.
    run_for(1.4);
    EXPECT_EQ(flow->intro().countdown_text(), "GO!");
    flow->intro()._cancel_intro();
    EXPECT_EQ(flow->intro().countdown_text(), "");
    // Well beyond the moment control would have started, so a countdown that went on after the
    // cancel would be caught.
    run_for(1.0);
    EXPECT_FALSE(player->input_enabled);
    EXPECT_FALSE(enemy->input_enabled);
    EXPECT_FALSE(host->started) << "the match never started";
    EXPECT_EQ(host->count("control started"), 0);
}

TEST_F(MenuSelectTest, AnOnlinePauseHoldsThroughGo) {
    flow->start_task(flow->intro()._run_intro());
    // Set with the countdown already running and well before GO, so the pause is in force when
    // control is due.
    flow->pause_menu()._online_pause_active = true;
    run_for(1.7);
    EXPECT_TRUE(host->started);
    // The match starts under the pause, but the countdown leaves this flag set for the pause menu
    // and does not show the crosshair.
    EXPECT_TRUE(flow->pause_menu()._online_pause_restore_input);
    EXPECT_EQ(host->count("crosshair on"), 0);
}

// ------------------------------------------------------------------ the hint bar

TEST_F(MenuSelectTest, TheHintBarShowsOnlyWhereItShould) {
    // during is read 0.5 s into the countdown and after at 1.8 s, once the match has started. Each
    // of touch, local versus and the setting is enough to keep the bar hidden.
    struct Case {
        const char* name;
        bool mobile, versus, hints;
        bool during, after;
    } cases[] = {
        {"desktop", false, false, true, true, true},
        {"hints off", false, false, false, false, false},
        {"touch", true, false, true, false, false},
        {"local versus", false, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.mobile, true, {{"hints_enabled", c.hints}});
        // Has to follow build(), which makes a new host, and come before the countdown, which
        // brings the bar in.
        host->versus = c.versus;
        EXPECT_FALSE(flow->hints().controls_visible()) << "hidden at start";
        EXPECT_EQ(flow->child(0), flow->hints().hint_bar()) << "the layer's first child: every menu draws over it";
        flow->start_task(flow->intro()._run_intro());
        run_for(0.5);
        EXPECT_EQ(flow->hints().controls_visible(), c.during);
        run_for(1.3);
        EXPECT_EQ(flow->hints().controls_visible(), c.after);
        EXPECT_TRUE(host->started) << "the countdown runs all the same";
        // A direct request to show the bar is subject to the same conditions, so it stays hidden
        // in the rows where it was hidden.
        flow->hints().set_controls_visible(true);
        EXPECT_EQ(flow->hints().controls_visible(), c.after);
        flow->pause_menu()._pause_game();
        EXPECT_FALSE(flow->hints().controls_visible()) << "the pause menu covers the game";
    }
}

TEST_F(MenuSelectTest, TheBadgesShowTheBindingsInForce) {
    ControlHintBar* bar = flow->hints().hint_bar();
    ASSERT_NE(bar, nullptr);
    // The width does not follow from the number of letters alone: SPACE takes 73 px and MOUSE,
    // just as long, 56.
    struct Row {
        const char* hint;
        const char* key;
        float width;
    } defaults[] = {{"skill", "R", 48}, {"jump", "SPACE", 73}, {"move", "WASD", 82},
                    {"look", "MOUSE", 56}, {"attack", "LMB", 56}, {"heavy", "RMB", 56}};
    for (const Row& r : defaults) {
        SCOPED_TRACE(r.hint);
        const ControlHintBar::Hint* h = bar->hint(r.hint);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->key_text, r.key);
        EXPECT_FLOAT_EQ(h->key_width, r.width);
        // Left and right rows have different insets. Skill, on the left, has its label at 12 + 48
        // + 16 = 76; Look, on the right, at 18 + 56 + 16 = 90. Both labels end at 266.
        const float badge_x = h->left ? 12.0f : 18.0f;
        EXPECT_FLOAT_EQ(h->action->offset(UiSide::Left), badge_x + r.width + 16.0f) << "the label starts past the badge";
        EXPECT_FLOAT_EQ(h->action->offset(UiSide::Right), 278.0f - 12.0f);
    }
    EXPECT_EQ(bar->hint("move")->key->child_count(), 4u) << "the WASD group: four mini keys";

    // Rebinding Move to the arrows and Skill to Q: one key cap of 15 letters, 183 px at size 13.
    host->bindings["move_forward"] = "UP";
    host->bindings["move_left"] = "LEFT";
    host->bindings["move_back"] = "DOWN";
    host->bindings["move_right"] = "RIGHT";
    host->bindings["skill"] = "Q";
    // Changing the host's bindings does not reach the bar by itself; this reads them again and
    // rebuilds the badges.
    flow->hints()._refresh_hint_keys();
    // Replaced badges are deleted later and not on the spot. Without this the row would still hold
    // the old one when its children are counted.
    tree->flush_deletions();
    const ControlHintBar::Hint* move = bar->hint("move");
    // The four texts are joined in the order forward, left, back, right. As they are not single
    // letters, they share one cap in place of the four mini keys.
    EXPECT_EQ(move->key_text, "UPLEFTDOWNRIGHT");
    EXPECT_FLOAT_EQ(move->key_width, 183.0f);
    auto* cap = dynamic_cast<Control*>(move->key->child(0));
    ASSERT_NE(cap, nullptr);
    auto* text = dynamic_cast<Label*>(cap->child(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "UPLEFTDOWNRIGHT");
    EXPECT_EQ(text->get_theme_font_size(), 13);
    EXPECT_EQ(bar->hint("skill")->key_text, "Q");
    EXPECT_EQ(move->row->child_count(), 3u) << "the old badge is gone";

    // A host that cannot name bindings leaves the built-in texts.
    bindings_offered = false;
    // The flag takes effect in build(), which also replaces the whole tree, so bar and move from
    // above must not be used after this line.
    build();
    // A fresh host would name R for this action, so Q can only be the bar's own text.
    EXPECT_EQ(flow->hints().hint_bar()->hint("skill")->key_text, "Q");
    EXPECT_EQ(flow->hints().hint_bar()->hint("jump")->key_text, "SPACE");
}

TEST_F(MenuSelectTest, ModeHintsFollowSplashAndTheDragon) {
    ControlHintBar* bar = flow->hints().hint_bar();
    // The dragon matters in Splash alone: the Turf row passes true and still reads Heavy. The
    // fourth row repeats the second to show that the dragon's label goes away again. In Splash the
    // skill row is hidden, as the last column says.
    struct Step {
        GameMode mode;
        bool dragon;
        const char* attack;
        const char* heavy;
        bool skill;
    } steps[] = {
        {GameMode::Duel, false, "Attack", "Heavy", true},     {GameMode::Splash, false, "Spray", "Ink Bomb", false},
        {GameMode::Splash, true, "Spray", "INK DRAGON!", false}, {GameMode::Splash, false, "Spray", "Ink Bomb", false},
        {GameMode::Turf, true, "Attack", "Heavy", true},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        // The mode is read from the host at the refresh, while the dragon is passed in, so the
        // mode has to be set first.
        host->mode = s.mode;
        flow->hints().refresh_mode_hints(s.dragon);
        EXPECT_EQ(bar->hint("attack")->action->text(), s.attack);
        EXPECT_EQ(bar->hint("heavy")->action->text(), s.heavy);
        EXPECT_EQ(bar->hint("skill")->row->is_visible(), s.skill);
        EXPECT_EQ(bar->hint("jump")->row->position(), bar->hint("jump")->base_position) << "the other rows stay";
    }
}

TEST_F(MenuSelectTest, RowsSlideInPairByPair) {
    ControlHintBar* bar = flow->hints().hint_bar();
    // The rows are put at their starting places before the first wait, so the offsets and the zero
    // alpha can be checked without running a frame.
    flow->start_task(flow->intro()._run_intro());
    const auto* skill = bar->hint("skill");
    const auto* move = bar->hint("move");
    const auto* heavy = bar->hint("heavy");
    EXPECT_FLOAT_EQ(move->row->position().x, move->base_position.x - 14.0f) << "left rows start further left";
    EXPECT_FLOAT_EQ(heavy->row->position().x, heavy->base_position.x + 14.0f) << "right rows further right";
    EXPECT_FLOAT_EQ(move->row->modulate().a, 0.0f);
    // Long enough for the first pair, which comes with 3, to finish its slide, and short of the
    // change to 2.
    run_for(0.2);
    EXPECT_EQ(skill->row->position(), skill->base_position);
    EXPECT_FLOAT_EQ(skill->row->modulate().a, 1.0f);
    EXPECT_FLOAT_EQ(move->row->modulate().a, 0.0f) << "Move comes with 1";
    // 1.1 s in total, past the change to 1 at about 0.86 s and the slide that begins with it, so
    // the last pair is in place too.
    run_for(0.9);
    EXPECT_EQ(move->row->position(), move->base_position);
    EXPECT_FLOAT_EQ(heavy->row->modulate().a, 1.0f);
    // Placed in the corners: the left group's top 192 px above the bottom, 20 px in; the right 300 px in.
    Gui::of(*tree).update();
    EXPECT_EQ(skill->row->global_position(), glm::vec2(20.0f, 720.0f - 192.0f));
    EXPECT_EQ(bar->hint("look")->row->global_position(), glm::vec2(1280.0f - 300.0f, 720.0f - 192.0f));
    // Both rows are in the left group, so the distance holds wherever the group is placed.
    EXPECT_EQ(move->row->global_position().y - skill->row->global_position().y, 114.0f);
}

}  // namespace
