// The gameplay HUD, the statistics and the fighters' status billboards: the score band's numbers in
// every mode, the crosshair's visibility, the cannon reticle drawn from given aiming values, the
// results record as a table of match sequences, and the billboard's bar and pips.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_locomotion.h"
#include "game/fighter/fighter_melee.h"
#include "game/fighter/fighter_status.h"
#include "game/hud/cannon_reticle.h"
#include "game/hud/game_hud.h"
#include "game/hud/hud_host.h"
#include "game/main/main.h"
#include "game/menus/match_flow.h"
#include "game/menus/match_over.h"
#include "game/rules/match_results.h"
#include "game/rules/match_state.h"
#include "game/rules/round_flow.h"
#include "game/rules/rules_host.h"
#include "game/shell/settings_manager.h"
#include "platform/core/scene_tree.h"
#include "platform/render/camera3d.h"
#include "platform/render/material.h"
#include "platform/render/render_world.h"
#include "platform/render/visual_instance.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/canvas_layer.h"

namespace {

using namespace vantrel;
using platform::Value;
namespace fs = std::filesystem;

// ---------------------------------------------------------------- the score band

struct TestHudHost : HudHost {
    // While this is false, _wells_health returns false before it writes a or b, which is how the
    // tests play a Wells match whose wells do not exist yet.
    bool wells = false;
    // 320 is full health in these tests, so 160 reads as 50 percent. A health of 1 is 0.3125
    // percent, which rounding up shows as 1 where rounding to nearest would show 0.
    float well_player = 320.0f, well_enemy = 320.0f;
    glm::vec2 shares{0.0f};
    bool pad_open = false;
    HintDevice device = HintDevice::Keyboard;
    std::string layout = "tap";
    bool _wells_health(float& a, float& b) const override {
        if (!wells) return false;
        a = well_player;
        b = well_enemy;
        return true;
    }
    glm::vec2 turf_percent() const override { return shares; }
    bool is_drawing_pad_open() const override { return pad_open; }
    HintDevice _hint_device(int) const override { return device; }
    std::string touch_layout() const override { return layout; }
    // Just the two attack actions have a name here. A hint that asked for some other action would
    // contain "?" and fail the exact text comparison.
    std::string get_binding_text(Action action) const override {
        return action == Action::Attack ? "LMB" : action == Action::HeavyAttack ? "RMB" : "?";
    }
    // Like the key names, this answers for the left and top buttons alone, so a hint built from a
    // wrong position shows "?" instead of X or Y.
    std::string _pad_button_label(int, PadPosition position) const override {
        return position == PadPosition::Left ? "X" : position == PadPosition::Top ? "Y" : "?";
    }
};

// Builds the score band and the crosshair on a bare tree with a scripted host and a plain
// MatchState, without Main. A test changes host or state, calls a GameHud method and reads the
// labels and nodes back.
class HudTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* root = tree.set_root(std::make_unique<platform::Node>("Root"));
        layer = root->make_child<platform::CanvasLayer>("UI", 1);
        // setup comes before the two builders: they take no arguments, so the layer, host and
        // state have to be known to the HUD by then.
        hud.setup(&host, &state, layer, nullptr, nullptr);
        hud._build_score_hud();
        hud._build_crosshair();
        tree.advance_frame(1.0 / 60.0);
    }
    int own_size(const platform::Label& l) const { return l.get_theme_font_size("font_size"); }
    // Members are destroyed in reverse order of declaration, so hud goes first, then state and
    // host, and the tree with its nodes last. Keep the tree above the objects that point into it.
    platform::SceneTree tree;
    platform::CanvasLayer* layer = nullptr;
    TestHudHost host;
    MatchState state;
    GameHud hud;
};

