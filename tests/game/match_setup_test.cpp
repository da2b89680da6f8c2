// Main's match set-up in a headless game: the player's pick, the match options, the brush grips and the
// grip editor, the bug-report mail and the world's answers to setting changes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "game/fighter/fighter.h"
#include "game/menus/character_select.h"
#include "game/fighter/fighter_presentation.h"
#include "game/fighter/fighter_brush.h"
#include "game/fighter/fighter_weapon.h"
#include "game/fighter/fighter_melee.h"
#include "game/fighter/fighter_ai.h"
#include "game/menus/match_flow.h"
#include "game/shell/camera_rig.h"
#include "game/shell/character_roster.h"
#include "game/shell/settings_manager.h"
#include "game/shell/weapon_roster.h"
#include "main_test_world.h"
#include "platform/input/input_events.h"
#include "platform/os/files.h"
#include "platform/os/system.h"
#include "platform/render/material.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/button.h"
#include "support/temp_dir.h"

namespace {

using namespace vantrel;
using platform::Value;

// The three ink colours and their colour-blind look, as the roster's table gives them.
const glm::vec4 BLUE(0.255f, 0.412f, 0.882f, 1.0f);
// The pick tests expect this ink for index 2, and also for an index of 9, which resolves to 2.
const glm::vec4 ORANGE(1.0f, 0.373f, 0.122f, 1.0f);
const glm::vec4 BLUE_COLORBLIND(0.337f, 0.706f, 0.914f, 1.0f);

// Alpha is left out of the comparison. The tolerance of 0.002 is wider than the error of constants
// written to three decimals (at most 0.0005), so a colour computed at full precision still
// matches.
void expect_color(const glm::vec4& got, const glm::vec4& want) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 2e-3f) << "channel " << i;
}

// Compares the three angles in degrees and the slide in metres with one tolerance. 0.0001 is far
// below the editor's steps of 2 degrees and 0.01 m, so a missed or doubled key step cannot pass.
void expect_grip(const glm::vec4& got, const glm::vec4& want) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << "element " << i;
}

// Turns the editor's grip into the vector type the brush returns, so that expect_grip can compare
// either.
glm::vec4 as_vec(const GripAdjust& g) { return {g[0], g[1], g[2], g[3]}; }

// Starts a whole Main and gives the tests short ways to read a setting, press a key and open the
// grip editor. Checks run against the live fighters as well as the stored values, because a pick
// or an option has to reach both.
class MatchSetupTest : public main_test::MainWorld {
protected:
    // EXPECT is used because gtest's ASSERT macros need a function returning void; a null pointer
    // is therefore reported here but does not stop the test. A test that calls this again for a
    // new start must go on with the pointer returned last.
    Main* started() {
        Main* main = start();
        EXPECT_NE(main->player, nullptr);
        EXPECT_NE(main->enemy, nullptr);
        EXPECT_NE(main->settings, nullptr);
        return main;
    }
    // Reads the running Main's settings in memory. To show that a value reached the file, a test
    // has to start again or load the file with a second settings object.
    static Value stored(Main* main, const std::string& name) { return main->settings->get_value(name); }
    // A fresh key press as the window sends it (the key the layout produces).
    static void press(Main* main, int32_t keycode, bool repeat = false) {
        // The event goes straight to Main's handler for unhandled input, so no control gets a
        // chance to take it first. No release follows the press.
        platform::KeyEvent e;
        e.keycode = keycode;
        e.pressed = true;
        e.repeat = repeat;
        main->unhandled_input(e);
    }
    // F4: the grip editor opens in a debug build; in a release build the key does nothing at all
    // (checked here), and the editor's tests are skipped.
    static bool open_grip_editor(Main* main) {
        // Taken before the key goes out, since opening the editor switches the rival's control off
        // and the old state could not be read afterwards.
        const bool rival_had = main->enemy->input_enabled;
        press(main, platform::keycode::F4);
        // The debug build leaves here; the checks below are for the release build, where the
        // result is false and the calling test skips.
        if (platform::os::is_debug_build()) return main->grips()._grip_editor_active;
        EXPECT_FALSE(main->grips()._grip_editor_active) << "F4 opens nothing in a release build";
        EXPECT_EQ(main->enemy->input_enabled, rival_had) << "nor holds the rival";
        return false;
    }
};

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave the helper and the test would run on. Used in a loop, it ends the whole test and not
// just that round.
#define OPEN_GRIP_EDITOR_OR_SKIP(main) \
    if (!open_grip_editor(main)) GTEST_SKIP() << "the grip editor is in debug builds only"

// ---------------------------------------------------------------- the pick

TEST_F(MatchSetupTest, AColourOfMinusOneKeepsTheColourAndItsSetting) {
    // Index 2 is picked first so that the ink to be kept is a known one, and the later check
    // cannot pass by meeting a value left from the start.
    Main* main = started();
    main->select_player_character("kid", 2, "duel");
    expect_color(main->player->ink_color, ORANGE);
    ASSERT_EQ(stored(main, "ink_color_index"), Value(2));

    // The character changes while the colour is -1 and the mode is empty: the new id must be
    // played and stored, with ink and index left at ORANGE and 2.
    main->select_player_character("ryker", -1, "");
    expect_color(main->player->ink_color, ORANGE);
    EXPECT_EQ(stored(main, "ink_color_index"), Value(2));
    EXPECT_EQ(main->player->character_id, "ryker");
    EXPECT_EQ(stored(main, "character"), Value("ryker"));
}

