// The information panels over the main menu on a headless tree: the stats texts read from the record in
// the settings, the how-to rows with the player's keys or the touch words, the credits and the
// licences, and the first run's how-to.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/menus/game_licenses.h"
#include "game/menus/info_panels.h"
#include "game/menus/main_menu.h"
#include "game/menus/match_flow.h"
#include "game/menus/menu_host.h"
#include "game/shell/settings_manager.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input_events.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/button.h"
#include "platform/ui/containers.h"
#include "platform/ui/gui.h"
#include "support/temp_dir.h"

namespace {

using namespace vantrel;
using namespace platform;

// One object serves as both the root node and the MenuHost, so setup receives it twice. The fields
// are public so that a test can change the host's answers between two openings of a panel.
class KeysHost : public Node, public MenuHost {
public:
    KeysHost() : Node("Host") {}
    std::map<std::string, std::string> keys{{"move_forward", "W"}, {"move_back", "S"}, {"move_left", "A"},
                                            {"move_right", "D"},   {"jump", "SPACE"},   {"sneak", "SHIFT"},
                                            {"charge", "Q"},       {"skill", "E"},      {"attack", "LMB"},
                                            {"heavy_attack", "RMB"}};
    // The layout changes the expanded texts in touch mode; on desktop "TAP RIGHT" stays "TAP
    // RIGHT" even with "buttons" set here.
    std::string layout = "tap";
    int mails = 0;
    // Looks the action up by its action_name. An action absent from the map gives an empty string,
    // which makes the panels fall back to the action's own name, so "{jump}" becomes "JUMP".
    std::string get_binding_text(Action a) const override {
        auto it = keys.find(std::string(action_name(a)));
        return it == keys.end() ? "" : it->second;
    }
    std::string touch_layout() const override { return layout; }
    void open_support_mail() override { ++mails; }
    void _close_symbols() override {}
};

class InfoPanelsTest : public ::testing::Test {
public:
    // Replaces the whole scene, which destroys the previous tree with its nodes. Pointers a test
    // took from an earlier build, such as a panel or a button, are dangling afterwards, and
    // changes made to the old host's keys or layout are gone.
    void build(bool mobile, bool with_store = true) {
        tree = std::make_unique<SceneTree>();
        Gui::of(*tree).set_viewport_size({1280, 720});
        host = tree->set_root(std::make_unique<KeysHost>());
        // The old store went away with the old tree. Without this reset, a build with no store
        // would hand setup a dangling pointer instead of null.
        store = nullptr;
        if (with_store) {
            store = host->make_child<VantrelSettings>(dir.file("settings.cfg"));
            // Marks the first run as done before the flow is set up, so the how-to does not open
            // by itself over the panel under test.
            store->set_value("howto_seen", true);
        }
        flow = host->make_child<MatchFlow>();
        flow->setup(host, host, nullptr, nullptr, mobile, store);
        Gui::of(*tree).update();
    }
    void SetUp() override { build(false); }

    // The texts of the visible rows of a holder: for each row, its strip's text and its other label.
    struct Row {
        std::string key, text;
    };
    // Collects one Row per visible child of the holder. The key comes from the label "Text" inside
    // the strip and the text from a label directly in the row. The strings are copies, so a result
    // stays usable after the panel rebuilds its rows.
    static std::vector<Row> rows(Control* holder) {
        std::vector<Row> out;
        for (const auto& n : holder->children()) {
            auto* row = dynamic_cast<Control*>(n.get());
            // Rows replaced by a reopening may still hang in the tree until their deletion is
            // carried out. Counting them would mix old and new texts and inflate the row counts.
            if (!row || !row->is_visible() || row->is_queued_for_deletion()) continue;
            Row r;
            for (const auto& part : row->children()) {
                if (auto* strip = dynamic_cast<TextureRect*>(part.get())) {
                    if (auto* l = strip->find_child_as<Label>("Text", false)) r.key = l->text();
                } else if (auto* l = dynamic_cast<Label*>(part.get())) {
                    r.text = l->text();
                }
            }
            out.push_back(r);
        }
        return out;
    }
    // Opens the panel before choosing the tab, because opening shows the last used tab and would
    // otherwise override the choice.
    std::vector<Row> howto_rows(int tab) {
        flow->info_panels()._show_howto();
        flow->info_panels()._show_howto_tab(tab);
        return rows(flow->info_panels()._howto_page);
    }
    // Opens the stats panel and indexes its rows by strip text. Two rows with the same strip text
    // would collapse into one entry, so a size check on this map also proves that the captions
    // differ.
    std::map<std::string, std::string> stats() {
        flow->info_panels()._show_stats();
        std::map<std::string, std::string> out;
        for (const Row& r : rows(flow->info_panels()._stats_rows))
            out[r.key] = r.text;
        return out;
    }
    // Sends an Escape press through the tree's input path, as a real key would travel, and lets
    // the Gui settle. The result tells whether something in the tree consumed the event.
    bool esc() {
        KeyEvent e;
        e.physical_key = key::ESCAPE;
        e.keycode = keycode::ESCAPE;
        e.pressed = true;
        tree->push_input(e);
        Gui::of(*tree).update();
        return e.handled;
    }
    // Searches the direct children of the main page for a button with exactly this caption and
    // returns null if there is none.
    Button* main_button(const std::string& text) {
        for (const auto& n : flow->main_menu()._main_page->children())
            if (auto* b = dynamic_cast<Button*>(n.get()); b && b->text() == text) return b;
        return nullptr;
    }