// One HUD goes through all the rows, so a text or font size left over from the row before would
// show up as a failure. Shares of 49.5 and 50.5 must read 50 and 51; rounding halves to the even
// number would give 50 and 50.
TEST_F(HudTest, TheNumbersShowPointsWellsHealthRoundedUpAndSharesRoundedHalfAway) {
    ASSERT_NE(hud.score_player_label, nullptr);
    EXPECT_EQ(hud.score_player_label->text(), "0");
    EXPECT_EQ(hud.timer_label->text(), "0:00");
    EXPECT_EQ(own_size(*hud.score_player_label), 40);
    EXPECT_EQ(hud._score_hud_root->size(), glm::vec2(472.0f, 92.0f));

    struct Case {
        const char* name;
        GameMode mode;
        bool wells_exist;
        // The same pair is written to the well healths and to the shares; the mode decides which
        // of them the band reads, and a duel reads neither.
        float a, b;  // well health or shares
        const char* shown_a;
        const char* shown_b;
        int size;
    };
    const Case cases[] = {
        {"duel points", GameMode::Duel, false, 0, 0, "2", "1", 40},
        {"a well at 1 of 320 and a full one", GameMode::Wells, true, 1.0f, 320.0f, "1", "100", 28},
        {"a well at half", GameMode::Wells, true, 160.0f, 0.0f, "50", "0", 28},
        {"wells before both wells exist show points", GameMode::Wells, false, 1.0f, 1.0f, "2", "1", 40},
        {"shares 49.5 and 50.5", GameMode::Turf, false, 49.5f, 50.5f, "50", "51", 28},
        {"splash shares", GameMode::Splash, false, 12.4f, 0.0f, "12", "0", 28},
        {"back to duel: size 40 again", GameMode::Duel, false, 0, 0, "2", "1", 40},
    };
    // The points stay at 2 and 1 for all rows. The row without wells has healths of 1 and 1, so a
    // shown "2" and "1" can come from the points but not from the healths.
    state.score_player = 2;
    state.score_enemy = 1;
    for (const Case& c : cases) {
        state.game_mode = c.mode;
        host.wells = c.wells_exist;
        host.well_player = c.a;
        host.well_enemy = c.b;
        host.shares = {c.a, c.b};
        hud._refresh_score_hud();
        EXPECT_EQ(hud.score_player_label->text(), c.shown_a) << c.name;
        EXPECT_EQ(hud.score_enemy_label->text(), c.shown_b) << c.name;
        EXPECT_EQ(own_size(*hud.score_player_label), c.size) << c.name;
        EXPECT_EQ(own_size(*hud.score_enemy_label), c.size) << c.name;
    }
    // A duel's size is the label's own: no override is left behind.
    EXPECT_FALSE(hud.score_player_label->has_theme_font_size_override("font_size"));
}

// The crosshair needs four things at once: a started match, no local versus, a closed pad and a
// request to show it. Each hidden row differs from the "in a match" row in exactly one of them, so
// a failing row names the condition that was lost.
TEST_F(HudTest, TheCrosshairShowsOnlyDuringASoloMatchWithThePadClosed) {
    struct Case {
        const char* name;
        bool started, versus, pad_open, asked, shown;
    };
    const Case cases[] = {
        {"between matches", false, false, false, true, false},
        {"in a match", true, false, false, true, true},
        {"asked to hide", true, false, false, false, false},
        {"the drawing pad open", true, false, true, true, false},
        {"local versus", true, true, false, true, false},
    };
    for (const Case& c : cases) {
        state.match_started = c.started;
        state.local_versus = c.versus;
        host.pad_open = c.pad_open;
        // The match state and the pad are set before this call, because the request is weighed
        // against them when it is made.
        hud.set_crosshair_visible(c.asked);
        EXPECT_EQ(hud.crosshair_root->is_visible(), c.shown) << c.name;
    }
    EXPECT_EQ(hud.crosshair_root->size(), glm::vec2(36.0f, 36.0f));
    EXPECT_EQ(hud.crosshair_root->child_count(), 5u);  // four arms and the dot
}

// The device picks the source of the names: key bindings for the keyboard, pad positions for the
// controller, and fixed words for touch, where the layout turns "TAP RIGHT" into "ATTACK". The
// cannon flag changes FIRE to SHOOT in the first hint and is not passed to the special hint.
TEST_F(HudTest, TheHintsNameTheDevicesButtons) {
    struct Case {
        HintDevice device;
        const char* layout;
        bool cannon;
        const char* cannon_hint;
        const char* special_hint;
    };
    const Case cases[] = {
        {HintDevice::Keyboard, "tap", true, "LMB: FIRE!   HOLD RMB: ZOOM", "RMB: INK DRAGON!"},
        {HintDevice::Keyboard, "tap", false, "LMB: SHOOT!   HOLD RMB: ZOOM", "RMB: INK DRAGON!"},
        {HintDevice::Controller, "tap", true, "X: FIRE!   HOLD Y: ZOOM", "Y: INK DRAGON!"},
        {HintDevice::Touch, "tap", true, "TAP RIGHT: FIRE!   HOLD SPLASH: ZOOM", "SPLASH: INK DRAGON!"},
        {HintDevice::Touch, "buttons", false, "ATTACK: SHOOT!   HOLD SPLASH: ZOOM", "SPLASH: INK DRAGON!"},
    };
    for (const Case& c : cases) {
        host.device = c.device;
        host.layout = c.layout;
        EXPECT_EQ(hud._cannon_hint_text(0, c.cannon), c.cannon_hint);
        EXPECT_EQ(hud._special_hint_text(0), c.special_hint);
    }
}

// ---------------------------------------------------------------- the reticle