// Each row gives the raw pick and what it must become. The row "nobody", 9, "splash" resolves to
// nova and index 2, and the setting holds those resolved values, not the input. Mode names are
// matched exactly: "WELLS" falls back to duel, while "wells" is taken.
TEST_F(MatchSetupTest, ThePickStoresWhatItResolvedTo) {
    struct Case {
        const char* id;
        int color;
        const char* mode;
        const char* character;  // as played and stored
        int index;              // stored "ink_color_index"
        glm::vec4 ink;
        GameMode game_mode;
        const char* mode_name;  // stored "game_mode"
    } cases[] = {
        {"kid", 0, "turf", "kid", 0, BLUE, GameMode::Turf, "turf"},
        {"nobody", 9, "splash", "nova", 2, ORANGE, GameMode::Splash, "splash"},
        {"ryker", 0, "arcade", "ryker", 0, BLUE, GameMode::Duel, "duel"},
        {"kid", 0, "WELLS", "kid", 0, BLUE, GameMode::Duel, "duel"},
        {"kid", 0, "wells", "kid", 0, BLUE, GameMode::Wells, "wells"},
        {"nova", 2, "training", "nova", 2, ORANGE, GameMode::Training, "training"},
    };
    Main* main = started();
    // The rows share one Main on purpose, so a pick must also undo the one before. "arcade" comes
    // after "splash" and has to clear the turf flag again.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " / " + c.mode);
        main->select_player_character(c.id, c.color, c.mode);
        EXPECT_EQ(main->player->character_id, c.character);
        EXPECT_EQ(stored(main, "character"), Value(c.character));
        EXPECT_EQ(stored(main, "ink_color_index"), Value(c.index));
        expect_color(main->player->ink_color, c.ink);
        EXPECT_EQ(main->game_mode, c.game_mode);
        EXPECT_EQ(stored(main, "game_mode"), Value(c.mode_name));
        // Both fighters are always in the same mode.
        for (Fighter* f : {main->player, main->enemy}) {
            // The turf flag stands for both paint modes: the "splash" row expects turf_mode true
            // and wells_mode false, on the player and on the rival.
            EXPECT_EQ(f->turf_mode, c.game_mode == GameMode::Turf || c.game_mode == GameMode::Splash);
            EXPECT_EQ(f->wells_mode, c.game_mode == GameMode::Wells);
        }
    }
}

// An empty mode means the same mode again, not nothing to do: scores, clock, flags and the rival's
// control must come out as after a fresh pick.
TEST_F(MatchSetupTest, AnEmptyModeKeepsTheModeAndStillSetsItUpAgain) {
    Main* main = started();
    main->select_player_character("kid", 0, "turf");
    // Everything the set-up should reset is first given a value it would not have after a reset;
    // otherwise the checks below would hold even if nothing ran.
    main->score_player = 2;
    main->score_enemy = 1;
    main->match_time = 40.0;
    main->enemy->set_input_enabled(false);
    // The flag is broken by hand while game_mode stays Turf, so it can be true again only if the
    // mode's set-up really runs a second time.
    main->player->turf_mode = false;

    main->select_player_character("kid", -1, "");
    EXPECT_EQ(main->game_mode, GameMode::Turf);
    EXPECT_EQ(stored(main, "game_mode"), Value("turf"));
    EXPECT_TRUE(main->player->turf_mode);       // the mode's set-up ran again
    EXPECT_TRUE(main->enemy->input_enabled);    // and gave the rival its control back
    EXPECT_EQ(main->score_player, 0);
    EXPECT_EQ(main->score_enemy, 0);
    EXPECT_EQ(main->match_time, 0.0);

    // Training keeps the rival as it is.
    main->select_player_character("kid", -1, "training");
    // The rival is switched off after training has been entered, so the next pick, with an empty
    // mode, is the one that must leave it alone. In turf above, the same call switched it on.
    main->enemy->set_input_enabled(false);
    main->select_player_character("kid", -1, "");
    EXPECT_FALSE(main->enemy->input_enabled);
}

TEST_F(MatchSetupTest, ThePickGivesTheRivalADistinctColourAndTheMangaLookFollowsTheFilter) {
    Main* main = started();
    // The filter is on before the pick, and both fighters must still have the manga look once the
    // pick has changed character and ink.
    main->settings->set_value("manga_filter", true);
    // The duelist's own green is close in hue to the player's GREEN: the rival gives way, to orange.
    main->enemy->set_ai_style(AiStyle::Duelist);
    // The style is set before this call because the pick settles the rival's colour, and it needs
    // the duelist's own green to find the clash with index 1.
    main->select_player_character("kid", 1, "duel");
    expect_color(main->enemy->ink_color, ORANGE);
    EXPECT_TRUE(main->player->presentation().manga_mode);
    EXPECT_TRUE(main->enemy->presentation().manga_mode);
}

