// The settings and controls panels on a headless tree, with the real settings store in a folder of
// its own, the real key bindings behind a small host, and a millisecond clock the test moves: the
// cycles, RESET's two presses, the sliders' deferred saves, the toggles following the store, and the
// capture of a new key or mouse button.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/menus/action_texts.h"
#include "game/menus/controls_panel.h"
#include "game/menus/main_menu.h"
#include "game/menus/match_flow.h"
#include "game/menus/menu_host.h"
#include "game/menus/pause_menu.h"
#include "game/menus/settings_panel.h"
#include "game/shell/key_bindings.h"
#include "game/shell/settings_manager.h"
#include "platform/core/clock.h"
#include "platform/core/display.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/input/input_events.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/button.h"
#include "platform/ui/gui.h"
#include "platform/ui/slider.h"
#include "support/temp_dir.h"

namespace {

using namespace vantrel;
using namespace platform;

// The game under the menus: the bindings are the game's own, the rest is recorded.
class PanelHost : public Node, public MenuHost {
public:
    // Runs before any settings store exists, so the lambdas look at the settings pointer on each
    // call instead of keeping its value. Assigning settings later is enough to connect the
    // bindings to the store.
    PanelHost() : Node("Host"), bindings(input) {
        // While settings is null, the caller's own default comes back unchanged.
        bindings.get_value = [this](const std::string& n, const Value& d) {
            return settings ? settings->get_value(n, d) : d;
        };
        // A write made while settings is null is dropped.
        bindings.set_value = [this](const std::string& n, const Value& v) {
            if (settings) settings->set_value(n, v);
        };
        // Both calls run with settings still null, so lookups through get_value yield plain
        // defaults and the captured defaults cannot pick up a stored key. They must stay below the
        // two lambda assignments.
        bindings.setup_input();
        bindings.capture_default_binds();
    }
    // Must stay declared before bindings: members are constructed in declaration order, and
    // bindings is constructed from input.
    Input input;
    KeyBindings bindings;
    // Not owned. The store is a child node of this host, and build() sets the pointer after
    // creating it.
    VantrelSettings* settings = nullptr;
    // A log in call order, one string per recorded call. Tests clear it before the step they care
    // about, then look at the last entry or search with called_prefix().
    std::vector<std::string> calls;
    bool started = false;
    bool mobile = false;
    std::string layout = "tap";

    // The int cast cuts off any fraction of the decibels, so a click at -8.0 is logged as "sound
    // ui_click -8".
    void play_ui_sound(const std::string& s, double db) override {
        calls.push_back("sound " + s + " " + std::to_string(int(db)));
    }
    void _close_symbols() override {}
    std::string get_binding_text(Action a) const override { return bindings.get_binding_text(action_string(a)); }
    // Only calls arriving through the host interface are logged. A test that calls
    // bindings.set_keybind() directly changes the key without leaving an entry, so called_prefix()
    // does not see it.
    void set_keybind(Action a, const Value& b) override {
        calls.push_back("set_keybind " + action_string(a) + " " + b.dump());
        bindings.set_keybind(action_string(a), b);
    }
    void reset_keybinds() override {
        calls.push_back("reset_keybinds");
        bindings.reset_keybinds();
    }
    std::string touch_layout() const override { return layout; }
    void set_touch_layout(const std::string& l) override {
        calls.push_back("set_touch_layout " + l);
        layout = l;
    }
    // As the game resolves it: automatic is the platform's level.
    int resolved_graphics_quality() const override {
        // Needs settings to be set, as there is no null check here. A stored -1 is negative and
        // gives 2 on desktop, which the panel shows as HIGH, or 1 on a touch build, shown as
        // MEDIUM; a stored 0 is returned as it is.
        const int64_t q = value::to_int(settings->get_value("graphics_quality", -1), -1);
        return q < 0 ? (mobile ? 1 : 2) : int(q);
    }
    bool is_match_started() const override { return started; }

    bool called_prefix(const std::string& p) const {
        // rfind with position 0 can match only at the start of the entry, so "set_keybind" finds
        // "set_keybind jump ..." but not the same word further inside a string.
        for (const auto& c : calls)
            if (c.rfind(p, 0) == 0) return true;
        return false;
    }
};

// Owns a whole tree with the host at its root, and the store and the menu flow as the host's
// children. Tests act through the input helpers or by pressing buttons, then compare three places:
// the store, the bindings and the text the panel shows. Table-driven tests call build() per case
// so that no case inherits another's state.
class SettingsPanelTest : public ::testing::Test {
public:
    // Each test starts with a desktop build; a test that wants the touch UI or a fresh state calls
    // build() again.
    void SetUp() override { build(false); }