    // Declared before the tree so that it is destroyed after it: members go in reverse order, and
    // the settings store is gone by the time the directory is.
    test_support::TempDir dir{"vantrel_info_panels"};
    // Owns every node below; host, store and flow are plain pointers into it and are valid until
    // the next build.
    std::unique_ptr<SceneTree> tree;
    KeysHost* host = nullptr;
    VantrelSettings* store = nullptr;
    MatchFlow* flow = nullptr;
};

// Builds one counter group of the record. Draws have no field of their own: they are whatever
// played exceeds wins plus losses by.
Value bucket(int played, int wins, int losses) {
    return Value{{"played", played}, {"wins", wins}, {"losses", losses}};
}

// ------------------------------------------------------------------ stats

TEST_F(InfoPanelsTest, AnEmptyRecordShowsNoMatchesEverywhere) {
    // A missing store must read exactly like a store without a record, so both rounds expect the
    // same texts.
    for (bool with_store : {true, false}) {
        SCOPED_TRACE(with_store ? "empty record" : "no settings store");
        build(false, with_store);
        const auto s = stats();
        EXPECT_EQ(s.at("MATCHES"), "0 played  -  no matches yet");
        EXPECT_EQ(s.at("STREAK"), "0 now  -  best 0");
        EXPECT_EQ(s.at("FAVOURITE"), "-");
        for (const char* k : {"NOVA", "KID", "RYKER", "DUEL", "INK WELLS", "INK TURF", "SPLASH", "ONLINE"})
            EXPECT_EQ(s.at(k), "no matches yet") << k;
        // Three summary rows (matches, streak, favourite), three fighters and five mode rows make
        // 11.
        EXPECT_EQ(s.size(), 11u);
    }
}

// The share is wins over played, not over wins plus losses: 3 wins in 5 matches give 60%, although
// only 4 were decided. Exact halves tell the rounding rules apart: 12.5 must give 13 and 62.5 must
// give 63, where rounding to even would give 12 and 62. A played count of zero or below, or one
// that is not a number, gives the no-matches line whatever the wins say.
TEST_F(InfoPanelsTest, RecordLineShareRoundsHalvesAwayFromZero) {
    struct Case {
        Value bucket;
        const char* line;
    } cases[] = {
        {bucket(5, 3, 1), "3 W  /  1 L   (60%)"},  // a draw counts as played only
        {bucket(8, 1, 7), "1 W  /  7 L   (13%)"},  // 12.5
        {bucket(8, 5, 3), "5 W  /  3 L   (63%)"},  // 62.5
        {bucket(3, 2, 1), "2 W  /  1 L   (67%)"},  // 66.67
        {bucket(3, 1, 2), "1 W  /  2 L   (33%)"},  // 33.33
        {bucket(200, 1, 199), "1 W  /  199 L   (1%)"},  // 0.5
        {bucket(1, 0, 0), "0 W  /  0 L   (0%)"},
        {bucket(0, 0, 0), "no matches yet"},
        {bucket(-3, 2, 0), "no matches yet"},
        {Value{{"played", "five"}}, "no matches yet"},  // damaged: counts as 0
        {Value::array(), "no matches yet"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InfoPanels::_record_line(c.bucket), c.line) << c.bucket.dump();
}

// The favourite is the fighter with the most matches played, not the most wins: kid and ryker both
// have 2, and kid is shown although ryker won both of his.
TEST_F(InfoPanelsTest, StatsRowsReadTheRecordAndTheFavouriteIsTheFirstOfATie) {
    // The record mixes sound and damaged parts: nova has one match that was neither won nor lost,
    // which reads as 0% and not as no matches, while turf holds a string where a counter group
    // belongs and must read as empty without disturbing its neighbours.
    Value record{{"played", 5},
                 {"wins", 3},
                 {"losses", 1},
                 {"streak", 2},
                 {"best_streak", 4},
                 {"fighters", {{"kid", bucket(2, 1, 1)}, {"ryker", bucket(2, 2, 0)}, {"nova", bucket(1, 0, 0)}}},
                 {"modes", {{"duel", bucket(4, 3, 0)}, {"online", bucket(1, 0, 1)}, {"turf", "broken"}}}};
    store->set_value("stats", record);
    auto s = stats();
    EXPECT_EQ(s.at("MATCHES"), "5 played  -  3 W  /  1 L   (60%)");
    EXPECT_EQ(s.at("STREAK"), "2 now  -  best 4");
    EXPECT_EQ(s.at("FAVOURITE"), "KID  (2 matches)") << "kid comes before ryker in the roster";
    EXPECT_EQ(s.at("NOVA"), "0 W  /  0 L   (0%)");
    EXPECT_EQ(s.at("RYKER"), "2 W  /  0 L   (100%)");
    // 3 wins of 4 played; the fourth match was a draw and still lowers the share to 75%.
    EXPECT_EQ(s.at("DUEL"), "3 W  /  0 L   (75%)");
    EXPECT_EQ(s.at("ONLINE"), "0 W  /  1 L   (0%)");
    EXPECT_EQ(s.at("INK TURF"), "no matches yet");
    EXPECT_EQ(s.at("INK WELLS"), "no matches yet");

    // A strictly greater count takes over; the rows are rebuilt on every opening.
    record["fighters"]["ryker"] = bucket(3, 2, 0);
    store->set_value("stats", record);
    // Closes the panel so that the next stats() call is a true reopening, which is when the rows
    // are rebuilt from the store.
    flow->info_panels()._hide_stats();
    s = stats();
    EXPECT_EQ(s.at("FAVOURITE"), "RYKER  (3 matches)");
    EXPECT_EQ(rows(flow->info_panels()._stats_rows).size(), 11u) << "the old rows are gone";
    // A single match in the singular.
    store->set_value("stats", Value{{"played", 1}, {"fighters", {{"nova", bucket(1, 1, 0)}}}});
    // The record stored just before has no losses, streaks or modes at all, so this also shows
    // that absent keys are tolerated.
    flow->info_panels()._hide_stats();
    EXPECT_EQ(stats().at("FAVOURITE"), "NOVA  (1 match)");
}

// ------------------------------------------------------------------ how to play

TEST_F(InfoPanelsTest, TheFiveTabsHaveTheirRowCounts) {
    const std::vector<HowtoTab>& tabs = howto_content();
    ASSERT_EQ(tabs.size(), 5u);
    const std::pair<const char*, size_t> want[] = {{"BASICS", 16}, {"MOVE", 9}, {"COMBAT", 6}, {"RUNES", 9}, {"HUD", 7}};
    // Each tab is compared in three places: the content table, the caption on the tab button and
    // the rows really shown. The last one also proves that switching tabs leaves no rows of the
    // previous tab behind.
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(tabs[i].title, want[i].first);
        EXPECT_EQ(tabs[i].entries.size(), want[i].second) << want[i].first;
        EXPECT_EQ(flow->info_panels()._howto_tabs[i]->text(), want[i].first);
        EXPECT_EQ(howto_rows(int(i)).size(), want[i].second) << "rows shown";
    }
}

// Tab 1 is MOVE. Strips 5 to 7 contain the jump key in different phrases, so they must follow the
// new binding, while a strip built on another action must not.
TEST_F(InfoPanelsTest, JumpReboundToFChangesTheMoveTabsStrips) {
    const auto before = howto_rows(1);
    host->keys["jump"] = "F";
    // The rows hold expanded text, not live bindings, so the test closes and reopens the panel to
    // have the new key picked up.
    flow->info_panels()._hide_howto();
    const auto after = howto_rows(1);
    ASSERT_EQ(after.size(), 9u);
    const std::vector<std::string> want_before{"W x2 (hold)", "SHIFT (hold)", "SHIFT x2", "SHIFT on your ink",
                                               "WALL SWIM", "SPACE", "hold SPACE", "SPACE at a wall",
                                               "walk into it"};
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(before[i].key, want_before[i]) << i;
    EXPECT_EQ(after[5].key, "F");
    EXPECT_EQ(after[6].key, "hold F");
    EXPECT_EQ(after[7].key, "F at a wall");
    EXPECT_EQ(after[0].key, before[0].key) << "other rows stay";
    // Row 8's strip, "walk into it", names no key, but its explanation does. Placeholders
    // therefore have to be expanded in the explanation as well as in the strip.
    EXPECT_NE(before[8].text.find("SPACE"), std::string::npos);
    EXPECT_EQ(after[8].text.find("SPACE"), std::string::npos);
    EXPECT_NE(after[8].text.find("F"), std::string::npos) << "the climbing row's text names the new key";
    // A remaining brace would mean a placeholder that the expansion did not recognise.
    for (const Row& r : after)
        EXPECT_EQ(r.key.find('{'), std::string::npos) << r.key;
}

// Placeholders in braces become the host's key names on desktop and fixed touch words in touch
// mode. With the "buttons" layout, ready-made phrases are replaced too: "HOLD RIGHT" becomes "hold
// ATTACK". Text without either passes through unchanged.
TEST_F(InfoPanelsTest, KeyExpansionOnDesktopAndInTouchMode) {
    struct Case {
        bool touch;
        const char* layout;
        const char* in;
        const char* out;
    } cases[] = {
        {false, "tap", "{move_forward}{move_left}{move_back}{move_right}", "WASD"},
        {false, "tap", "{attack} {attack} {heavy_attack}", "LMB LMB RMB"},
        {false, "tap", "no keys here", "no keys here"},
        {false, "buttons", "TAP RIGHT", "TAP RIGHT"},  // the phrases are touch-only
        {true, "tap", "{move_forward}{move_left}{move_back}{move_right}", "UPLEFTDOWNRIGHT"},
        {true, "tap", "{sneak} then {charge} then {skill}", "HOLD STICK then HOLD RUNE then RUNE"},
        {true, "tap", "{attack}", "TAP"},
        {true, "buttons", "{attack}", "ATTACK"},
        {true, "tap", "TAP RIGHT", "TAP RIGHT"},
        {true, "buttons", "TAP RIGHT", "ATTACK"},
        {true, "buttons", "HOLD RIGHT", "hold ATTACK"},
        {true, "buttons", "then tap the right side to fire.", "then press ATTACK to fire."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // Touch mode is handed over once, in setup, so every case needs a fresh scene.
        build(c.touch);
        // Has to follow build, which creates a new host with the layout back at "tap".
        host->layout = c.layout;
        EXPECT_EQ(flow->info_panels()._expand_keys(c.in), c.out);
    }
    // Arrow keys on the move actions: the names joined without spaces.
    build(false);
    host->keys["move_forward"] = "UP";
    host->keys["move_left"] = "LEFT";
    host->keys["move_back"] = "DOWN";
    host->keys["move_right"] = "RIGHT";
    // Row 13 of BASICS shows the four move keys side by side. The result equals the touch words
    // for moving, which is why the scene was rebuilt for desktop first: here the text can come
    // from the host's key names.
    EXPECT_EQ(howto_rows(0)[13].key, "UPLEFTDOWNRIGHT");
    // Without key names from the host, the action names stand in.
    host->keys.clear();
    // With the map empty the host answers with an empty string, and a strip with no text would
    // tell the player nothing.
    EXPECT_EQ(flow->info_panels()._expand_keys("{jump}"), "JUMP");
}

// Every key strip holds its whole text ("SHIFT on your ink", the arrow keys joined): none is cut, and the
// explanation beside it starts after the strip.
TEST_F(InfoPanelsTest, EveryHowtoKeyStripFitsItsText) {
    // The second round matters for width: the move strip grows from the 4 letters of "WASD" to the
    // 15 of "UPLEFTDOWNRIGHT".
    for (bool arrows : {false, true}) {
        SCOPED_TRACE(arrows ? "arrow keys" : "default keys");
        build(false);
        if (arrows) {
            host->keys["move_forward"] = "UP";
            host->keys["move_left"] = "LEFT";
            host->keys["move_back"] = "DOWN";
            host->keys["move_right"] = "RIGHT";
            host->keys["sneak"] = "SHIFT";
        }
        for (int tab = 0; tab < 5; ++tab) {
            howto_rows(tab);
            // The tab has just been filled with new rows, so the layout must run before their
            // positions and sizes are measured.
            Gui::of(*tree).update();
            for (const auto& n : flow->info_panels()._howto_page->children()) {
                auto* row = dynamic_cast<Control*>(n.get());
                if (!row || !row->is_visible() || row->is_queued_for_deletion()) continue;
                // Two labels are called "Text", the explanation in the row and the key text in the
                // strip, so each is looked up from its own parent.
                auto* strip = row->find_child_as<TextureRect>("Strip", false);
                auto* text = row->find_child_as<Label>("Text", false);
                ASSERT_TRUE(strip && text);
                auto* key = strip->find_child_as<Label>("Text", false);
                ASSERT_NE(key, nullptr);
                // Measured with the label's own font and font size, so the check follows any
                // change of theme instead of relying on a fixed width.
                const float need = key->get_theme_font()->string_width(key->text(), key->get_theme_font_size());
                EXPECT_LE(need, key->size().x) << "tab " << tab << ": \"" << key->text() << "\" is cut";
                // Strip and explanation are both children of the row, so their positions share one
                // origin and can be compared directly.
                EXPECT_LE(strip->position().x + strip->size().x, text->position().x) << key->text();
                EXPECT_LE(text->position().x + text->size().x, row->size().x + 1.0f) << key->text();
            }
        }
    }
}

TEST_F(InfoPanelsTest, TouchModeShowsTouchKeysAndTouchTexts) {
    for (const char* layout : {"tap", "buttons"}) {
        SCOPED_TRACE(layout);
        build(true);
        // Set before the first howto_rows call, since the layout is read from the host when the
        // texts are expanded.
        host->layout = layout;
        const bool buttons = std::string(layout) == "buttons";
        const auto combat = howto_rows(2);
        EXPECT_EQ(combat[0].key, buttons ? "ATTACK" : "TAP RIGHT");
        EXPECT_EQ(combat[1].key, buttons ? "hold ATTACK" : "HOLD RIGHT");
        const auto runes = howto_rows(3);
        const std::string cannon = runes[3].text;
        // This sentence is written for the tap layout and turned into the button wording by phrase
        // replacement, which shows that the replacement reaches explanations and not just strips.
        EXPECT_NE(cannon.find(buttons ? "press ATTACK to fire" : "tap the right side to fire"), std::string::npos)
            << cannon;
        for (size_t t = 0; t < 5; ++t) {
            const auto shown = howto_rows(int(t));
            const auto& entries = howto_content()[t].entries;
            for (size_t i = 0; i < entries.size(); ++i) {
                EXPECT_EQ(shown[i].text.find('{'), std::string::npos) << shown[i].text;
                // The "buttons" layout rewrites phrases, so the shown text can be compared with
                // the content table in the tap layout alone. An entry without a touch text falls
                // back to its desktop text, and together with the brace check above this means
                // that none of the texts used here contains a placeholder.
                if (!buttons) {
                    EXPECT_EQ(shown[i].text, entries[i].has_touch_text() ? entries[i].touch_text : entries[i].desktop_text);
                }
            }
        }
    }
}

// The tab index survives closing the panel, but the scroll offset does not.
TEST_F(InfoPanelsTest, TheHowtoReopensOnTheLastTabScrolledToTheTop) {
    flow->info_panels()._show_howto();
    EXPECT_EQ(flow->info_panels()._howto_tab_index, 0) << "BASICS the first time";
    flow->info_panels()._show_howto_tab(3);
    Gui::of(*tree).update();
    // Moves away from the top so that the check for 0 after reopening proves a reset.
    flow->info_panels()._howto_scroll->set_scroll_vertical(200.0f);
    EXPECT_TRUE(esc());
    EXPECT_FALSE(flow->info_panels()._howto_panel->is_visible());
    EXPECT_TRUE(flow->main_menu()._main_page->is_visible());
    // Reopens through the menu button, the player's own way in, which passes no tab; the 3 found
    // afterwards must have been remembered by the panel.
    main_button("HOW TO PLAY")->pressed.emit();
    EXPECT_TRUE(flow->info_panels()._howto_panel->is_visible());
    EXPECT_EQ(flow->info_panels()._howto_tab_index, 3);
    // Checks the rows as well as the index: "Q (hold)" is the first strip of RUNES, so the page
    // really shows the remembered tab.
    EXPECT_EQ(rows(flow->info_panels()._howto_page)[0].key, "Q (hold)");
    EXPECT_EQ(flow->info_panels()._howto_scroll->scroll_vertical(), 0.0f);
    // The rows' heights: at least 34 px, and a long text grows its row.
    float tallest = 0.0f;
    // A uniform height would pass the minimum check alone; the tallest row must exceed 34 to show
    // that rows grow with their text.
    for (const auto& n : flow->info_panels()._howto_page->children()) {
        auto* row = dynamic_cast<Control*>(n.get());
        if (!row || !row->is_visible()) continue;
        EXPECT_GE(row->size().y, 34.0f);
        tallest = std::max(tallest, row->size().y);
    }
    EXPECT_GT(tallest, 34.0f);
}

// ------------------------------------------------------------------ panels over the menu

TEST_F(InfoPanelsTest, EachPanelHidesTheMenuAndItsBackButtonIsFocusedFirst) {
    struct Case {
        const char* button;
        // A pointer to member, because each case builds a new InfoPanels; the actual panel is
        // looked up after the build.
        Control* InfoPanels::*panel;
    } cases[] = {{"STATS", &InfoPanels::_stats_panel},
                 {"HOW TO PLAY", &InfoPanels::_howto_panel},
                 {"CREDITS", &InfoPanels::_credits_panel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        build(false);
        Button* b = main_button(c.button);
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->is_disabled());
        b->pressed.emit();
        Control* panel = flow->info_panels().*c.panel;
        EXPECT_TRUE(panel->is_visible());
        // The menu's buttons and the bug link give way to the panel, while the shade behind them
        // stays.
        EXPECT_FALSE(flow->main_menu()._menu_buttons->is_visible());
        EXPECT_FALSE(flow->main_menu()._bug_link->is_visible());
        EXPECT_TRUE(flow->main_menu()._menu_shade->is_visible());
        // The search starts at the root of the whole menu, so BACK can come first only if the
        // hidden main menu buttons are passed over.
        BaseButton* first = MatchFlow::_first_focusable(flow->main_menu()._menu_root);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(dynamic_cast<Button*>(first)->text(), "BACK");
        // The caption alone does not tell which panel the button belongs to, so its ancestry is
        // checked too.
        EXPECT_TRUE(panel->is_ancestor_of(first));
        dynamic_cast<Button*>(first)->pressed.emit();
        EXPECT_FALSE(panel->is_visible());
        EXPECT_TRUE(flow->main_menu()._main_page->is_visible());
        EXPECT_TRUE(flow->main_menu()._bug_link->is_visible());
    }
}

TEST_F(InfoPanelsTest, CreditStripsAreTiltedAndLicensesStepBackToCredits) {
    flow->info_panels()._show_credits();
    // Tilts in degrees, and below them horizontal shifts relative to the first strip, one entry
    // per strip in order.
    const float degrees[] = {-0.6f, 0.5f, -0.4f, 0.7f, -0.5f, 0.4f, -0.7f, 0.5f, -0.4f, 0.6f, -0.5f, 0.4f};
    const float shifts[] = {0, 8, -4, 6, -6, 4, -2, 7, -5, 3, -3, 5};
    std::vector<std::string> texts;
    std::vector<float> tops;
    for (int i = 1; i <= 12; ++i) {
        auto* strip = flow->info_panels()._credits_panel->find_child_as<TextureRect>("Credit" + std::to_string(i), false);
        ASSERT_NE(strip, nullptr) << i;
        texts.push_back(strip->find_child_as<Label>("Text", false)->text());
        tops.push_back(strip->offset(UiSide::Top));
        // The node stores radians: -0.6 degrees for the first strip is about -0.0105.
        EXPECT_NEAR(strip->rotation(), degrees[i - 1] * 3.14159265f / 180.0f, 1e-5f) << i;
        // Taking off its shift must bring every strip back to Credit1's left edge; Credit2, for
        // example, sits 8 to the right of it.
        EXPECT_FLOAT_EQ(strip->offset(UiSide::Left) - shifts[i - 1],
                        flow->info_panels()._credits_panel->find_child_as<TextureRect>("Credit1", false)->offset(UiSide::Left))
            << i;
        // Computed from the offsets, so the expected pivot is half the untilted width and height.
        const glm::vec2 extent{strip->offset(UiSide::Right) - strip->offset(UiSide::Left),
                               strip->offset(UiSide::Bottom) - strip->offset(UiSide::Top)};
        EXPECT_EQ(strip->pivot_offset(), extent * 0.5f) << "tilted about its centre";
    }
    EXPECT_EQ(texts[0], "Name: Vantrel");
    EXPECT_EQ(texts[1], "Version: 0.0.16");
    EXPECT_EQ(texts[2], "Release Type: Prototype");
    EXPECT_EQ(texts[11], "Fonts: DejaVu Sans, Kaushan Script");
    // Strips are 32 apart, with 44 before the fourth and the eighth, which sets them in groups of
    // 3, 4 and 5.
    for (size_t i = 1; i < 12; ++i)
        EXPECT_FLOAT_EQ(tops[i] - tops[i - 1], i == 3 || i == 7 ? 44.0f : 32.0f) << i;

    EXPECT_EQ(flow->info_panels()._licenses_panel, nullptr) << "built on first opening";
    Button* licenses = flow->info_panels()._credits_panel->find_child_as<Button>("Licenses", false);
    ASSERT_NE(licenses, nullptr);
    licenses->pressed.emit();
    ASSERT_NE(flow->info_panels()._licenses_panel, nullptr);
    EXPECT_TRUE(flow->info_panels()._licenses_panel->is_visible());
    EXPECT_FALSE(flow->info_panels()._credits_panel->is_visible());
    std::string shown;
    // The text is spread over several labels. Joining them with a blank line must give back the
    // full text, so the split may fall at blank lines only and must lose nothing.
    for (const auto& n : flow->info_panels()._licenses_page->children())
        shown += (shown.empty() ? "" : "\n\n") + static_cast<Label*>(n.get())->text();
    EXPECT_EQ(shown, GameLicenses::full_text()) << "the whole text, in order";
    EXPECT_TRUE(esc());
    EXPECT_FALSE(flow->info_panels()._licenses_panel->is_visible());
    EXPECT_TRUE(flow->info_panels()._credits_panel->is_visible()) << "Esc steps back to the credits";
    EXPECT_TRUE(esc());
    EXPECT_FALSE(flow->info_panels()._credits_panel->is_visible());
    EXPECT_TRUE(flow->main_menu()._main_page->is_visible());
    // The address is compared after a second opening: the licences panel is reused, not built
    // again.
    Control* built = flow->info_panels()._licenses_panel;
    flow->info_panels()._show_credits();
    flow->info_panels()._show_licenses();
    EXPECT_EQ(flow->info_panels()._licenses_panel, built) << "kept";
}

// Each name must head a section of its own, and the notice must stand inside that section, so a
// line that appears under another library does not count.
TEST_F(InfoPanelsTest, TheLicenceTextNamesEveryLibraryAndFontWithARealNotice) {
    const std::string t = GameLicenses::full_text();
    // A name, and a line of its own notice as its copyright file gives it.
    const std::pair<const char*, const char*> notices[] = {
        {"SDL2", "Sam Lantinga"},
        {"libepoxy", "Intel Corporation"},
        {"GLM", "G-Truc Creation"},
        {"Assimp", "ASSIMP Development Team"},
        {"stb", "Sean Barrett"},
        {"FreeType", "FreeType Project"},
        {"Bullet", "Erwin Coumans"},
        {"OpenAL Soft", "Chris Robinson"},
        {"libsndfile", "Erik de Castro Lopo"},
        {"Boost", "Boost Software License - Version 1.0"},
        {"OpenSSL", "OpenSSL"},
        {"nlohmann-json", "Niels Lohmann"},
        {"zlib", "Jean-loup Gailly"},
        {"Draco", "Google"},
        {"Minizip", "Gilles Vollant"},
        {"libglvnd", "NVIDIA"},
        {"Xlib", "Oracle and/or its affiliates"},
        {"GCC runtime", "GCC RUNTIME LIBRARY EXCEPTION"},
        {"GNU C Library", "Free Software Foundation"},
        {"DejaVu Sans", "Bitstream Vera is a trademark of Bitstream, Inc."},
        {"Kaushan Script", "with Reserved Font Name Kaushan Script."},
    };
    for (const auto& [name, line] : notices) {
        const size_t header = t.find(std::string("--- ") + name);
        ASSERT_NE(header, std::string::npos) << name;
        // Starts past this header's own dashes and looks for the next header at a line start. The
        // last section has none and runs to the end of the text.
        const size_t next = t.find("\n--- ", header + 4);
        const std::string section = t.substr(header, next == std::string::npos ? std::string::npos : next - header);
        EXPECT_NE(section.find(line), std::string::npos) << name << " lacks: " << line;
        EXPECT_GT(section.size(), 200u) << name;
    }
    EXPECT_NE(t.find("(MIT License) ---\nCopyright (c)"), std::string::npos);
    EXPECT_NE(t.find("SIL OPEN FONT LICENSE Version 1.1"), std::string::npos);
    EXPECT_NE(t.find("DejaVu changes are in public domain."), std::string::npos);
    EXPECT_NE(t.back(), '\n');
    // The two font texts as the fonts ship them: 44 and 95 lines.
    auto lines = [](const std::string& s) { return 1 + std::count(s.begin(), s.end(), '\n'); };
    // The helper counts line breaks plus one, so 44 means 43 breaks; a trailing newline would
    // raise the count to 45.
    EXPECT_EQ(lines(GameLicenses::DEJAVU_LICENSE), 44);
    EXPECT_EQ(lines(GameLicenses::KAUSHAN_LICENSE), 95);
}

// Builds its own scenes because the fixture's build marks the how-to as already seen.
TEST_F(InfoPanelsTest, TheFirstRunOpensTheHowtoOnceAndRemembersIt) {
    tree = std::make_unique<SceneTree>();
    host = tree->set_root(std::make_unique<KeysHost>());
    // Both runs use the same file, so the second run can know about the first through nothing but
    // what was saved there.
    const std::string path = dir.file("first.cfg");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first run" : "second run");
        tree = std::make_unique<SceneTree>();
        host = tree->set_root(std::make_unique<KeysHost>());
        store = host->make_child<VantrelSettings>(path);
        // Loaded before setup, so that the flag saved by the first run is in place when the flow
        // decides about the how-to.
        store->load_settings();
        flow = host->make_child<MatchFlow>();
        flow->setup(host, host, nullptr, nullptr, false, store);
        // Setup leaves the panel closed; the first processed frame is what opens it.
        EXPECT_FALSE(flow->info_panels()._howto_panel->is_visible()) << "not during set-up";
        tree->process_frame(1.0 / 60.0);
        EXPECT_EQ(flow->info_panels()._howto_panel->is_visible(), run == 0);
        // The default is false, so true proves that the flag is really present: set during the
        // first run's frame, loaded from the file in the second.
        EXPECT_EQ(store->get_value("howto_seen", false), Value(true));
    }
}

TEST_F(InfoPanelsTest, TheBugLinkAsksTheHostForTheMail) {
    flow->main_menu()._bug_link->pressed.emit();
    EXPECT_EQ(host->mails, 1);
}

}  // namespace