TEST_F(MatchSetupTest, WithoutAPlayerThePickDoesNothing) {
    Main* main = started();
    Fighter* player = main->player;
    // Only Main's pointer is cleared; the fighter itself stays in the scene. Mode and character
    // must then still be those of the start, duel and nova, although kid and turf were asked for.
    main->player = nullptr;
    main->select_player_character("kid", 2, "turf");
    EXPECT_EQ(main->game_mode, GameMode::Duel);
    EXPECT_EQ(stored(main, "character"), Value("nova"));
    // Put back so that the world is taken down with the pointer it was built with.
    main->player = player;
}

// ---------------------------------------------------------------- match options

TEST_F(MatchSetupTest, OnlyAnExactNightIsNight) {
    // Abilities alternate from row to row, so each call has to change the flag the last one left.
    // The theme is compared as it stands: another case, an empty text or a trailing space all give
    // day.
    struct Case {
        const char* theme;
        bool abilities;
        const char* stored_theme;
    } cases[] = {
        {"night", true, "night"}, {"Night", false, "day"}, {"NIGHT", true, "day"},
        {"day", false, "day"},    {"", true, "day"},       {"night ", false, "day"},
    };
    Main* main = started();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("theme '") + c.theme + "'");
        main->set_match_options(c.theme, c.abilities);
        EXPECT_EQ(main->arena_theme, c.stored_theme);
        EXPECT_EQ(stored(main, "arena"), Value(c.stored_theme));
        EXPECT_EQ(stored(main, "abilities"), Value(c.abilities));
        EXPECT_EQ(main->abilities_enabled, c.abilities);
        EXPECT_EQ(main->player->abilities_enabled, c.abilities);
        EXPECT_EQ(main->enemy->abilities_enabled, c.abilities);
    }
}

// ---------------------------------------------------------------- grips

TEST_F(MatchSetupTest, StoredGripsAreCheckedBeforeTheFightersTakeThem) {
    // Player and rival read the same stored value by different rules. The player takes what can be
    // read and fills the rest with 0: {12, 7} becomes {12, 7, 0, 0}, and a text inside counts as
    // 0. The rival wants four numbers and otherwise keeps nova's own grip. A fifth number is
    // dropped for both.
    struct Case {
        const char* name;
        Value stored;
        glm::vec4 player;  // the player plays nova
        glm::vec4 rival;   // so does the rival
    } cases[] = {
        {"a full grip", Value::array({10, -20.5, 30, 0.25}), {10, -20.5, 30, 0.25}, {10, -20.5, 30, 0.25}},
        {"a text", Value("sideways"), {-80, -108, 0, 0}, {-80, -108, 0, 0}},
        {"a map", Value::object({{"pitch", 4}}), {-80, -108, 0, 0}, {-80, -108, 0, 0}},
        {"a number", Value(12), {-80, -108, 0, 0}, {-80, -108, 0, 0}},
        {"two numbers", Value::array({12, 7}), {12, 7, 0, 0}, {-80, -108, 0, 0}},
        {"five numbers", Value::array({1, 2, 3, 0.1, 9}), {1, 2, 3, 0.1f}, {1, 2, 3, 0.1f}},
        {"a text inside", Value::array({1, "x", 3, 0.1}), {1, 0, 3, 0.1f}, {-80, -108, 0, 0}},
    };
    Main* main = started();
    // Both fighters play nova, so the one key grip_nova feeds both and the two rules can be
    // compared on the same value.
    main->select_player_character("nova", -1, "");
    main->enemy->set_character("nova");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main->settings->set_value("grip_nova", c.stored);
        // Loading must replace the old grip even when the stored value is unusable: after the
        // first row's full grip, the row with a text expects nova's own grip and not {10, -20.5,
        // 30, 0.25} again.
        main->grips()._load_grip_settings();
        expect_grip(main->player->brush().grip_adjust(), c.player);
        expect_grip(main->enemy->brush().grip_adjust(), c.rival);
    }
}

TEST_F(MatchSetupTest, EachFighterTakesItsOwnCharactersGrip) {
    Main* main = started();
    // Stored before ryker is picked, so the pick itself has to fetch the grip of the new
    // character.
    main->settings->set_value("grip_ryker", Value::array({5, 6, 7, 0.2}));
    main->enemy->set_character("kid");
    main->select_player_character("ryker", -1, "");
    expect_grip(main->player->brush().grip_adjust(), {5, 6, 7, 0.2f});
    expect_grip(main->enemy->brush().grip_adjust(), {40, 0, 0, 0});  // kid's own grip, untouched
    // The editor's own numbers follow the player's character, not the rival's; closing the editor
    // would otherwise save the wrong grip.
    expect_grip(as_vec(main->grips()._grip_as_array()), {5, 6, 7, 0.2f});
}

// ---------------------------------------------------------------- the grip editor