    // Replaces the whole world, so pointers to nodes taken before the call are dead after it. The
    // order matters: old tree, files, new tree, host, store, change recorder and last the menus,
    // which read the store through the host.
    void build(bool mobile) {
        // The tree owns host, settings and flow, so those raw pointers dangle from here until they
        // are assigned again below. The old store is gone before its files are deleted.
        tree.reset();
        // Each build starts from the defaults.
        std::filesystem::remove(dir.file("settings.cfg"));
        // Removing a file that does not exist is no error, so the first build passes here with an
        // empty folder.
        std::filesystem::remove(dir.file("settings.cfg.tmp"));
        tree = std::make_unique<SceneTree>();
        tree->set_clock(&clock);
        tree->set_service(std::make_unique<Display>());
        // Set before the menus are created, so they are laid out for one known size and the
        // rectangles that click() aims at do not depend on the machine.
        Gui::of(*tree).set_viewport_size({1280, 720});
        host = tree->set_root(std::make_unique<PanelHost>());
        host->mobile = mobile;
        settings = host->make_child<VantrelSettings>(dir.file("settings.cfg"));
        // Must come before flow->setup(): the host's graphics level dereferences this pointer, and
        // until now the bindings' reads and writes bypass the store.
        host->settings = settings;
        // A returning player: the first run's how-to (which records itself as seen) stays shut.
        settings->set_value("howto_seen", true);
        changes.clear();
        // Connected after howto_seen is stored but before the menus are set up. The recorder
        // therefore misses the preparation and catches anything the panels announce while being
        // built, which one test requires to be nothing.
        settings->setting_changed.connect([this](const std::string& n, const Value&) { changes.push_back(n); });
        flow = host->make_child<MatchFlow>();
        flow->setup(host, host, nullptr, nullptr, mobile, settings);
        Gui::of(*tree).update();
    }

    // Frames of real time, the millisecond clock moving with them.
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame, because differences of decimals are inexact: 3.0
        // - 2.9 is not exactly 0.1 but still gives 10 frames. A duration of 0 gives int(0.5),
        // which is no frame at all.
        const int n = int(seconds * 100.0 + 0.5);
        for (int i = 0; i < n; ++i) {
            // The clock moves first, so code running inside the frame already reads the new time.
            // 10 ms here and 0.01 s below must stay equal, or the two notions of time drift apart.
            clock.advance_msec(10);
            tree->advance_frame(0.01);
        }
    }
    void open_from_menu() {
        flow->settings_panel()._show_settings_from_menu();
        Gui::of(*tree).update();
    }
    void open_controls() {
        open_from_menu();
        flow->settings_panel()._controls_button->press();
        Gui::of(*tree).update();
    }

    // Takes the event by reference because dispatch marks it as handled; the return value tells
    // whether something used it.
    bool push(InputEvent& e) {
        tree->push_input(e);
        Gui::of(*tree).update();
        return e.handled;
    }
    // The position of a key and the code its layout types are passed separately, so a test can
    // describe a layout that moves a letter, or a key with no known position.
    bool key(int physical, int32_t code, bool pressed = true, bool repeat = false) {
        KeyEvent e;
        e.physical_key = physical;
        e.keycode = code;
        e.pressed = pressed;
        e.repeat = repeat;
        return push(e);
    }
    // Reports whether the press was used; the result of the release is ignored.
    bool tap_key(int physical, int32_t code) {
        const bool used = key(physical, code, true);
        key(physical, code, false);
        return used;
    }
    bool esc() { return tap_key(key::ESCAPE, keycode::ESCAPE); }
    // A motion to the spot goes first, so the pointer is already over the target when the button
    // event arrives. The mask describes the state after the event: the button's own bit on a
    // press, 0 on a release.
    void mouse(int button, bool pressed, glm::vec2 at) {
        MouseMotionEvent m;
        m.position = at;
        push(m);
        MouseButtonEvent e;
        e.button = button;
        e.pressed = pressed;
        e.position = at;
        e.button_mask = pressed ? mouse_button_bit(button) : 0;
        push(e);
    }
    // Presses and releases at the centre of the control, so the control needs a laid-out
    // rectangle. Whatever lies on top at that point receives the click, just as with a real
    // pointer.
    void click(Control* c, int button = MOUSE_LEFT) {
        const glm::vec2 at = c->global_rect().center();
        mouse(button, true, at);
        mouse(button, false, at);
    }

    // Finds the button by its caption among the direct children of the main page. If no button
    // matches, nothing is pressed, and the caller notices because the settings panel stays hidden.
    void button_press_settings_on_menu() {
        for (const auto& c : flow->main_menu()._main_page->children())
            if (auto* b = dynamic_cast<Button*>(c.get()); b && b->text() == "SETTINGS") b->press();
        Gui::of(*tree).update();
    }

    // at() throws for a setting without a slider row, so a misspelt name fails the test instead of
    // adding an empty entry to the panel's map.
    Label* row_value(const std::string& setting) { return flow->settings_panel()._setting_sliders.at(setting).value_label; }
    HSlider* slider(const std::string& setting) { return flow->settings_panel()._setting_sliders.at(setting).slider; }
    Button* toggle(const std::string& setting) { return flow->settings_panel()._setting_toggles.at(setting); }
    // The looked-up action is dereferenced unchecked, so pass only names that action_from_name()
    // knows.
    Button* key_button(const std::string& action) { return flow->controls_panel()._control_key_buttons.at(*action_from_name(action)); }
    std::string row_text(const std::string& action) { return key_button(action)->text(); }
    // Reads the binding itself, while row_text() reads the caption on the button. Tests check
    // both, since a binding can change while its row still shows the old key.
    std::string bound(const std::string& action) { return host->bindings.get_binding_text(action); }
    // The labels of the settings panel's rows, top to bottom.
    std::vector<std::string> row_labels() {
        std::vector<std::string> out;
        // Only labels named "Label" count, which leaves out labels with other names. The result
        // follows child order, so it also pins the order of the rows.
        for (const auto& c : flow->settings_panel()._settings_card->children())
            if (auto* l = dynamic_cast<Label*>(c.get()); l && l->name() == "Label") out.push_back(l->text());
        return out;
    }