class ReticleTest : public ::testing::Test {
protected:
    // The reticle is made alone on a canvas layer, with no cannon and no HUD. Tests hand it an
    // AimReadout through show_for and then inspect its draw commands or its eased values.
    void SetUp() override {
        auto* root = tree.set_root(std::make_unique<platform::Node>("Root"));
        auto* layer = root->make_child<platform::CanvasLayer>("UI", 1);
        reticle = layer->make_child<CannonReticle>("CannonReticle1");
    }
    // Collects the draw commands of one kind in the order they were drawn, which the pip test
    // relies on for left and right. The pointers lead into the reticle's own command list, so use
    // them before it is drawn again.
    template <class T>
    std::vector<const T*> drawn() {
        std::vector<const T*> out;
        for (const auto& cmd : reticle->draw_list().commands())
            if (const T* item = cmd.as<T>()) out.push_back(item);
        return out;
    }
    platform::SceneTree tree;
    CannonReticle* reticle = nullptr;
};

TEST_F(ReticleTest, ItStartsHiddenAndShowsCentredOnTheViewCentre) {
    EXPECT_FALSE(reticle->is_visible());
    EXPECT_EQ(reticle->mouse_filter(), platform::MouseFilter::Ignore);
    AimReadout r;
    reticle->show_for(r, {640.0f, 360.0f});
    EXPECT_TRUE(reticle->is_visible());
    // A 140 x 140 control centred on (640, 360) has its corner at (570, 290). Its local centre is
    // then (70, 70), the point from which the drawing tests below measure.
    EXPECT_EQ(reticle->position() + reticle->size() * 0.5f, glm::vec2(640.0f, 360.0f));
    EXPECT_EQ(reticle->size(), glm::vec2(140.0f, 140.0f));
}

TEST_F(ReticleTest, ASplashGunShowsNoPipsButTheSpecialBarAndTheInkArc) {
    AimReadout splash;
    splash.ink_color = {0.9f, 0.2f, 0.1f, 1.0f};
    splash.ammo = 0;
    splash.ammo_max = 0;  // a gun's full load
    // A quarter of the time makes a quarter turn: the arc starts at the top, at -pi/2, and ends at
    // -pi/2 + 0.25 * 2 pi = 0.
    splash.time_ratio = 0.25f;
    splash.final_blast = false;
    splash.special_ratio = 0.5f;
    reticle->show_for(splash, {640.0f, 360.0f});
    const glm::vec2 c(70.0f, 70.0f);
    int rings = 0, ink_arcs = 0, discs = 0;
    for (const platform::DrawArc* a : drawn<platform::DrawArc>()) {
        // Discs are filled arcs and are counted apart from the outlines. Loaded pips are discs
        // too, so a total of one leaves room for the centre dot and nothing else.
        if (a->filled) {
            ++discs;
            continue;
        }
        if (a->radius == 30.0f) ++rings;
        // Radius and colour must both match, so an arc of radius 36 in another colour is not taken
        // for the ink arc.
        if (a->radius == 36.0f && a->color == splash.ink_color) {
            ++ink_arcs;
            // From the top, clockwise over a quarter turn.
            EXPECT_NEAR(a->start_angle, -M_PI / 2, 1e-5);
            EXPECT_NEAR(a->end_angle, 0.0, 1e-5);
            EXPECT_EQ(a->center, c);
        }
    }
    EXPECT_EQ(rings, 2);  // shadow then colour
    EXPECT_EQ(ink_arcs, 1);
    EXPECT_EQ(discs, 1);  // only the centre dot: no pips
    // The bar: 62 x 7, its top 16 px below the ring, filled half way in the ink colour.
    bool fill_seen = false, back_seen = false;
    for (const auto& cmd : reticle->draw_list().commands()) {
        const auto* t = cmd.as<platform::DrawTextureRect>();
        if (!t) continue;
        // The bar's parts are recognised by size. The back has the full width of 62, so centring
        // puts its left edge at 70 - 31 = 39, and its top is at 70 + 30 + 16 = 116.
        if (t->rect.size == glm::vec2(62.0f, 7.0f)) {
            back_seen = true;
            EXPECT_EQ(t->rect.position, glm::vec2(70.0f - 31.0f, 70.0f + 30.0f + 16.0f));
        }
        // The fill is the special ratio times the full width, 0.5 * 62 = 31. The colour is checked
        // as well, so a plain rectangle of that size would not pass for it.
        if (t->rect.size == glm::vec2(31.0f, 7.0f) && t->modulate == splash.ink_color) fill_seen = true;
    }
    EXPECT_TRUE(back_seen);
    EXPECT_TRUE(fill_seen);
}