TEST_F(MatchSetupTest, TheEditorKeysTurnWrapAndClamp) {
    // An angle key turns by 2 degrees and the result stays in -180 up to but not including 180:
    // 178 + 2 gives -180, 179 + 2 = 181 gives -179, and -178 - 2 stays at -180. The slide moves by
    // 0.01 m and stops at 0.4 and -0.4 instead of wrapping.
    struct Case {
        const char* name;
        GripAdjust before;
        int32_t key;
        GripAdjust after;
    } cases[] = {
        {"I raises the pitch", {10, 0, 0, 0}, platform::keycode::I, {12, 0, 0, 0}},
        {"I at 179 wraps", {179, 0, 0, 0}, platform::keycode::I, {-179, 0, 0, 0}},
        {"K at -179 wraps", {-179, 0, 0, 0}, platform::keycode::K, {179, 0, 0, 0}},
        {"K at -178 reaches -180", {-178, 0, 0, 0}, platform::keycode::K, {-180, 0, 0, 0}},
        {"I at 178 turns to -180", {178, 0, 0, 0}, platform::keycode::I, {-180, 0, 0, 0}},
        {"J raises the yaw", {0, 179, 0, 0}, platform::keycode::J, {0, -179, 0, 0}},
        {"L lowers the yaw", {0, -108, 0, 0}, platform::keycode::L, {0, -110, 0, 0}},
        {"U raises the roll", {0, 0, 0, 0}, platform::keycode::U, {0, 0, 2, 0}},
        {"O lowers the roll", {0, 0, -179, 0}, platform::keycode::O, {0, 0, 179, 0}},
        {"Y slides up", {0, 0, 0, 0.1f}, platform::keycode::Y, {0, 0, 0, 0.11f}},
        {"Y at 0.4 holds", {0, 0, 0, 0.4f}, platform::keycode::Y, {0, 0, 0, 0.4f}},
        {"H at -0.4 holds", {0, 0, 0, -0.4f}, platform::keycode::H, {0, 0, 0, -0.4f}},
        {"Backspace gives nova's own grip", {1, 2, 3, 0.3f}, platform::keycode::BACKSPACE, {-80, -108, 0, 0}},
    };
    Main* main = started();
    OPEN_GRIP_EDITOR_OR_SKIP(main);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written straight into the open editor, so each row starts from its own numbers and not
        // from the last row's result.
        main->grips()._grip_values = c.before;
        press(main, c.key, /*repeat=*/true);  // a key repeat counts like a press
        expect_grip(as_vec(main->grips()._grip_values), as_vec(c.after));
        // The same press must also reach the brush in the player's hand, without waiting for the
        // editor to close.
        expect_grip(main->player->brush().grip_adjust(), as_vec(c.after));
    }
    // Keys that are not the editor's go on to the other hotkeys.
    const glm::vec4 before = main->player->brush().grip_adjust();
    // The key handler is asked directly, because sending these keys through press() would set off
    // the hotkeys they belong to. False means that the key was not used.
    for (int32_t key : {platform::keycode::P, platform::keycode::W, platform::keycode::F2})
        EXPECT_FALSE(main->grips()._grip_editor_key(key));
    expect_grip(main->player->brush().grip_adjust(), before);
}

TEST_F(MatchSetupTest, TheEditorShowsItsNumbersAndHoldsTheRival) {
    Main* main = started();
    // The rival gets the player's character, the case in which an edit could most easily leak into
    // its hand; its grip is read before the editor opens.
    main->enemy->set_character("nova");
    const glm::vec4 rival_before = main->enemy->brush().grip_adjust();
    OPEN_GRIP_EDITOR_OR_SKIP(main);
    EXPECT_FALSE(main->enemy->input_enabled);
    ASSERT_NE(main->grips()._grip_label, nullptr);
    EXPECT_TRUE(main->grips()._grip_label->is_visible());

    // The two presses turn 0.04 into 0.05 m and -108 into -106 degrees. The untouched pitch and
    // roll must be shown as well.
    main->grips()._grip_values = {-80, -108, 0, 0.04f};
    press(main, platform::keycode::Y);
    press(main, platform::keycode::J);
    // The whole text is compared, with its layout: angles in whole degrees, the slide with two
    // decimals, and a plus sign even for zero. The bytes C2 B0 are the degree sign in UTF-8.
    EXPECT_EQ(main->grips()._grip_label->text(),
              "GRIFF-EDITOR  NOVA  (F4 = fertig, wird gespeichert)\n"
              "I / K   Neigung:   -80\xC2\xB0\n"
              "J / L   Schwenk:   -106\xC2\xB0\n"
              "U / O   Drehung um den Stiel:   +0\xC2\xB0\n"
              "Y / H   Griff am Stiel:   +0.05 m\n"
              "Backspace = Standard");
    // Only the player's brush moves while the editor is open.
    expect_grip(main->enemy->brush().grip_adjust(), rival_before);
}