    // Members are destroyed in reverse order, so the tree goes first, while the clock it points to
    // and the folder its store uses still exist. Keep dir and clock above tree.
    test_support::TempDir dir{"vantrel_settings_panel"};
    // Not reset by build(), so time keeps rising through the cases of one test. Only differences
    // between moments matter, not the absolute value.
    ManualClock clock{100000};
    std::unique_ptr<SceneTree> tree;
    PanelHost* host = nullptr;
    VantrelSettings* settings = nullptr;
    MatchFlow* flow = nullptr;
    // The names of changed settings in the order announced, duplicates included, so a panel that
    // stored a value a second time would show up as an extra entry.
    std::vector<std::string> changes;
};

// ------------------------------------------------------------------ the rows

TEST_F(SettingsPanelTest, TheRowsShowTheStoredValuesInTheirOwnForms) {
    const std::vector<std::string> desktop{"Master Volume",    "Music Volume",     "SFX Volume",
                                           "UI Volume",        "Mouse Sensitivity", "Camera Shake",
                                           "Control Hints",    "Fullscreen",        "Manga Mode  (F2)",
                                           "Far Camera  (F3)", "Colourblind Inks",  "Neon Weapons",
                                           "Graphics",         "AI Difficulty"};
    EXPECT_EQ(row_labels(), desktop);
    // The store's defaults, each in its row's form.
    struct Slider {
        const char* setting;
        double min, max, step;
        const char* text;
    } sliders[] = {
        {"master_volume", 0, 1, 0.01, "82%"},     {"music_volume", 0, 1, 0.01, "72%"},
        {"sfx_volume", 0, 1, 0.01, "88%"},        {"ui_volume", 0, 1, 0.01, "86%"},
        {"mouse_sensitivity", 0.45, 1.8, 0.05, "1.00x"}, {"camera_shake", 0, 1, 0.05, "80%"},
    };
    for (const Slider& s : sliders) {
        SCOPED_TRACE(s.setting);
        EXPECT_EQ(row_value(s.setting)->text(), s.text);
        EXPECT_EQ(row_value(s.setting)->horizontal_alignment(), HAlign::Right);
        EXPECT_DOUBLE_EQ(slider(s.setting)->min_value(), s.min);
        EXPECT_DOUBLE_EQ(slider(s.setting)->max_value(), s.max);
        EXPECT_DOUBLE_EQ(slider(s.setting)->step(), s.step);
    }
    struct Toggle {
        const char* setting;
        const char* text;
    } toggles[] = {{"hints_enabled", "ON"},  {"fullscreen", "OFF"},      {"manga_filter", "OFF"},
                   {"camera_far", "OFF"},    {"colorblind_inks", "OFF"}, {"neon_weapons", "OFF"}};
    for (const Toggle& t : toggles) {
        EXPECT_EQ(toggle(t.setting)->text(), t.text) << t.setting;
        // The text is wrapped in std::string because comparing two char pointers would compare
        // addresses, not letters.
        EXPECT_EQ(toggle(t.setting)->is_pressed(), std::string(t.text) == "ON") << t.setting;
    }
    EXPECT_EQ(flow->settings_panel()._graphics_button->text(), "HIGH");
    EXPECT_EQ(flow->settings_panel()._difficulty_button->text(), "NORMAL");
    EXPECT_EQ(flow->settings_panel()._settings_reset_button->text(), "RESET");
    EXPECT_EQ(flow->settings_panel()._touch_layout_button, nullptr);
    EXPECT_FALSE(settings->has_pending_changes()) << "building stores nothing";
    EXPECT_TRUE(changes.empty()) << "building announces nothing";

    // The value texts as the slider moves.
    struct Text {
        const char* setting;
        double value;
        const char* text;
    } texts[] = {{"master_volume", 0.0, "0%"},     {"music_volume", 1.0, "100%"},
                 {"sfx_volume", 0.35, "35%"},       {"mouse_sensitivity", 0.45, "0.45x"},
                 {"mouse_sensitivity", 1.8, "1.80x"}, {"camera_shake", 0.55, "55%"}};
    for (const Text& t : texts) {
        // Moves the slider, not the store, so both results below have to come from the panel's
        // handling: the new caption and the new stored value.
        slider(t.setting)->set_value(t.value);
        EXPECT_EQ(row_value(t.setting)->text(), t.text) << t.setting << " " << t.value;
        // Compared with a tolerance, because a value snapped to steps of 0.01 or 0.05 need not be
        // the same double as the literal.
        EXPECT_NEAR(value::to_double(settings->get_value(t.setting)), t.value, 1e-9);
    }
}