TEST_F(ReticleTest, TheCannonShowsItsLoadedPipsWithTheFinalBlastAndNoSpecialBar) {
    AimReadout cannon;
    cannon.ink_color = {0.1f, 0.3f, 0.9f, 1.0f};
    cannon.ammo = 2;
    cannon.ammo_max = 5;
    cannon.final_blast = true;
    reticle->show_for(cannon, {640.0f, 360.0f});
    std::vector<const platform::DrawArc*> filled_pips, empty_pips;
    // The row lies 22 below the ring's edge, at y = 122. With five pips 13 apart around x = 70,
    // the centres are 44, 57, 70, 83 and 96: the first three are empty and the last two loaded.
    const float row_y = 70.0f + 30.0f + 22.0f;
    for (const platform::DrawArc* a : drawn<platform::DrawArc>()) {
        // The ring and the centre dot are arcs as well, but they are centred at y = 70, so the
        // row's height tells the pips from them.
        if (std::abs(a->center.y - row_y) > 1e-4f) continue;
        // Outlined arcs are the spent pips. A filled one counts as loaded when it has the ink
        // colour or the blast radius of 4.6, and other discs in the row are passed over.
        if (!a->filled) empty_pips.push_back(a);
        else if (a->color == cannon.ink_color || a->radius == 4.6f) filled_pips.push_back(a);
    }
    // The counts are asserted, not just expected, because the lines below index into both vectors.
    ASSERT_EQ(empty_pips.size(), 3u);
    ASSERT_EQ(filled_pips.size(), 2u);
    // The row is centred, 13 px apart; the loaded pips are the right end, the last one the larger blast.
    EXPECT_FLOAT_EQ(empty_pips[0]->center.x, 70.0f - 26.0f);
    EXPECT_FLOAT_EQ(filled_pips[0]->center.x, 70.0f + 13.0f);
    EXPECT_FLOAT_EQ(filled_pips[0]->radius, 3.3f);
    EXPECT_FLOAT_EQ(filled_pips[1]->center.x, 70.0f + 26.0f);
    EXPECT_FLOAT_EQ(filled_pips[1]->radius, 4.6f);
    for (const auto& cmd : reticle->draw_list().commands())
        if (const auto* t = cmd.as<platform::DrawTextureRect>()) {
            // 62 is the width of the special bar's back in the splash gun test, so no rectangle of
            // that width means no bar. If the bar's width changes, both tests must follow, or this
            // check would pass without testing anything.
            EXPECT_NE(t->rect.size.x, 62.0f);
        }
}

// The radius eases exponentially from 30 toward 21, while the lock moves in a straight line at 6 a
// second and stops at 0 and 1. The steps are chosen so that the results can be worked out by hand.
TEST_F(ReticleTest, TheRingEasesTowardTheZoomAndTheLockMovesAtSixASecond) {
    AimReadout r;
    r.zoomed = true;
    r.on_target = true;
    r.ink_color = {0.0f, 0.0f, 1.0f, 1.0f};
    reticle->show_for(r, {640.0f, 360.0f});
    // With a twelfth of a second the lock gains 6 / 12 = 0.5. The radius has gone 1 - exp(-1.5),
    // about 0.777, of its 9 px, so it is near 23.0.
    const double dt = 1.0 / 12.0;
    reticle->process(dt);
    EXPECT_NEAR(reticle->_radius, 30.0 - 9.0 * (1.0 - std::exp(-18.0 * dt)), 1e-4);
    EXPECT_NEAR(reticle->_lock, 0.5, 1e-5);
    // A whole second would add 6 to the lock, so this step shows that it is held at 1.
    reticle->process(1.0);
    EXPECT_FLOAT_EQ(reticle->_lock, 1.0f);
    // Fully locked the ring is the ink colour lightened by 15%.
    EXPECT_NEAR(reticle->ring_color().b, 1.0f, 1e-5);
    // Lightening moves each channel 15 percent of the way to 1: red goes from 0 to 0.15, and blue,
    // already at 1, stays there.
    EXPECT_NEAR(reticle->ring_color().r, 0.15f, 1e-5);
    // Asks for a new drawing, so that the brackets counted next belong to the full lock.
    reticle->queue_redraw();
    int brackets = 0;
    for (const platform::DrawPolyline* l : drawn<platform::DrawPolyline>())
        if (l->width == 3.0f) ++brackets;
    EXPECT_EQ(brackets, 8);
    r.on_target = false;
    // The changed readout has to be handed over again through show_for. A sixth of a second then
    // takes the lock from 1 back to 0, as 6 / 6 = 1.
    reticle->show_for(r, {640.0f, 360.0f});
    reticle->process(1.0 / 6.0);
    EXPECT_NEAR(reticle->_lock, 0.0f, 1e-5);
}

// ---------------------------------------------------------------- results

struct SentEvents : RulesHost {
    // Plays the online role: the test sets host to choose host or guest, and each combat event is
    // kept in sent in the order it came instead of going over a network.
    bool host = false;
    std::vector<Value> sent;
    bool _is_online_host() const override { return host; }
    void _send_combat_event(const Value& e) override { sent.push_back(e); }
};