TEST_F(MatchSetupTest, ClosingTheEditorSavesTheGripAndARivalOfTheSameCharacterTakesIt) {
    Main* main = started();
    main->select_player_character("kid", -1, "");
    main->enemy->set_character("kid");
    OPEN_GRIP_EDITOR_OR_SKIP(main);
    main->grips()._grip_values = {40, 0, 0, 0};
    for (int i = 0; i < 3; ++i) press(main, platform::keycode::I);
    press(main, platform::keycode::Y);
    press(main, platform::keycode::F4);

    EXPECT_FALSE(main->grips()._grip_editor_active);
    EXPECT_FALSE(main->grips()._grip_label->is_visible());
    // Closing with F4 undoes everything opening did: the label is hidden and the rival has its
    // control again.
    EXPECT_TRUE(main->enemy->input_enabled);
    const Value saved = stored(main, "grip_kid");
    ASSERT_TRUE(saved.is_array());
    ASSERT_EQ(saved.size(), 4u);
    const double want[4] = {46, 0, 0, 0.01};
    // The fallback of -999 makes an element that is not a number fail. A fallback of 0 would pass
    // for the two elements that should be 0.
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(platform::value::to_double(saved[i], -999), want[i], 1e-9);
    expect_grip(main->enemy->brush().grip_adjust(), {46, 0, 0, 0.01f});
    // The grip is on disk, not only in memory: a new start reads it back.
    main = started();
    EXPECT_EQ(stored(main, "grip_kid"), saved);
    // The new start plays kid because the pick stored that id too; without it the saved grip would
    // belong to a character nobody holds.
    EXPECT_EQ(main->player->character_id, "kid");
    expect_grip(main->player->brush().grip_adjust(), {46, 0, 0, 0.01f});
}

TEST_F(MatchSetupTest, ClosingTheEditorGivesTheRivalBackTheControlItHad) {
    for (bool had : {true, false}) {
        SCOPED_TRACE(had ? "a rival in play" : "a rival held (menu, countdown)");
        Main* main = started();
        // The rival's state is set before the editor opens, since that is the moment the editor
        // has to remember it. With false, closing must not switch on a rival that a menu or
        // countdown is holding.
        main->enemy->set_input_enabled(had);
        OPEN_GRIP_EDITOR_OR_SKIP(main);
        EXPECT_FALSE(main->enemy->input_enabled);
        press(main, platform::keycode::F4);
        EXPECT_EQ(main->enemy->input_enabled, had);
    }
}

// ---------------------------------------------------------------- the bug-report mail

TEST(SupportMailTest, SubjectBodyAndLink) {
    // Replaces the system's name while this variable lives, so the expected text is the same on
    // any host.
    platform::os::ScopedPlatformOverride pretend({"TestOS", false, false});
    // The version is not replaced, so the expected texts are built from the running one, and the
    // link needs it percent-encoded.
    const std::string version = platform::os::version_string();
    EXPECT_EQ(Main::support_mail_subject(), "VANTREL " + version + " - Bug report");
    EXPECT_EQ(Main::support_mail_body(), "Platform: TestOS\nWhat happened:\n\nHow to reproduce:\n");
    // The line breaks and colons of the body must be encoded (%0A and %3A). The one bare &
    // separates subject and body; an unencoded one inside either would cut the text short.
    EXPECT_EQ(Main::support_mail_url(),
              "mailto:support@vantrel.game?subject=VANTREL%20" + platform::os::percent_encode(version) +
                  "%20-%20Bug%20report&body=Platform%3A%20TestOS%0AWhat%20happened%3A%0A%0AHow%20to%20reproduce%3A%0A");
}

TEST(SupportMailTest, TheLinkGoesToTheSystemsOpenerAsOneArgument) {
    test_support::TempDir dir("vantrel-mail");
    ASSERT_FALSE(dir.path().empty());
    const std::string record = dir.file("args");
    {
        std::ofstream script(dir.file("xdg-open"));
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << record << ".part\"\nmv \"" << record
               << ".part\" \"" << record << "\"\n";
    }
    // Without the execute bit the search through PATH would pass over the script.
    ASSERT_EQ(chmod(dir.file("xdg-open").c_str(), 0755), 0);
    const char* old = std::getenv("PATH");
    // Copied into a string, because the pointer from getenv may no longer be valid after setenv.
    const std::string old_path = old ? old : "/usr/bin:/bin";
    // The test's folder goes first so that its xdg-open wins; the old path stays behind it because
    // the script itself needs mv.
    setenv("PATH", (dir.path() + ":" + old_path).c_str(), 1);

    platform::SceneTree tree;
    Main* main = tree.set_root(std::make_unique<Main>(dir.file("settings.cfg")));
    main->open_support_mail();
    // The script may still be running when the call returns, so the test polls for its record, for
    // 10 seconds at most. The steady clock keeps that limit even if the system time is changed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!platform::os::file_exists(record) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    setenv("PATH", old_path.c_str(), 1);
    // The leading 1 is the argument count: the link arrived whole, although it holds an & that a
    // shell would have cut it at.
    EXPECT_EQ(test_support::read_all(record), "1\n" + Main::support_mail_url() + "\n");
}

// ---------------------------------------------------------------- settings reactions