TEST_F(SettingsPanelTest, OnTouchUisHapticsAndTheTouchLayoutTakeTheDesktopPlaces) {
    // Replaces the desktop tree from SetUp(); the helpers follow because they go through the
    // reassigned flow pointer.
    build(true);
    const std::vector<std::string> labels = row_labels();
    // An ASSERT, since the checks below index into the vector. Index 7 is where the desktop list
    // has Fullscreen, so the touch list keeps its length of 14 and only that place changes.
    ASSERT_EQ(labels.size(), 14u);
    EXPECT_EQ(labels[7], "Haptics");
    EXPECT_EQ(labels[8], "Manga Mode  (F2)");
    EXPECT_EQ(flow->settings_panel()._setting_toggles.count("fullscreen"), 0u);
    EXPECT_EQ(flow->settings_panel()._controls_button, nullptr) << "no CONTROLS on a touch UI";
    ASSERT_NE(flow->settings_panel()._touch_layout_button, nullptr);
    EXPECT_EQ(flow->settings_panel()._touch_layout_button->text(), "TOUCH: TAP ATTACK");
    flow->settings_panel()._touch_layout_button->press();
    EXPECT_EQ(host->layout, "buttons");
    EXPECT_EQ(flow->settings_panel()._touch_layout_button->text(), "TOUCH: BUTTONS");
    flow->settings_panel()._touch_layout_button->press();
    EXPECT_EQ(host->layout, "tap");
    EXPECT_EQ(flow->settings_panel()._touch_layout_button->text(), "TOUCH: TAP ATTACK");
    // Automatic graphics resolve to the middle level here, and one press goes to the top.
    EXPECT_EQ(flow->settings_panel()._graphics_button->text(), "MEDIUM");
    // The cycle starts from the level in effect, not from the stored number: automatic is 1 here,
    // so the next level is 2. Counting on from the stored -1 would have given 0.
    flow->settings_panel()._graphics_button->press();
    EXPECT_EQ(settings->get_value("graphics_quality"), Value(2));
    EXPECT_EQ(flow->settings_panel()._graphics_button->text(), "HIGH");
}