// counted takes a record and a result (1 win, 0 draw, -1 loss) and returns the new record. Keys
// appear when they are first needed, so the whole-object comparisons also catch an extra key such
// as a zero "losses".
TEST(MatchResultsTable, CountsTotalsStreaksAndBuckets) {
    // The first match ever, won with nova in duel: exactly these keys.
    const Value first = MatchResults::counted(Value::object(), 1, "nova", "duel");
    EXPECT_EQ(first, Value::parse(R"({"played":1,"wins":1,"streak":1,"best_streak":1,
        "fighters":{"nova":{"played":1,"wins":1}},"modes":{"duel":{"played":1,"wins":1}}})"));
    // A first loss: streak 0 and no best streak.
    const Value lost = MatchResults::counted(Value::object(), -1, "kid", "wells");
    EXPECT_EQ(lost, Value::parse(R"({"played":1,"losses":1,"streak":0,
        "fighters":{"kid":{"played":1,"losses":1}},"modes":{"wells":{"played":1,"losses":1}}})"));
    // A draw adds only "played", in the totals and both buckets.
    const Value drawn = MatchResults::counted(first, 0, "nova", "duel");
    EXPECT_EQ(drawn["played"], 2);
    EXPECT_EQ(drawn["wins"], 1);
    EXPECT_EQ(drawn["streak"], 1);
    EXPECT_FALSE(drawn.contains("losses"));
    EXPECT_EQ(drawn["fighters"]["nova"], Value::parse(R"({"played":2,"wins":1})"));
    EXPECT_EQ(drawn["modes"]["duel"], Value::parse(R"({"played":2,"wins":1})"));

    struct Step {
        int result;
        int streak, best;
    };
    // Three wins reach 3, the draw leaves the streak at 3, the next win makes it 4, the loss drops
    // it to 0 with the best kept at 4, and the last win starts again at 1. That is 7 played, 5 won
    // and 1 lost.
    const Step steps[] = {{1, 1, 1}, {1, 2, 2}, {1, 3, 3}, {0, 3, 3}, {1, 4, 4}, {-1, 0, 4}, {1, 1, 4}};
    Value record = Value::object();
    for (const Step& s : steps) {
        // Each result is counted on top of the record that came before it, so the order of the
        // steps matters.
        record = MatchResults::counted(record, s.result, "ryker", "turf");
        EXPECT_EQ(MatchResults::counter(record, "streak"), s.streak);
        EXPECT_EQ(MatchResults::counter(record, "best_streak"), s.best);
    }
    EXPECT_EQ(record["played"], 7);
    EXPECT_EQ(record["wins"], 5);
    EXPECT_EQ(record["losses"], 1);
}

// Each entry is judged by itself: text and a negative number count as 0 before the win is added,
// while 2.0 is accepted and becomes 3. A bucket of the wrong type is replaced by a new one, and
// the sound "wells" bucket survives untouched.
TEST(MatchResultsTable, DamagedEntriesStartAgainAndTheStoredRecordIsNotChanged) {
    const Value damaged = Value::parse(R"({"played":"lots","wins":-4,"streak":2.0,"best_streak":1e300,
        "fighters":7,"modes":{"duel":[1,2],"wells":{"played":3}}})");
    const Value before = damaged;
    const Value r = MatchResults::counted(damaged, 1, "nova", "duel");
    EXPECT_EQ(damaged, before);  // a deep copy: nothing changed in place
    EXPECT_EQ(r["played"], 1);
    EXPECT_EQ(r["wins"], 1);
    EXPECT_EQ(r["streak"], 3);
    // The new streak of 3 cannot beat the stored best of 1e300, which is read as the largest
    // allowed counter instead of overflowing an integer.
    EXPECT_EQ(MatchResults::counter(r, "best_streak"), MatchResults::MAX_COUNTER);
    EXPECT_EQ(r["fighters"], Value::parse(R"({"nova":{"played":1,"wins":1}})"));
    EXPECT_EQ(r["modes"]["duel"], Value::parse(R"({"played":1,"wins":1})"));
    EXPECT_EQ(r["modes"]["wells"], Value::parse(R"({"played":3})"));
    // A record that is not an object at all, here an array, is treated like an empty one, so the
    // first loss gives 1.
    EXPECT_EQ(MatchResults::counted(Value::array({1, 2}), -1, "nova", "duel")["losses"], 1);
}

// Runs the whole game headless with its own settings file. The tests can use Main's fighters and
// menus, and read the results record back from its settings.
class ResultsGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name make the folder unique, so tests running side by side
        // do not share a results record. Without that, counts such as "streak 1" would depend on
        // what ran before.
        dir = fs::temp_directory_path() / ("vantrel_results_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        tree = std::make_unique<platform::SceneTree>();
        main = tree->set_root(std::make_unique<Main>((dir / "settings.cfg").string()));
        run(0.1);
    }
    void TearDown() override {
        // The tree, and Main with it, is destroyed before the folder is removed, so the game never
        // outlives the folder that holds its settings file.
        tree.reset();
        fs::remove_all(dir);
    }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.1 seconds is 6 frames. Plain truncation could
        // lose a frame when a product such as 3.0 / 60.0 * 60.0 falls just below a whole number.
        for (int i = 0; i < int(seconds * 60.0 + 0.5); ++i) tree->advance_frame(1.0 / 60.0);
    }
    Value stats() const { return main->settings->get_value("stats"); }
    fs::path dir;
    std::unique_ptr<platform::SceneTree> tree;
    Main* main = nullptr;
};