TEST_F(MatchSetupTest, TheWorldAnswersItsSixSettings) {
    // Where the wanted value could already be in force, before puts the world into the opposite
    // state: the far camera is switched on by hand before camera_far is set to false. Otherwise
    // the check would pass with no reaction at all.
    struct Case {
        const char* setting;
        Value value;
        std::function<void(Main*)> before;  // may be empty
        std::function<void(Main*)> check;
    } cases[] = {
        // In a paint mode the ink budget of the quality in force is doubled: 2 x 640 at high quality.
        {"graphics_quality", Value(2), [](Main* m) { m->game_mode = GameMode::Turf; },
         [](Main* m) { EXPECT_EQ(m->max_ink_marks(), 1280); }},
        {"ai_difficulty", Value(2), nullptr, [](Main* m) { EXPECT_NEAR(m->enemy->ai().tempo, 1.6f, 1e-6f); }},
        {"manga_filter", Value(true), nullptr,
         [](Main* m) {
             EXPECT_TRUE(m->player->presentation().manga_mode);
             EXPECT_TRUE(m->enemy->presentation().manga_mode);
         }},
        {"manga_filter", Value(false), [](Main* m) { m->manga_filter()._apply_manga_mode_to_fighters(true); },
         [](Main* m) {
             EXPECT_FALSE(m->player->presentation().manga_mode);
             EXPECT_FALSE(m->enemy->presentation().manga_mode);
         }},
        {"camera_far", Value(true), nullptr, [](Main* m) { EXPECT_TRUE(m->camera_rig->is_far_camera()); }},
        {"camera_far", Value(false), [](Main* m) { m->camera_rig->set_far_camera(true); },
         [](Main* m) {
             EXPECT_FALSE(m->camera_rig->is_far_camera());
             // No frame runs between the setting and this check, so the distance must jump to the
             // close value and not glide there.
             EXPECT_FLOAT_EQ(m->camera_rig->distance, VantrelCameraRig::CLOSE_DISTANCE);
         }},
        // The player's BLUE is shown in the colour-blind palette at once.
        {"colorblind_inks", Value(true), nullptr, [](Main* m) { expect_color(m->player->ink_color, BLUE_COLORBLIND); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " = " + platform::value::dump(c.value));
        // A new start per row, so no reaction can lean on a state that an earlier row left.
        Main* main = started();
        ASSERT_NE(main->camera_rig, nullptr);
        // Rows with nullptr hold an empty function, and calling that would throw
        // std::bad_function_call.
        if (c.before) c.before(main);
        main->settings->set_value(c.setting, c.value);
        c.check(main);
    }
}

TEST_F(MatchSetupTest, SwitchingThePaletteOffAgainAgainstTheAiRestoresThePickedColour) {
    Main* main = started();
    main->select_player_character("nova", 2, "duel");
    main->settings->set_value("colorblind_inks", true);
    // This is the colour-blind form of index 2. The picked index must outlast the switch, since
    // the way back to ORANGE depends on it.
    expect_color(main->player->ink_color, {0.835f, 0.369f, 0.0f, 1.0f});
    main->settings->set_value("colorblind_inks", false);
    expect_color(main->player->ink_color, ORANGE);
    // The rival never shares the player's hue.
    EXPECT_GE(CharacterRoster::hue_distance(main->player->ink_color, main->enemy->ink_color), 0.17f);
}

}  // namespace

// ---------------------------------------------------------------- the weapon in the hand

namespace {

// Gives the first blade material, or null if there is none or it is of another kind. The weapon
// keeps ownership, so fetch it again after a weapon or character change.
platform::ShaderMaterial* blade_material(Fighter& f) {
    if (f.weapon().weapon_materials().empty()) return nullptr;
    return dynamic_cast<platform::ShaderMaterial*>(f.weapon().weapon_materials().front().get());
}

// False covers three cases: no hand, no brush body in it, or a hidden one. A test that needs to
// tell them apart must check brush_root() itself.
bool brush_shown(Fighter& f) {
    platform::Node3D* pivot = f.brush().brush_root();
    auto* body = pivot ? pivot->find_child_as<platform::Node3D>("ProceduralBrush") : nullptr;
    return body && body->is_visible();
}

}  // namespace