TEST_F(SettingsPanelTest, TheCycleButtonsStoreTheNextLevelAndNeverAutomatic) {
    struct Case {
        const char* name;
        // A pointer to member instead of a Button*, because each case rebuilds the panel and a
        // plain pointer taken now would dangle.
        Button* SettingsPanel::*button;
        const char* setting;
        // Graphics start at automatic, which is 2 on desktop, so the first press wraps round to 0
        // and the fourth does so again. Difficulty starts at 1 and runs 2, 0, 1.
        std::vector<std::pair<int, const char*>> presses;  // stored, shown
    } cases[] = {
        {"graphics from automatic",
         &SettingsPanel::_graphics_button,
         "graphics_quality",
         {{0, "LOW"}, {1, "MEDIUM"}, {2, "HIGH"}, {0, "LOW"}}},
        {"difficulty", &SettingsPanel::_difficulty_button, "ai_difficulty", {{2, "HARD"}, {0, "EASY"}, {1, "NORMAL"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(false);
        for (const auto& [stored, shown] : c.presses) {
            (flow->settings_panel().*c.button)->press();
            EXPECT_EQ(settings->get_value(c.setting), Value(stored));
            EXPECT_EQ((flow->settings_panel().*c.button)->text(), shown);
            EXPECT_FALSE(settings->has_pending_changes()) << "saved at once";
        }
    }
    // A change from elsewhere shows at once.
    settings->set_value("ai_difficulty", 2);
    EXPECT_EQ(flow->settings_panel()._difficulty_button->text(), "HARD");
    settings->set_value("graphics_quality", 1);
    EXPECT_EQ(flow->settings_panel()._graphics_button->text(), "MEDIUM");
}

// ------------------------------------------------------------------ saving

TEST_F(SettingsPanelTest, SlidersApplyAtOnceAndSaveAtTheDragsEndOrOnClose) {
    open_from_menu();
    // Keyboard steps on a focused slider: applied, not yet written.
    slider("music_volume")->grab_focus();
    // One step of 0.01 down from the default 0.72 gives 0.71.
    tap_key(key::LEFT, keycode::LEFT);
    EXPECT_NEAR(value::to_double(settings->get_value("music_volume")), 0.71, 1e-9);
    EXPECT_EQ(row_value("music_volume")->text(), "71%");
    EXPECT_TRUE(settings->has_pending_changes());
    flow->settings_panel()._close_settings();
    EXPECT_FALSE(settings->has_pending_changes()) << "closing the panel saves";
    EXPECT_TRUE(flow->main_menu()._menu_root->is_visible());

    // A drag on the master volume: pending while it moves, saved when it is let go.
    open_from_menu();
    HSlider* s = slider("master_volume");
    const Rect2 r = s->global_rect();
    // The default volume is 0.82, so pressing at 82 percent of the width takes hold near the
    // handle.
    const glm::vec2 start{r.position.x + r.size.x * 0.82f, r.center().y};
    mouse(MOUSE_LEFT, true, start);
    MouseMotionEvent move;
    move.position = {r.position.x + r.size.x * 0.25f, start.y};
    // The held button has to be in the mask for this to be a drag. The mouse() helper is no use
    // here, as its motion sets no mask and it would add another button event.
    move.button_mask = mouse_button_bit(MOUSE_LEFT);
    push(move);
    EXPECT_TRUE(s->is_dragging());
    // Only a loose bound: the exact value at a quarter of the width depends on how the slider maps
    // pixels to values.
    EXPECT_LT(value::to_double(settings->get_value("master_volume")), 0.5);
    EXPECT_TRUE(settings->has_pending_changes()) << "nothing written while the slider moves";
    // Releases at the position of the last motion, so letting go does not ask for a different
    // value.
    mouse(MOUSE_LEFT, false, move.position);
    EXPECT_FALSE(settings->has_pending_changes()) << "written at the drag's end";
    // A second store on the same file sees only what reached the disk, which the first store's
    // values in memory could not prove.
    VantrelSettings reread(dir.file("settings.cfg"));
    reread.load_settings();
    EXPECT_NEAR(value::to_double(reread.get_value("master_volume")),
                value::to_double(settings->get_value("master_volume")), 1e-9);
}

TEST_F(SettingsPanelTest, TogglesSaveAtOnceAndFollowChangesMadeElsewhere) {
    const Display& display = *tree->find_service<Display>();
    toggle("fullscreen")->press();
    EXPECT_EQ(toggle("fullscreen")->text(), "ON");
    EXPECT_EQ(settings->get_value("fullscreen"), Value(true));
    EXPECT_TRUE(display.is_fullscreen()) << "the window mode follows at once";
    EXPECT_FALSE(settings->has_pending_changes());
    toggle("fullscreen")->press();
    EXPECT_FALSE(display.is_fullscreen());
    EXPECT_EQ(toggle("fullscreen")->text(), "OFF");

    // F2 and F3 change the store; the toggles follow without storing again.
    changes.clear();
    // These writes go straight to the store, as a shortcut key would do it. If a toggle answered
    // by storing its new state, its name would appear twice in changes.
    settings->set_value("manga_filter", true);
    settings->set_value("camera_far", true);
    EXPECT_TRUE(toggle("manga_filter")->is_pressed());
    EXPECT_EQ(toggle("manga_filter")->text(), "ON");
    EXPECT_EQ(toggle("camera_far")->text(), "ON");
    EXPECT_EQ(changes, (std::vector<std::string>{"manga_filter", "camera_far"})) << "no echo from the panel";
    settings->set_value("sfx_volume", 0.4, false);
    EXPECT_EQ(row_value("sfx_volume")->text(), "40%");
    EXPECT_DOUBLE_EQ(slider("sfx_volume")->value(), 0.4);
    // The two toggles plus this one slider change; a slider that stored the value again while
    // following it would make it four.
    EXPECT_EQ(changes.size(), 3u);
}

// ------------------------------------------------------------------ RESET

TEST_F(SettingsPanelTest, ResetAsksTwiceWithinThreeSeconds) {
    // The window includes its end: 300 frames of 10 ms put the second press at exactly 3000 ms and
    // it still resets, while one at 3.4 s only arms the button again. In the re-armed cases the
    // third press comes at 2.0 s, so SURE? must last until about 5.0 s; a timer left over from the
    // first press would end it at 3.0 s.
    struct Case {
        const char* name;
        std::vector<double> presses;  // seconds after the first, each a press of RESET
        bool reset;                   // the settings went back to their defaults
        double check_at;              // seconds after the first press
        const char* text;             // the button then
    } cases[] = {
        {"one press shows SURE? and goes back", {0.0}, false, 1.0, "SURE?"},
        {"one press, about three seconds later", {0.0}, false, 3.2, "RESET"},
        {"a second press within the three seconds", {0.0, 2.9}, true, 3.0, "RESET"},
        {"a second press at exactly three seconds", {0.0, 3.0}, true, 3.1, "RESET"},
        {"a second press too late arms again", {0.0, 3.4}, false, 4.0, "SURE?"},
        {"re-armed just after a reset: a full three seconds", {0.0, 1.0, 2.0}, true, 4.9, "SURE?"},
        {"re-armed just after a reset, then idle", {0.0, 1.0, 2.0}, true, 5.2, "RESET"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(false);
        open_from_menu();
        // Moves four settings off their defaults by different routes, so a reset is visible and a
        // reset that did not happen is too.
        slider("master_volume")->set_value(0.3);
        toggle("fullscreen")->press();
        flow->settings_panel()._graphics_button->press();
        settings->set_value("ai_difficulty", 2);
        double t = 0.0;
        for (double at : c.presses) {
            // Press times count from the first press, so only the difference is run: {0.0, 1.0,
            // 2.0} runs 0, 1 and 1 seconds, and a check at 4.9 runs another 2.9.
            run(at - t);
            t = at;
            flow->settings_panel()._settings_reset_button->press();
        }
        run(c.check_at - t);
        EXPECT_EQ(flow->settings_panel()._settings_reset_button->text(), c.text);
        // The press above turned fullscreen on and its default is off, so the expected value is
        // the opposite of whether a reset took place.
        EXPECT_EQ(settings->get_value("fullscreen"), Value(!c.reset));
        EXPECT_EQ(row_value("master_volume")->text(), c.reset ? "82%" : "30%");
    }
}

TEST_F(SettingsPanelTest, ResetPutsTheFifteenBackAndTheControlsFollowButBindingsStay) {
    open_from_menu();
    // Bindings, touch layout and character are changed as well, to show below that RESET leaves
    // them alone.
    host->bindings.set_keybind("jump", KeyBindings::key_binding(key::F));
    host->set_touch_layout("buttons");
    settings->set_value("character", "kid");
    struct Change {
        const char* setting;
        Value value;
    } changed[] = {{"master_volume", 0.1},      {"music_volume", 0.2},    {"sfx_volume", 0.3},
                   {"ui_volume", 0.4},          {"mouse_sensitivity", 1.5}, {"camera_shake", 0.2},
                   {"hints_enabled", false},    {"fullscreen", true},     {"haptics", false},
                   {"manga_filter", true},      {"camera_far", true},     {"graphics_quality", 0},
                   {"ai_difficulty", 0},        {"colorblind_inks", true}, {"neon_weapons", true}};
    // Haptics has no row on a desktop build but is stored and reset all the same, which is why
    // there are 15 settings here and only 14 rows.
    for (const Change& c : changed)
        settings->set_value(c.setting, c.value);
    EXPECT_EQ(flow->settings_panel()._graphics_button->text(), "LOW");
    EXPECT_EQ(toggle("neon_weapons")->text(), "ON");
    // Forgets the announcements of the changes above, so the count of 15 covers the two presses of
    // RESET alone. The first press only arms the button and must add none.
    changes.clear();
    flow->settings_panel()._settings_reset_button->press();
    // No time is run between the presses, so this one falls inside the window and resets.
    flow->settings_panel()._settings_reset_button->press();
    EXPECT_EQ(changes.size(), 15u) << "one announcement per resettable setting";
    for (const Change& c : changed)
        EXPECT_EQ(settings->get_value(c.setting), VantrelSettings::DEFAULTS()[c.setting]) << c.setting;
    EXPECT_FALSE(settings->has_pending_changes());
    // Every row shows its default at once.
    EXPECT_EQ(row_value("master_volume")->text(), "82%");
    EXPECT_EQ(row_value("mouse_sensitivity")->text(), "1.00x");
    EXPECT_DOUBLE_EQ(slider("camera_shake")->value(), 0.8);
    EXPECT_EQ(toggle("hints_enabled")->text(), "ON");
    EXPECT_TRUE(toggle("hints_enabled")->is_pressed());
    EXPECT_EQ(toggle("fullscreen")->text(), "OFF");
    EXPECT_EQ(toggle("neon_weapons")->text(), "OFF");
    EXPECT_EQ(settings->get_value("graphics_quality"), Value(-1));
    EXPECT_EQ(flow->settings_panel()._graphics_button->text(), "HIGH") << "automatic again";
    EXPECT_EQ(flow->settings_panel()._difficulty_button->text(), "NORMAL");
    // Not the bindings, the touch layout or the picks.
    EXPECT_EQ(bound("jump"), "F");
    EXPECT_EQ(host->layout, "buttons");
    EXPECT_EQ(settings->get_value("character"), Value("kid"));
}

TEST_F(SettingsPanelTest, TheResetTimerRunsWhileTheGameIsPaused) {
    // The flag and the hidden main menu stand for a match in progress, which must be in place
    // before the pause menu is asked to pause it.
    host->started = true;
    flow->main_menu()._menu_root->hide();
    flow->pause_menu()._pause_game();
    ASSERT_TRUE(tree->is_paused());
    flow->settings_panel()._show_settings_from_pause();
    EXPECT_TRUE(flow->is_pause_overlay_open());
    // At a tenth of the speed, a timer on scaled game time would have counted only 0.32 of the 3.2
    // seconds run below, and the button would still say SURE?.
    tree->set_time_scale(0.1);
    flow->settings_panel()._settings_reset_button->press();
    run(3.2);
    EXPECT_EQ(flow->settings_panel()._settings_reset_button->text(), "RESET");
    flow->settings_panel()._close_settings();
    EXPECT_TRUE(flow->pause_menu()._pause_root->is_visible()) << "back where it was opened";
}

// ------------------------------------------------------------------ the controls panel

TEST_F(SettingsPanelTest, TheControlsPanelListsTheTenActionsWithTheirBindings) {
    open_controls();
    EXPECT_TRUE(flow->controls_panel()._controls_panel->is_visible());
    EXPECT_FALSE(flow->settings_panel()._settings_card->is_visible()) << "the controls cover the settings rows";
    const std::vector<std::pair<std::string, std::string>> expected{
        {"move_forward", "W"}, {"move_back", "S"}, {"move_left", "A"},  {"move_right", "D"},
        {"jump", "SPACE"},     {"sneak", "SHIFT"}, {"charge", "CTRL"},  {"skill", "R"},
        {"attack", "LMB"},     {"heavy_attack", "RMB"}};
    ASSERT_EQ(flow->controls_panel()._control_key_buttons.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // The rows follow the order of ACTION_TEXTS, so the expected list has to be in that order
        // too; the indices 5 and 8 used below are sneak and attack.
        EXPECT_EQ(action_name(ACTION_TEXTS[i].action), expected[i].first);
        EXPECT_EQ(row_text(expected[i].first), expected[i].second) << expected[i].first;
    }
    EXPECT_STREQ(ACTION_TEXTS[5].control_label, "Sneak  (tap twice: dash)");
    EXPECT_STREQ(ACTION_TEXTS[8].control_label, "Attack  (hold: charge)");
    // A press of a controller's first button focuses the panel's own first key button.
    PadButtonEvent down;
    down.device = 1;
    down.button = PadButton::DpadDown;
    down.pressed = true;
    push(down);
    // Down only places the focus on the first row here; it does not also step on to move_back.
    EXPECT_EQ(Gui::of(*tree).focus_owner(), key_button("move_forward"));
}

TEST_F(SettingsPanelTest, TheClickThatChoosesARowIsNotItsNewBinding) {
    open_controls();
    // Clears earlier entries, so the search for set_keybind covers only the click that follows.
    host->calls.clear();
    click(key_button("move_forward"));
    EXPECT_EQ(row_text("move_forward"), "PRESS A KEY...");
    EXPECT_FALSE(host->called_prefix("set_keybind")) << "the choosing click is not taken";
    EXPECT_EQ(bound("move_forward"), "W");
    // The next left click is.
    click(key_button("move_forward"));
    // Left click belonged to attack, so this is a swap: each action ends up with the other's
    // former key and neither is left unbound.
    EXPECT_EQ(bound("move_forward"), "LMB");
    EXPECT_EQ(row_text("move_forward"), "LMB");
    EXPECT_EQ(row_text("attack"), "W") << "attack took move forward's old key";
    EXPECT_FALSE(flow->controls_panel()._rebinding_action);
    // The click sound is the last entry, so it comes after the binding has been recorded.
    EXPECT_EQ(host->calls.back(), "sound ui_click -8");

    // The same by keyboard: Enter on a focused row starts the wait and is not taken either.
    key_button("skill")->grab_focus();
    EXPECT_TRUE(key(key::ENTER, keycode::ENTER));
    EXPECT_EQ(row_text("skill"), "PRESS A KEY...");
    // Letting go of Enter is as much a part of choosing the row as pressing it, so the row must
    // still be waiting afterwards.
    key(key::ENTER, keycode::ENTER, false);
    EXPECT_EQ(row_text("skill"), "PRESS A KEY...");
    EXPECT_EQ(bound("skill"), "R");
    // The last argument marks the event as an automatic repeat. The same key pressed afresh, just
    // below, is accepted.
    key(key::Q, keycode::Q, true, true);
    EXPECT_EQ(row_text("skill"), "PRESS A KEY...") << "a repeat is no binding";
    EXPECT_TRUE(tap_key(key::Q, keycode::Q));
    EXPECT_EQ(bound("skill"), "Q");
}

TEST_F(SettingsPanelTest, CapturedKeysAndButtons) {
    struct Case {
        const char* name;
        const char* action;
        // Gets the fixture as a parameter and reads its pointers when called. That is needed
        // because the table is filled before build() replaces the tree.
        std::function<void(SettingsPanelTest&)> input;
        std::vector<std::pair<const char*, const char*>> after;  // action, binding text
    } cases[] = {
        {"jump on F", "jump", [](SettingsPanelTest& t) { t.tap_key(key::F, keycode::F); }, {{"jump", "F"}}},
        {"jump on sneak's key swaps the two", "jump",
         [](SettingsPanelTest& t) { t.tap_key(key::LEFT_SHIFT, keycode::LEFT_SHIFT); },
         {{"jump", "SHIFT"}, {"sneak", "SPACE"}}},
        {"attack on the right button", "attack",
         [](SettingsPanelTest& t) { t.click(t.flow->settings_panel()._settings_panel, MOUSE_RIGHT); },
         {{"attack", "RMB"}, {"heavy_attack", "LMB"}}},
        {"a side button", "charge", [](SettingsPanelTest& t) { t.click(t.flow->settings_panel()._settings_panel, MOUSE_EXTRA2); },
         {{"charge", "MOUSE 5"}}},
        {"the middle button", "skill", [](SettingsPanelTest& t) { t.click(t.flow->settings_panel()._settings_panel, MOUSE_MIDDLE); },
         {{"skill", "MMB"}}},
        {"a key with no position is bound where its layout types it", "skill",
         [](SettingsPanelTest& t) { t.tap_key(key::UNKNOWN, keycode::G); }, {{"skill", "G"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(false);
        open_controls();
        // Pressed in code, so no mouse or key event starts the wait and the case's own input is
        // the first one the capture sees.
        key_button(c.action)->press();
        ASSERT_EQ(row_text(c.action), "PRESS A KEY...");
        c.input(*this);
        EXPECT_FALSE(flow->controls_panel()._rebinding_action) << "the capture ended";
        for (const auto& [action, text] : c.after) {
            EXPECT_EQ(bound(action), text) << action;
            EXPECT_EQ(row_text(action), text) << action << " row shows it at once";
        }
        EXPECT_TRUE(flow->controls_panel()._controls_panel->is_visible());
        // Saved at once, and only what differs from the defaults.
        EXPECT_FALSE(settings->has_pending_changes());
        // Each action moved off its default takes one entry: a plain rebind stores 1 and a swap
        // stores 2.
        EXPECT_EQ(settings->get_value("keybinds").size(), c.after.size());
    }
}

TEST_F(SettingsPanelTest, TheGamesOwnKeysAreRefusedWithAWordInTheRow) {
    struct Case {
        int physical;
        int32_t code;
        const char* shown;
    } cases[] = {
        {key::F2, keycode::F2, "F2 IS RESERVED"},
        {key::F3, keycode::F3, "F3 IS RESERVED"},
        {key::F4, keycode::F4, "F4 IS RESERVED"},
        {key::T, keycode::T, "T IS RESERVED"},
        // A layout that puts T elsewhere: the key that types it is the game's.
        {key::K, keycode::T, "T IS RESERVED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        build(false);
        open_controls();
        key_button("jump")->press();
        host->calls.clear();
        // The refused key still counts as used, so it cannot also trigger its usual function while
        // a row is waiting.
        EXPECT_TRUE(tap_key(c.physical, c.code)) << "the key goes no further";
        EXPECT_EQ(row_text("jump"), c.shown);
        EXPECT_EQ(bound("jump"), "SPACE");
        EXPECT_FALSE(host->called_prefix("set_keybind"));
        EXPECT_EQ(flow->controls_panel()._rebinding_action, Action::Jump) << "still waiting";
        // An ordinary key right after the refusal is taken, and the row then shows it in place of
        // the refusal text.
        tap_key(key::G, keycode::G);
        EXPECT_EQ(bound("jump"), "G");
        EXPECT_EQ(row_text("jump"), "G");
    }
}

TEST_F(SettingsPanelTest, WhatACaptureIgnoresAndWhatEndsIt) {
    open_controls();
    key_button("jump")->press();
    // The wheel, away from BACK and DEFAULTS: nothing, and the row keeps waiting.
    for (int wheel : {MOUSE_WHEEL_UP, MOUSE_WHEEL_DOWN, MOUSE_WHEEL_LEFT, MOUSE_WHEEL_RIGHT})
        click(flow->settings_panel()._settings_panel, wheel);
    MouseMotionEvent motion;
    motion.position = {10, 10};
    push(motion);
    PadButtonEvent a;
    a.device = 1;
    a.button = PadButton::Bottom;
    a.pressed = true;
    // The controller's bottom button neither becomes a binding nor ends the wait.
    push(a);
    EXPECT_EQ(row_text("jump"), "PRESS A KEY...");
    EXPECT_EQ(bound("jump"), "SPACE");

    // A controller's B cancels only the wait.
    PadButtonEvent b;
    b.device = 1;
    b.button = PadButton::Right;
    b.pressed = true;
    // The event is used up by the cancel, so the same press does not go on to close the panel.
    EXPECT_TRUE(push(b));
    EXPECT_EQ(row_text("jump"), "SPACE");
    EXPECT_TRUE(flow->controls_panel()._controls_panel->is_visible());

    // A click on BACK cancels and closes in the same click.
    key_button("jump")->press();
    // If the capture took this click, jump would end up on LMB; the check that it is still SPACE
    // rules that out.
    click(flow->controls_panel()._controls_back_button);
    EXPECT_FALSE(flow->controls_panel()._controls_panel->is_visible());
    EXPECT_TRUE(flow->settings_panel()._settings_panel->is_visible());
    EXPECT_TRUE(flow->settings_panel()._settings_card->is_visible());
    EXPECT_EQ(bound("jump"), "SPACE");
    EXPECT_FALSE(flow->controls_panel()._rebinding_action);

    // A click on DEFAULTS cancels and restores the defaults.
    flow->settings_panel()._controls_button->press();
    // Gives DEFAULTS something to undo on another action, so the test can tell restoring the keys
    // from merely cancelling the wait on jump.
    host->bindings.set_keybind("attack", KeyBindings::key_binding(key::E));
    key_button("jump")->press();
    click(flow->controls_panel()._controls_defaults_button);
    EXPECT_EQ(bound("jump"), "SPACE");
    EXPECT_EQ(bound("attack"), "LMB");
    EXPECT_EQ(row_text("jump"), "SPACE");
    EXPECT_EQ(row_text("attack"), "LMB");
    EXPECT_TRUE(flow->controls_panel()._controls_panel->is_visible());
}

TEST_F(SettingsPanelTest, EscCancelsThenClosesTheControlsThenTheSettings) {
    struct Case {
        const char* name;
        bool from_pause;
    } cases[] = {{"from the main menu", false}, {"from the pause menu", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(false);
        if (c.from_pause) {
            flow->main_menu()._menu_root->hide();
            host->started = true;
            flow->pause_menu()._pause_game();
            flow->pause_menu()._pause_settings->press();
        } else {
            // Goes through the main menu's own SETTINGS button instead of open_from_menu(), so the
            // way in is the one a player uses.
            button_press_settings_on_menu();
        }
        ASSERT_TRUE(flow->settings_panel()._settings_panel->is_visible());
        flow->settings_panel()._controls_button->press();
        key_button("move_left")->press();
        // Each tap of Esc, release included, goes back exactly one level: first the wait, then the
        // controls panel, then the settings panel. The check after each tap catches one that
        // closes two levels at once.
        EXPECT_TRUE(esc());
        EXPECT_EQ(row_text("move_left"), "A");
        EXPECT_TRUE(flow->controls_panel()._controls_panel->is_visible());
        EXPECT_TRUE(esc());
        EXPECT_FALSE(flow->controls_panel()._controls_panel->is_visible());
        EXPECT_TRUE(flow->settings_panel()._settings_panel->is_visible());
        EXPECT_TRUE(esc());
        EXPECT_FALSE(flow->settings_panel()._settings_panel->is_visible());
        // Closing returns to the menu the panel was opened from, and only that one is visible.
        // Coming from the pause menu the tree is still paused; coming from the main menu it is
        // not.
        EXPECT_EQ(flow->pause_menu()._pause_root->is_visible(), c.from_pause);
        EXPECT_EQ(flow->main_menu()._menu_root->is_visible(), !c.from_pause);
        EXPECT_EQ(tree->is_paused(), c.from_pause) << "the match stays frozen under the panels";
        EXPECT_EQ(bound("move_left"), "A");
    }
}

}  // namespace