// A separate MatchResults works on a local state and a recording host but writes to Main's
// settings, which is where stats() looks. An online match goes under "online" whatever its mode,
// and training and local versus leave the record empty.
TEST_F(ResultsGameTest, OnlyOfflineSoloAndOnlineMatchesAreRecordedOnlineUnderOnline) {
    MatchState state;
    SentEvents host;
    MatchResults results;
    results.setup(&state, &host, main->settings, main->player);
    struct Case {
        const char* name;
        GameMode mode;
        bool versus, online, is_host;
        const char* bucket;  // nullptr: nothing recorded
    };
    const Case cases[] = {
        {"training", GameMode::Training, false, false, false, nullptr},
        {"local versus", GameMode::Duel, true, false, false, nullptr},
        {"wells offline", GameMode::Wells, false, false, false, "wells"},
        {"wells online as host", GameMode::Wells, false, true, true, "online"},
        {"turf online as guest", GameMode::Turf, false, true, false, "online"},
    };
    for (const Case& c : cases) {
        // The record is emptied for each row, so the whole "modes" object can be compared. That
        // also shows that an online Wells match adds no "wells" bucket.
        main->settings->set_value("stats", Value::object());
        host.sent.clear();
        state.game_mode = c.mode;
        state.local_versus = c.versus;
        state.online_mode = c.online;
        host.host = c.is_host;
        results.record_match_result(-1);
        const Value s = stats();
        if (!c.bucket) {
            EXPECT_EQ(s, Value::object()) << c.name;
            continue;
        }
        EXPECT_EQ(s["modes"], (Value{{c.bucket, {{"played", 1}, {"losses", 1}}}})) << c.name;
        // The host tells the guest its side: a loss here is the guest's win.
        EXPECT_EQ(host.sent.size(), c.is_host ? 1u : 0u) << c.name;
        if (c.is_host) {
            EXPECT_EQ(host.sent[0], (Value{{"kind", "match_result"}, {"result", 1}}));
        }
    }
    // The guest records what the host sent it, a missing result as a draw.
    main->settings->set_value("stats", Value::object());
    state.online_mode = true;
    host.host = false;
    results._on_remote_match_result(Value{{"kind", "match_result"}, {"result", 1}});
    // "x" is not a number and counts as a draw: played rises to 2, wins stays at 1, and the streak
    // of 1 from the win before is kept, as the summary below shows.
    results._on_remote_match_result(Value{{"kind", "match_result"}, {"result", "x"}});
    EXPECT_EQ(stats()["modes"]["online"], Value::parse(R"({"played":2,"wins":1})"));
    EXPECT_EQ(results.stats_summary(), "1 win  -  0 losses  -  streak 1 (best 1)");
    // One win and one loss read in the singular, every other count in the plural.
    struct Summary {
        const char* record;
        const char* text;
    } summaries[] = {
        {R"({"wins":1,"losses":1,"streak":0,"best_streak":1})", "1 win  -  1 loss  -  streak 0 (best 1)"},
        {R"({"wins":2,"losses":0,"streak":2,"best_streak":2})", "2 wins  -  0 losses  -  streak 2 (best 2)"},
        {R"({"wins":0,"losses":3})", "0 wins  -  3 losses  -  streak 0 (best 0)"},
    };
    for (const Summary& c : summaries) {
        main->settings->set_value("stats", Value::parse(c.record));
        EXPECT_EQ(results.stats_summary(), c.text) << c.record;
    }
    // In local versus the summary comes from the session's tally and not from the stored record,
    // even though online_mode is still set here.
    state.local_versus = true;
    state._versus_tally = {3, 2};
    EXPECT_EQ(results.stats_summary(), "This session:  P1 3  -  2 P2");
}

