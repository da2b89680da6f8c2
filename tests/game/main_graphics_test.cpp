// How the arena looks, on the headless game: the theme, the night dressing, each graphics quality level
// (picture, shadows, ink budget, small decor, rain and sign lights) and the manga filter on F2.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "main_test_world.h"
#include "game/fighter/fighter.h"
#include "game/fighter/fighter_presentation.h"
#include "game/ink/ink_system.h"
#include "game/main/main.h"
#include "game/shell/settings_manager.h"
#include "game/world/arena_builder.h"
#include "game/world/rain_emitter.h"
#include "game/world/world_ray.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input_events.h"
#include "platform/render/light3d.h"
#include "platform/render/material.h"
#include "platform/render/render_world.h"
#include "platform/render/viewport.h"
#include "platform/ui/canvas_layer.h"
#include "platform/ui/control.h"

namespace {

using namespace vantrel;

class MainGraphicsTest : public main_test::MainWorld {
protected:
    // Writes the settings file before starting, because Main takes its starting theme and quality
    // from it. The given lines go under [settings] and replace any earlier file; an empty string
    // leaves the defaults in force. Two frames then run before the caller looks at anything.
    Main* start_with(const std::string& settings_lines) {
        std::ofstream(dir / "settings.cfg") << "[settings]\n" << settings_lines;
        Main* m = start();
        frames(2);
        return m;
    }
    platform::RenderWorld& world() { return tree->service<platform::RenderWorld>(); }
    // The six sign lights of the night dressing, in build order.
    static std::vector<platform::Node3D*> sign_lights(const Main* m) {
        // The pointers are borrowed from the arena's list of night nodes, where the omni lights
        // are picked out by type. The order is kept, so a test can name a light by its position.
        std::vector<platform::Node3D*> out;
        for (const auto& n : m->arena()->_night_nodes())
            if (dynamic_cast<platform::OmniLight3D*>(n.get())) out.push_back(n.get());
        return out;
    }
    // Storing the level and applying it are two steps here, and the picture is only expected to
    // follow after the second.
    void set_quality(Main* m, int q) {
        m->settings->set_value("graphics_quality", q, false);
        m->apply_graphics_quality();
    }
    // Sends one press through the tree, as a real key would go, and returns whether something took
    // it. The event is a named variable because its handled flag is read back afterwards.
    bool press_f2() {
        platform::KeyEvent f2;
        f2.keycode = platform::keycode::F2;
        f2.physical_key = platform::key::F2;
        f2.pressed = true;
        tree->push_input(f2);
        return f2.handled;
    }
};

TEST_F(MainGraphicsTest, OnlyTheExactWordNightGivesTheNight) {
    Main* main = start_with("");
    // The comparison is exact: another case, a trailing space or an empty string gives the day.
    // The sun's energy is checked with the name, so that the lighting has to follow the theme that
    // was applied and not the one asked for.
    struct Case {
        const char* asked;
        const char* applied;
        float sun_energy;
    } cases[] = {{"Night", "day", 1.5f}, {"NIGHT", "day", 1.5f}, {"night ", "day", 1.5f},
                 {"", "day", 1.5f},      {"night", "night", 0.35f}, {"day", "day", 1.5f}};
    for (const Case& c : cases) {
        main->set_arena_theme(c.asked);
        EXPECT_EQ(main->arena_theme, c.applied) << '"' << c.asked << '"';
        EXPECT_FLOAT_EQ(main->arena()->_sun()->energy, c.sun_energy) << '"' << c.asked << '"';
    }
}

TEST_F(MainGraphicsTest, TheFirstNightBuildsTwentyFiveNodesAndLaterNightsNone) {
    Main* main = start_with("");
    // Counted before any night, as the base for the 25 nodes that the first one adds.
    const size_t before = main->child_count();
    main->set_arena_theme("Night");
    EXPECT_EQ(main->child_count(), before) << "a theme that reads as day builds nothing";
    main->set_arena_theme("night");
    EXPECT_EQ(main->child_count(), before + 25);
    EXPECT_EQ(sign_lights(main).size(), 6u);
    ASSERT_NE(main->arena()->_rain(), nullptr);
    EXPECT_EQ(main->arena()->_rain()->amount(), 520);
    // Going back and forth only shows or hides the nodes already built. A second build would raise
    // the count to 50 above the base.
    for (const char* theme : {"day", "night", "day", "night"}) {
        main->set_arena_theme(theme);
        EXPECT_EQ(main->child_count(), before + 25) << theme;
        for (const auto& n : main->arena()->_night_nodes())
            EXPECT_EQ(n->is_visible(), std::string(theme) == "night") << theme << " " << n->name();
    }
}

TEST_F(MainGraphicsTest, TheNightStartsFromTheSettingAtTheSavedQuality) {
    Main* main = start_with("arena=\"night\"\ngraphics_quality=0\n");
    EXPECT_EQ(main->arena_theme, "night");
    ASSERT_NE(main->arena()->_rain(), nullptr);
    // The rain node is built even at the lowest level and is only kept from emitting, so raising
    // the level later can switch it on.
    EXPECT_FALSE(main->arena()->_rain()->emitting);
    int lit = 0;
    // Each visible light adds 1. Level 0 lights half of the six.
    for (auto* l : sign_lights(main)) lit += l->is_visible();
    EXPECT_EQ(lit, 3);
}

// The levels run 2, 0, 1, 2, so each is reached from a different one and the last row shows that
// nothing from a lower level sticks. At level 0 every second sign light stays lit, those at
// positions 0, 2 and 4. The drop count is set apart from the emission: level 0 has 200 drops but
// doesn't emit them.
TEST_F(MainGraphicsTest, EachLevelSetsThePictureShadowsBudgetDecorRainAndLights) {
    Main* main = start_with("");
    main->set_arena_theme("night");
    struct Case {
        int quality;
        float render_scale;
        platform::Msaa msaa;
        bool sun_shadows;
        int shadow_size;
        int budget;
        bool decor;
        bool raining;
        int drops;
        std::vector<bool> lights;
    } cases[] = {
        {2, 1.0f, platform::Msaa::X2, true, 4096, 640, true, true, 520, {true, true, true, true, true, true}},
        {0, 0.7f, platform::Msaa::Off, false, 1024, 220, false, false, 200, {true, false, true, false, true, false}},
        {1, 0.85f, platform::Msaa::Off, true, 2048, 420, true, true, 200, {true, true, true, true, true, true}},
        {2, 1.0f, platform::Msaa::X2, true, 4096, 640, true, true, 520, {true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        set_quality(main, c.quality);
        SCOPED_TRACE("quality " + std::to_string(c.quality));
        EXPECT_EQ(main->resolved_graphics_quality(), c.quality);
        EXPECT_FLOAT_EQ(world().main_viewport().render_scale(), c.render_scale);
        EXPECT_EQ(world().main_viewport().msaa, c.msaa);
        EXPECT_EQ(main->arena()->_sun()->shadow_enabled, c.sun_shadows);
        EXPECT_EQ(world().directional_shadow_size(), c.shadow_size);
        EXPECT_EQ(main->max_ink_marks(), c.budget);
        for (const char* kind : {"PowerCable", "GrateBar", "InkDrip"})
            for (auto* n : main->arena()->nodes_named(kind))
                ASSERT_EQ(n->is_visible(), c.decor) << kind;
        EXPECT_EQ(main->arena()->_rain()->emitting, c.raining);
        EXPECT_EQ(main->arena()->_rain()->amount(), c.drops);
        // Collected first and compared as a whole, so a failure shows the full pattern of lights
        // and a wrong number of them fails as well.
        std::vector<bool> lit;
        for (auto* l : sign_lights(main)) lit.push_back(l->is_visible());
        EXPECT_EQ(lit, c.lights);
    }
    // By day no sign light is lit and no rain falls, whatever the level.
    main->set_arena_theme("day");
    for (auto* l : sign_lights(main)) EXPECT_FALSE(l->is_visible());
    EXPECT_FALSE(main->arena()->_rain()->emitting);
}

TEST_F(MainGraphicsTest, TheSettingResolvesToALevelAndAutomaticIsHighOnTheDesktop) {
    Main* main = start_with("");
    // Only 0, 1 and 2 stand for themselves. Other numbers on either side, and a value that isn't a
    // number, resolve to 2.
    struct Case {
        platform::Value setting;
        int level;
    } cases[] = {{5, 2}, {-1, 2}, {-7, 2}, {0, 0}, {1, 1}, {2, 2}, {"high", 2}};
    for (const Case& c : cases) {
        main->settings->set_value("graphics_quality", c.setting, false);
        EXPECT_EQ(main->resolved_graphics_quality(), c.level) << c.setting.dump();
    }
    // The same out-of-range 5 goes through the applying step too, which must use the resolved
    // level 2 and not the raw setting.
    main->settings->set_value("graphics_quality", 5, false);
    main->apply_graphics_quality();
    EXPECT_EQ(world().directional_shadow_size(), 4096);
    EXPECT_EQ(main->max_ink_marks(), 640);
    // Without a store the level is automatic.
    VantrelSettings* store = main->settings;
    // The pointer is taken away only for this one check and put back afterwards, since the game
    // still uses it.
    main->settings = nullptr;
    EXPECT_EQ(main->resolved_graphics_quality(), 2);
    main->settings = store;
    // A level from the command line holds over the setting.
    main->quality_override = 0;
    EXPECT_EQ(main->resolved_graphics_quality(), 0);
}

// The level only decides how many of the newest marks are drawn; the match keeps them all, so where
// ink lies never depends on the graphics level.
TEST_F(MainGraphicsTest, LoweringTheLevelDrawsTheNewestMarksAndTheMatchKeepsThemAll) {
    Main* main = start_with("");
    main->start_quick_duel();
    ASSERT_EQ(main->max_ink_marks(), 640);
    // Lays 600 marks in two rows of 300: x runs from -9 to about -0.03, and z is 9 for the first
    // row and 9.5 for the second. 600 fits under level 2's budget of 640 but exceeds level 1's
    // 420.
    for (int i = 0; i < 600; ++i)
        main->ink->_create_surface_splat({-9.0f + 0.03f * float(i % 300), 0.0f, 9.0f + 0.5f * float(i / 300)},
                                         {0, 1, 0}, main->player->ink_color, 0.2f);
    const InkStore& store = main->ink->store();
    ASSERT_EQ(store.size(), 600);
    // Remembers the sequence, so that the check after lowering the level catches marks dropped,
    // replaced or moved, which the size alone would miss.
    std::vector<int64_t> orders;
    for (int i = 0; i < store.size(); ++i) orders.push_back(store.at(i).order);
    // The newest marks sit at the end of the store, so the newest 420 of 600 are indices 180 to
    // 599. A mark with a dark edge is drawn as two instances and others as one, which is why the
    // instance count isn't simply the budget.
    const auto drawn_instances = [&](int newest) {
        int n = 0;
        for (int i = store.size() - newest; i < store.size(); ++i) n += store.at(i).dark_edge ? 2 : 1;
        return n;
    };
    set_quality(main, 1);
    EXPECT_EQ(main->max_ink_marks(), 420);
    ASSERT_EQ(store.size(), 600);
    for (int i = 0; i < 600; ++i) ASSERT_EQ(store.at(i).order, orders[static_cast<size_t>(i)]) << i;
    // Brings the drawn batch up to date with the store and the new budget before its instances are
    // counted.
    main->ink->sync_batch();
    EXPECT_EQ(main->ink->multimesh()->visible_instance_count(), drawn_instances(420));
    set_quality(main, 2);
    EXPECT_EQ(store.size(), 600);
    EXPECT_EQ(main->max_ink_marks(), 640);
    main->ink->sync_batch();
    // The 180 older marks come back because they were never deleted, only left undrawn.
    EXPECT_EQ(main->ink->multimesh()->visible_instance_count(), drawn_instances(600));
    // A new duel keeps the level's budget rather than the desktop default.
    set_quality(main, 0);
    main->start_quick_duel();
    EXPECT_EQ(main->max_ink_marks(), 220);
}

TEST_F(MainGraphicsTest, LowQualityHidesTheSmallDecorAndTheTanksStillCollide) {
    Main* main = start_with("graphics_quality=0\n");
    for (const auto& kind : ArenaBuilder::DECOR_DETAIL_NAMES()) {
        const auto nodes = main->arena()->nodes_named(kind);
        // Without this check, a misspelt or renamed kind would give an empty list and the loop
        // below would pass without testing anything.
        EXPECT_FALSE(nodes.empty()) << kind;
        // Visibility through the tree counts a hidden parent as well, so the decor may be hidden
        // piece by piece or as a group.
        for (auto* n : nodes) ASSERT_FALSE(n->is_visible_in_tree()) << kind;
    }
    EXPECT_EQ(main->arena()->nodes_named("PowerCable").size(), 56u);
    EXPECT_EQ(main->arena()->nodes_named("GrateBar").size(), 20u);
    const auto tanks = main->arena()->nodes_named("SkylineTankCollision");
    ASSERT_EQ(tanks.size(), 5u);
    // Casts a ray from 6 above each tank's centre to 0.2 below it. The first thing hit has to be
    // the tank itself, which shows that its collision doesn't depend on the quality level.
    for (auto* tank : tanks) {
        const glm::vec3 c = tank->global_position();
        const auto hit = world_ray(tree.get(), c + glm::vec3(0, 6, 0), c - glm::vec3(0, 0.2f, 0));
        ASSERT_TRUE(hit.has_value());
        // Both pointers are converted to the common base, so that the same object compares equal
        // whatever types they were declared with.
        EXPECT_EQ(static_cast<platform::Node*>(hit->collider), static_cast<platform::Node*>(tank));
    }
    set_quality(main, 1);
    for (const auto& kind : ArenaBuilder::DECOR_DETAIL_NAMES())
        for (auto* n : main->arena()->nodes_named(kind)) ASSERT_TRUE(n->is_visible_in_tree()) << kind;
}

TEST_F(MainGraphicsTest, F2TwiceRestoresTheFilterTheFightersAndTheSetting) {
    Main* main = start_with("");
    // The layer exists from the start and is only hidden, so the pointer stays good for both
    // presses below.
    platform::CanvasLayer* layer = main->manga_filter()._manga_filter_layer;
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->name(), "MangaScreenFilter");
    EXPECT_EQ(layer->layer(), 0);
    ASSERT_NE(main->manga_filter()._manga_filter_pass, nullptr) << "the screentone program loads";
    EXPECT_FALSE(layer->is_visible());
    EXPECT_FALSE(main->manga_filter().is_manga_filter_drawn());

    // One press turns the filter on and the next turns it off. Each time the layer, the drawn
    // pass, both fighters and the stored setting have to agree.
    struct Step {
        bool on;
    } steps[] = {{true}, {false}};
    for (const Step& s : steps) {
        EXPECT_TRUE(press_f2());
        EXPECT_EQ(layer->is_visible(), s.on);
        EXPECT_EQ(main->manga_filter().is_manga_filter_drawn(), s.on);
        EXPECT_EQ(main->player->presentation().manga_mode, s.on);
        EXPECT_EQ(main->enemy->presentation().manga_mode, s.on);
        // The fallback is the opposite of the expected value, so a setting that was never written
        // fails the check.
        EXPECT_EQ(main->settings->get_value("manga_filter", !s.on), s.on);
    }
    EXPECT_TRUE(world().main_viewport().screen_shaders.empty());

    // Saved at once: a new start with the filter on shows it and gives the fighters their manga look.
    press_f2();
    // This is a new Main, so the layer is fetched from it again below instead of through the
    // earlier pointer.
    main = start();
    frames(2);
    ASSERT_NE(main->manga_filter()._manga_filter_layer, nullptr);
    EXPECT_TRUE(main->manga_filter()._manga_filter_layer->is_visible());
    EXPECT_TRUE(main->manga_filter().is_manga_filter_drawn());
    EXPECT_TRUE(main->player->presentation().manga_mode);
    EXPECT_TRUE(main->enemy->presentation().manga_mode);
    // Hiding the layer from elsewhere takes the pass away with it.
    main->manga_filter()._manga_filter_layer->hide();
    EXPECT_FALSE(main->manga_filter().is_manga_filter_drawn());
}

TEST_F(MainGraphicsTest, WithoutItsProgramTheFilterDrawsNothingButStillToggles) {
    // A program that doesn't exist and one of the wrong kind both give null. The third check asks
    // for the real shader, so that the nulls can't come from a loader that fails for any name.
    EXPECT_EQ(MangaFilter::make_manga_filter_pass("shaders/no_such_filter"), nullptr);
    EXPECT_EQ(MangaFilter::make_manga_filter_pass("shaders/ink_mark"), nullptr) << "a surface program is no filter";
    ASSERT_NE(MangaFilter::make_manga_filter_pass(MangaFilter::MANGA_FILTER_SHADER), nullptr);

    Main* main = start_with("");
    // Removes only the pass and leaves the layer, so the toggle can be checked apart from the
    // drawing.
    main->manga_filter()._manga_filter_pass.reset();  // as if the program were missing
    // Taken before the press, because the check is that the filter adds no pass and not that the
    // viewport has none.
    const size_t passes_before = world().main_viewport().screen_shaders.size();
    press_f2();
    EXPECT_TRUE(main->manga_filter()._manga_filter_layer->is_visible());
    EXPECT_TRUE(main->player->presentation().manga_mode);
    EXPECT_FALSE(main->manga_filter().is_manga_filter_drawn());
    EXPECT_EQ(world().main_viewport().screen_shaders.size(), passes_before);
    // The layer holds one rectangle that takes no clicks and draws nothing of its own.
    ASSERT_EQ(main->manga_filter()._manga_filter_layer->child_count(), 1u);
    auto* rect = dynamic_cast<platform::Control*>(main->manga_filter()._manga_filter_layer->child(0));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->mouse_filter(), platform::MouseFilter::Ignore);
    // Switching off has to work without the pass as well.
    press_f2();
    EXPECT_FALSE(main->manga_filter()._manga_filter_layer->is_visible());
}

}  // namespace