namespace {

// The first run's how-to may still be open under a match started by other means (the command line):
// the way back to the main menu closes every information panel.
TEST_F(InfoPanelsTest, ReturningToTheMainMenuClosesAnOpenInformationPanel) {
    // The scene is rebuilt for every panel, so one left open in an earlier round cannot affect the
    // next.
    for (const char* panel : {"how-to", "stats", "credits", "licences"}) {
        SCOPED_TRACE(panel);
        build(false);
        const std::string which = panel;
        if (which == "how-to") flow->info_panels()._show_howto();
        if (which == "stats") flow->info_panels()._show_stats();
        // The licences are reached through the credits, and Esc would step back there. The return
        // to the menu must close both instead of uncovering the credits.
        if (which == "credits" || which == "licences") flow->info_panels()._show_credits();
        if (which == "licences") flow->info_panels()._show_licenses();
        flow->main_menu()._menu_root->hide();  // a match runs
        flow->_return_to_main_menu();
        // The licences panel is null in the rounds that do not open it, because it is built on
        // first opening; hence the check before each use.
        for (Control* p : {flow->info_panels()._howto_panel, flow->info_panels()._stats_panel, flow->info_panels()._credits_panel, flow->info_panels()._licenses_panel})
            if (p) {
                EXPECT_FALSE(p->is_visible()) << p->name();
            }
        // The opened panel had hidden the menu's buttons, so closing it is not enough: they have
        // to be shown again.
        EXPECT_TRUE(flow->main_menu()._menu_buttons->is_visible());
        EXPECT_TRUE(flow->main_menu()._main_page->is_visible());
    }
}

}  // namespace