TEST_F(ResultsGameTest, TheDuelsEndRecordsItsResultAndTheMatchOverShowsTheSummary) {
    main->match_flow->start_match();
    run(2.0);
    ASSERT_TRUE(main->match_started);
    Fighter* p = main->player;
    Fighter* e = main->enemy;
    // With its input off the rival does not fight back or walk away, so the blow below decides the
    // match.
    e->set_input_enabled(false);
    // The player is one point short of the match, so a single knock-out must end it.
    main->score_player = 2;
    e->set_global_position(p->global_position() + p->facing() * 1.5f);
    e->reset_physics_interpolation();
    // One health point lets a single blow knock the rival out. Clearing its invulnerability and
    // the player's attack cooldown keeps either from blocking that blow.
    e->hp = 1.0f;
    e->invuln = 0.0f;
    p->melee().set_attack_cd(0.0f);
    p->melee().do_attack();
    // The match end is reached some time after the blow. The loop stops as soon as it comes and
    // gives up after 480 frames, 8 seconds of game time, so a missed blow fails the next assertion
    // instead of hanging.
    for (int i = 0; i < 60 * 8 && main->match_started; ++i) tree->advance_frame(1.0 / 60.0);
    ASSERT_FALSE(main->match_started);
    const Value s = stats();
    EXPECT_EQ(s["played"], 1);
    EXPECT_EQ(s["wins"], 1);
    EXPECT_EQ(s["modes"]["duel"]["wins"], 1);
    EXPECT_EQ(s["fighters"][p->character_id]["wins"], 1);
    // The summary is searched for within the text, so the match-over screen may show other lines
    // around it. The numbers hold because the settings folder started out empty.
    EXPECT_NE(main->match_flow->match_over()._match_over_info->text().find("1 win  -  0 losses  -  streak 1 (best 1)"),
              std::string::npos);
    // The band shows the zeroed points; the crosshair has gone with the match and stays hidden when
    // asked for between matches.
    EXPECT_EQ(main->hud()->score_player_label->text(), "0");
    EXPECT_FALSE(main->crosshair_root->is_visible());
    main->set_crosshair_visible(true);
    EXPECT_FALSE(main->crosshair_root->is_visible());
}

// ---------------------------------------------------------------- status billboards

TEST_F(ResultsGameTest, TheBillboardsBarAndKiPips) {
    Fighter* f = main->player;
    FighterStatus& s = f->status();
    ASSERT_NE(s._status_root, nullptr);
    EXPECT_EQ(s._status_root->name(), "WorldStatus");
    EXPECT_EQ(s._charge_meter_root->name(), "SideKiCharge");
    EXPECT_EQ(s._status_root->position(), glm::vec3(0.0f, 2.05f, 0.0f));
    auto colour_of = [](platform::MeshInstance3D* m) {
        return std::dynamic_pointer_cast<platform::StandardMaterial3D>(m->material_override)->albedo_color;
    };
    const glm::vec4 dark(0.08f, 0.08f, 0.09f, 0.92f);
    struct Case {
        float ki;
        bool pip_a, pip_b;
    };
    // The first pip lights at exactly 50, but the second already at 99.5, a little short of full.
    // The values on both sides of each threshold pin this down.
    for (const Case& c : {Case{0.0f, false, false}, Case{49.9f, false, false}, Case{50.0f, true, false},
                          Case{99.4f, true, false}, Case{99.5f, true, true}, Case{100.0f, true, true}}) {
        f->ink = c.ki;
        // The values are refreshed by a direct call, so no frame runs in between that could change
        // the ki or the health just set.
        f->status()._update_status_values();
        EXPECT_EQ(colour_of(s._ki_pip_a), c.pip_a ? f->ink_color : dark) << c.ki;
        EXPECT_EQ(colour_of(s._ki_pip_b), c.pip_b ? f->ink_color : dark) << c.ki;
    }
    // The bar keeps its left end: at half health it is half as wide, shifted left by a quarter.
    f->hp = f->max_hp * 0.5f;
    f->status()._update_status_values();
    EXPECT_NEAR(s._hp_fill->scale().x, 0.5f, 1e-5);
    // Scaling works about the centre, so the bar must move by half its width times the missing
    // share to hold its left end: -0.38 * (1 - 0.5) = -0.19.
    EXPECT_NEAR(s._hp_fill->position().x, -0.19f, 1e-5);
    // At 0 hp a sliver remains.
    f->hp = 0.0f;
    f->status()._update_status_values();
    EXPECT_NEAR(s._hp_fill->scale().x, 0.001f, 1e-6);
    EXPECT_NEAR(s._hp_fill->position().x, -0.38f * 0.999f, 1e-5);

    // The billboard draws over walls, the meter does not; nothing casts a shadow; materials are shared
    // by colour and priority.
    auto mat = [](platform::Node* n) {
        return std::dynamic_pointer_cast<platform::StandardMaterial3D>(
            static_cast<platform::MeshInstance3D*>(n)->material_override);
    };
    // Both loops cast each child to MeshInstance3D without a check. A child of another kind added
    // under either root would have to be left out of them.
    for (const auto& part : s._status_root->children()) {
        EXPECT_TRUE(mat(part.get())->no_depth_test);
        EXPECT_FALSE(static_cast<platform::MeshInstance3D*>(part.get())->cast_shadow);
    }
    for (const auto& part : s._charge_meter_root->children()) EXPECT_FALSE(mat(part.get())->no_depth_test);
    EXPECT_EQ(mat(s._status_root->children()[0].get())->render_priority, 10);
    EXPECT_EQ(s._ki_pip_a->material_override, s._ki_pip_b->material_override);  // both lit
    // The same colour and priority must give back the same material object, and another priority a
    // different one. Since materials are shared, changing one in place would show on each part
    // that uses it.
    EXPECT_EQ(s._status_material(f->ink_color, 11), s._status_material(f->ink_color, 11));
    EXPECT_NE(s._status_material(f->ink_color, 11), s._status_material(f->ink_color, 10));

    // A change of ink colour recolours the bar.
    f->set_ink_color({0.9f, 0.1f, 0.1f, 1.0f});
    // The comparison is between the red, green and blue parts; the alpha is left out.
    EXPECT_EQ(glm::vec3(colour_of(s._hp_fill)), glm::vec3(f->ink_color));
    // Hidden for the split screen, back after it.
    f->status().set_status_visible(false);
    EXPECT_FALSE(s._status_root->is_visible());
    f->status().set_status_visible(true);
    EXPECT_TRUE(s._status_root->is_visible());
}