// A weapon picked in the fighter select is the one the player holds and fights with: its blade in the
// hand in place of the brush, the tip marker at the blade's tip, its stats and its swing sound; the
// neon switch and an ink change show on it at once, and picking the brush again brings the brush back.
TEST_F(MatchSetupTest, TheWeaponPickedInTheSelectIsHeldAndFoughtWith) {
    Main* main = started();
    Fighter& p = *main->player;
    ASSERT_NE(p.brush().brush_root(), nullptr) << "the player's body has a hand";
    // The tip is the part of the blade beyond the grip: for the katana 1.5 x (1 - 0.17) = 1.245 m,
    // for the demon 1.7 x 0.85 = 1.445 m and for the scythe 2.0 x 0.78 = 1.56 m.
    struct Pick {
        int steps;  // presses of the weapon row's next arrow from the brush
        const char* id;
        float tip;    // m, grip to tip: the row's length x (1 - grip)
        float speed;  // the row's attack speed
        float pitch;  // the swing sound's pitch
    } picks[] = {{1, "katana", 1.5f * (1 - 0.17f), 1.18f, 1.14f},
                 {2, "demon", 1.7f * (1 - 0.15f), 0.92f, 0.9f},
                 {3, "scythe", 2.0f * (1 - 0.22f), 0.84f, 0.8f}};
    std::vector<float> pitches;
    // Keeps the pitch of the first combo hit's sounds and ignores other events. The list is
    // captured by reference and fills during the whole test, so it has to be emptied before the
    // attack that counts.
    p.network_visual_event.connect(main, [&](const Value& ev) {
        const std::string path = platform::value::get_string(ev, "path");
        if (path.find("combo_1") != std::string::npos)
            pitches.push_back(static_cast<float>(platform::value::to_double(ev["pitch"], 0.0)));
    });
    for (const Pick& pick : picks) {
        SCOPED_TRACE(pick.id);
        main->match_flow->character_select()._show_character_select();
        frames(2);
        // The row shows the saved weapon: step round to the brush first.
        for (int i = 0; i < 4 && platform::value::to_string(stored(main, "weapon")) != "brush"; ++i)
            main->match_flow->character_select()._select_weapon_next->press();
        // The steps are counted from the brush, so the loop above has to have reached it: two
        // presses from there give the demon, but from the katana they would give the scythe.
        for (int i = 0; i < pick.steps; ++i) main->match_flow->character_select()._select_weapon_next->press();
        main->match_flow->character_select()._select_fight_button->press();
        frames(4);
        ASSERT_EQ(p.weapon_id, pick.id);
        EXPECT_FLOAT_EQ(p.weapon_stat(&WeaponEntry::speed), pick.speed);
        platform::Node3D* blade = p.weapon().weapon_root();
        ASSERT_NE(blade, nullptr);
        EXPECT_EQ(blade->name(), std::string("Weapon_") + pick.id);
        EXPECT_EQ(blade->parent(), p.brush().brush_root()) << "hung in the hand";
        EXPECT_TRUE(blade->is_visible());
        EXPECT_GT(blade->child_count(), 0) << "the model's meshes";
        EXPECT_FALSE(brush_shown(p));
        ASSERT_NE(p.brush().tip(), nullptr);
        EXPECT_NEAR(p.brush().tip()->position().x, pick.tip, 1e-4f);
        // Neon and ink, at once.
        platform::ShaderMaterial* m = blade_material(p);
        // Neon and ink are read through this one pointer, so both changes must alter the material
        // the blade already has and not wait for a new blade.
        ASSERT_NE(m, nullptr);
        // 1 is the ink look and 0 the neon look. The fallback of -1 matches neither, so a missing
        // parameter fails.
        EXPECT_FLOAT_EQ(m->shader_parameter_float("ink_look", -1.0f), 1.0f);
        main->settings->set_value("neon_weapons", true);
        EXPECT_FLOAT_EQ(m->shader_parameter_float("ink_look", -1.0f), 0.0f);
        main->settings->set_value("neon_weapons", false);
        EXPECT_FLOAT_EQ(m->shader_parameter_float("ink_look", -1.0f), 1.0f);
        p.set_ink_color(ORANGE);
        // Null if the parameter is missing or holds something other than a four-part vector, which
        // the next line catches before it is read.
        const auto* c = std::get_if<glm::vec4>(m->shader_parameter("ink_color"));
        ASSERT_NE(c, nullptr);
        expect_color(*c, p.ink_color);
        // The first combo hit's swing sound takes the weapon's pitch.
        run(1.5);
        // The run before lets the fight settle; clearing after it makes front() the sound of the
        // attack below and not of an earlier one.
        pitches.clear();
        p.melee().do_attack();
        main->_present_events();  // what the end of the frame does: the recorded sound plays
        ASSERT_FALSE(pitches.empty());
        EXPECT_NEAR(pitches.front(), pick.pitch, 1e-5f);
        // Lets the attack run out before the next round opens the select again.
        run(1.5);
    }
    // The brush again: the blade goes, the brush and its tip come back.
    main->match_flow->character_select()._show_character_select();
    frames(2);
    for (int i = 0; i < 4 && platform::value::to_string(stored(main, "weapon")) != "brush"; ++i)
        main->match_flow->character_select()._select_weapon_next->press();
    main->match_flow->character_select()._select_fight_button->press();
    frames(4);
    EXPECT_EQ(p.weapon_id, "brush");
    EXPECT_EQ(p.weapon().weapon_root(), nullptr);
    EXPECT_TRUE(brush_shown(p));
    // The brush's tip is scaled with the fighter's body, unlike the blades, whose expected tip is
    // a plain length in metres.
    EXPECT_NEAR(p.brush().tip()->position().x, FighterBrush::PBRUSH_TIP_X * p.presentation()._brush_scale(), 1e-4f);
}

// The same ids change nothing; a gun left out keeps the gun; unknown ids take the first rows; a
// character change builds the blade again in the new hand.
TEST_F(MatchSetupTest, SetWeaponKeepsWhatItMayAndRebuildsForANewBody) {
    Main* main = started();
    Fighter& p = *main->player;
    p.weapon().set_weapon("demon", "pistol");
    platform::Node3D* blade = p.weapon().weapon_root();
    ASSERT_NE(blade, nullptr);
    p.weapon().set_weapon("demon", "pistol");
    // The same node pointer shows that the blade was left alone; a rebuilt one would be another
    // node.
    EXPECT_EQ(p.weapon().weapon_root(), blade) << "nothing rebuilt";
    p.weapon().set_weapon("katana");
    EXPECT_EQ(p.gun_id, "pistol");
    EXPECT_EQ(p.weapon_id, "katana");
    EXPECT_EQ(p.weapon().weapon_root()->name(), "Weapon_katana");
    p.weapon().set_weapon("trident", "bazooka");
    EXPECT_EQ(p.weapon_id, "brush");
    EXPECT_EQ(p.gun_id, "blaster");
    EXPECT_EQ(p.weapon().weapon_root(), nullptr);
    p.weapon().set_weapon("scythe");
    // Picks whichever of the two is not being played, so the character really changes and the body
    // is built anew.
    p.set_character(p.character_id == "kid" ? "ryker" : "kid");
    // The root is fetched again because the old blade belonged to the old hand. The weapon id has
    // to survive the change for the new one to be a scythe, with its tip at 1.56 m.
    ASSERT_NE(p.weapon().weapon_root(), nullptr);
    EXPECT_EQ(p.weapon().weapon_root()->parent(), p.brush().brush_root());
    EXPECT_FALSE(brush_shown(p));
    EXPECT_NEAR(p.brush().tip()->position().x, 2.0f * (1 - 0.22f), 1e-4f);
}

// The AI rival's weapon roll reaches its hand.
TEST_F(MatchSetupTest, TheRivalsRolledWeaponIsHeld) {
    Main* main = started();
    Fighter& e = *main->enemy;
    // The weapon is rolled for each new match, so one round could miss the brush or a blade; a
    // dozen make it likely that both come up.
    for (int i = 0; i < 12; ++i) {
        main->prepare_new_match(true);
        frames(1);
        // Looking the id up gives the same id back only if the roster has a row for it, so this
        // catches a roll outside the table.
        EXPECT_EQ(e.weapon_id, WeaponRoster::get_entry(e.weapon_id).id);
        if (e.brush().brush_root()) {
            // Checked in both directions: a blade for any weapon but the brush, and none for the
            // brush. A body without a hand has nothing to hang it on and is passed over.
            EXPECT_EQ(e.weapon().weapon_root() != nullptr, e.weapon_id != "brush") << e.weapon_id;
        }
    }
}

// ---------------------------------------------------------------- the settings file, as the game uses it

// A saved binding no key can honour (a key code of 1e300) gives the action its default, and the file is
// corrected to what the game uses instead of keeping the binding for ever.
TEST_F(MatchSetupTest, ABindingThatCannotBeHonouredFallsBackAndTheFileIsCorrected) {
    {
        // Written before the first start, as the bad binding has to be met on loading. The block
        // closes the stream, so the text is in the file by then.
        std::ofstream out(dir / "settings.cfg");
        out << "[settings]\nkeybinds={\"jump\":[\"key\",1e300]}\n";
    }
    Main* main = started();
    EXPECT_EQ(main->get_binding_text(vantrel::Action::Jump), "SPACE");
    EXPECT_FALSE(stored(main, "keybinds").contains("jump"));
    // A second settings object reads the file afresh. The check above covers the running game's
    // memory; this one shows that the correction was also written.
    VantrelSettings again((dir / "settings.cfg").string());
    again.load_settings();
    EXPECT_FALSE(again.values["keybinds"].contains("jump")) << again.values["keybinds"].dump();
}

// A save that fails says so on screen once (the log has every one), over menus and pauses, for a while.
TEST_F(MatchSetupTest, AFailedSaveIsShownOnScreenOnce) {
    { std::ofstream(dir / "plain_file") << "x"; }
    tree = std::make_unique<platform::SceneTree>();
    // The world is built by hand here because Main needs this unusable path for its settings.
    Main* main = tree->set_root(std::make_unique<Main>((dir / "plain_file" / "settings.cfg").string()));
    frames(2);
    auto notices = [&] {
        int n = 0;
        // Counts by the start of the name, so a second notice with a suffix would show up too. One
        // already queued for deletion no longer counts.
        for (const auto& c : main->children()) n += c->name().starts_with("SettingsNotice") && !c->is_queued_for_deletion() ? 1 : 0;
        return n;
    };
    main->settings->set_value("arena", "night");
    ASSERT_NE(main->settings_notice(), nullptr);
    // rfind with position 0 looks at the very start and nowhere else, so 0 means that the text
    // begins with these words.
    EXPECT_EQ(main->settings_notice()->text().rfind("SETTINGS NOT SAVED", 0), 0u);
    // Another change brings another failed save while the first notice is still up; it must not
    // add a second one.
    main->settings->set_value("arena", "day");
    EXPECT_EQ(notices(), 1);
    // Paused before the time runs, so the notice has to count down and go even while the game
    // stands still.
    tree->set_paused(true);
    run(6.0);
    EXPECT_EQ(main->settings_notice(), nullptr) << "gone after a few seconds, paused or not";
    tree->set_paused(false);
    // By now the notice is gone, so this shows that the message is given once for the run, and not
    // once for as long as it is visible.
    main->settings->set_value("arena", "night");
    frames(1);
    EXPECT_EQ(notices(), 0) << "said once";
}