// A billboard faces the camera while drawn; with nothing drawn it is left as it was, turning with its
// fighter, and the first frame drawn again faces it to the camera once more. The meter's fill likewise
// waits for a drawn frame.
TEST_F(ResultsGameTest, TheBillboardsFaceTheCameraOnlyWhileDrawn) {
    Fighter* f = main->player;
    FighterStatus& s = f->status();
    auto* world = tree->find_service<platform::RenderWorld>();
    ASSERT_NE(world, nullptr);
    platform::Camera3D* cam = world->main_viewport().camera();
    ASSERT_NE(cam, nullptr);
    // The billboard's front is its local z axis in world space. A dot product above 0.999 allows
    // about 2.5 degrees between it and the direction to the camera.
    auto faces_camera = [&](platform::Node3D& n) {
        const platform::Transform3D g = n.global_transform();
        const glm::vec3 to_cam = glm::normalize(cam->global_position() - g.origin);
        return glm::dot(glm::normalize(g.basis[2]), to_cam) > 0.999f;
    };
    run(1.0 / 60.0);
    ASSERT_TRUE(faces_camera(*s._status_root));

    s.drawn = false;
    const platform::Transform3D local = s._status_root->transform();
    // 1.2 radians is nearly 70 degrees, far outside the tolerance of faces_camera. With its local
    // basis unchanged, the billboard turns with the fighter and must be seen to face away.
    f->set_facing_yaw(f->facing_yaw() + 1.2f);
    run(3.0 / 60.0);
    EXPECT_EQ(s._status_root->transform().basis, local.basis);
    EXPECT_FALSE(faces_camera(*s._status_root));
    s.drawn = true;
    run(1.0 / 60.0);
    EXPECT_TRUE(faces_camera(*s._status_root));

    // The meter, shown while charging.
    s.set_charge_meter_visible(true);
    f->ink = 25.0f;
    const float fill = s._charge_meter_fill->scale().y;
    // The fill must start at something other than 0.25, or the check that it did not move while
    // undrawn would prove nothing.
    ASSERT_NE(fill, 0.25f);
    s.drawn = false;
    s._update_charge_meter(1.0 / 60.0);
    // Exact equality is meant here: with drawn off the update must leave the scale alone, not
    // merely move it a little.
    EXPECT_EQ(s._charge_meter_fill->scale().y, fill);
    s.drawn = true;
    s._update_charge_meter(1.0 / 60.0);
    EXPECT_NEAR(s._charge_meter_fill->scale().y, 0.25f, 1e-5);
    EXPECT_TRUE(faces_camera(*s._charge_meter_root));
}

TEST_F(ResultsGameTest, TheChargeMeterShowsWhileChargingAndFillsFromTheBottom) {
    Fighter* f = main->player;
    FighterStatus& s = f->status();
    EXPECT_FALSE(s._charge_meter_root->is_visible());
    f->locomotion()._set_charging(true);
    EXPECT_TRUE(s._charge_meter_root->is_visible());
    f->ink = 25.0f;
    s._update_charge_meter(1.0 / 60.0);
    EXPECT_NEAR(s._charge_meter_fill->scale().y, 0.25f, 1e-5);
    // The fill keeps its lower end in the way the health bar keeps its left one: at a quarter full
    // its centre sits at -0.41 * (1 - 0.25) = -0.3075.
    EXPECT_NEAR(s._charge_meter_fill->position().y, -0.41f * 0.75f, 1e-5);
    // The glow's size is tested against its range, 1 plus or minus 0.07, and not against one
    // value, so the test does not depend on the moment at which it is read.
    const float glow = s._charge_meter_glow->scale().x;
    EXPECT_GE(glow, 0.93f - 1e-4f);
    EXPECT_LE(glow, 1.07f + 1e-4f);
    f->locomotion()._set_charging(false);
    EXPECT_FALSE(s._charge_meter_root->is_visible());
}

}  // namespace
