// Main's start-up on the headless tree: the order of its children, the first menu, START MATCH through
// the countdown, the clock, the fixed keys and the music.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <functional>

#include "game/effects/effects_system.h"
#include "game/fighter/ai_styles.h"
#include "game/fighter/fighter.h"
#include "game/fighter/fighter_world.h"
#include "game/fighter/fighter_locomotion.h"
#include "game/fighter/fighter_presentation.h"
#include "game/fighter/fighter_charge.h"
#include "game/fighter/fighter_ai.h"
#include "game/input/symbol_pad.h"
#include "game/main/main.h"
#include "game/menus/main_menu.h"
#include "game/menus/match_flow.h"
#include "game/menus/match_intro.h"
#include "game/net/multiplayer_client.h"
#include "game/shell/camera_rig.h"
#include "game/shell/character_roster.h"
#include "game/shell/settings_manager.h"
#include "game/shell/world_looks.h"
#include "game/world/arena_builder.h"
#include "main_test_world.h"
#include "online_link.h"
#include "platform/audio/audio_player.h"
#include "platform/core/display.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/input/input_events.h"
#include "platform/ui/control.h"

namespace {

using namespace vantrel;

class MainTest : public main_test::MainWorld {};

TEST_F(MainTest, ChildrenComeInStartUpOrder) {
    Main* main = start();
    std::vector<std::string> names;
    for (const auto& c : main->children())
        names.push_back(c->name());
    const std::vector<std::string> expected_front{"SettingsManager", "MultiplayerClient", "LanServer",
                                                  "LanBrowser"};
    ASSERT_GE(names.size(), expected_front.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4), expected_front);
    // After the arena: the fighters and the camera, then the layers, then the sound players.
    auto at = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    const std::vector<std::string> tail{"Player",      "Enemy",  "CameraRig", "UI",         "MatchFlow",
                                        "ImpactAudio", "Music0", "Music1",    "MusicSting", "UiAudio"};
    for (size_t i = 0; i < tail.size(); ++i) {
        ASSERT_LT(at(tail[i]), static_cast<long>(names.size())) << tail[i] << " missing";
        if (i > 0) {
            EXPECT_LT(at(tail[i - 1]), at(tail[i])) << tail[i - 1] << " before " << tail[i];
        }
    }
    EXPECT_GT(at("Player"), 4);  // the arena lies between the services and the fighters
    EXPECT_EQ(main->player->name(), "Player");
    EXPECT_EQ(main->camera_rig->get_target(), main->player);
    EXPECT_EQ(main->player->camera_rig, main->camera_rig);
    EXPECT_EQ(main->player->target, main->enemy);
    EXPECT_EQ(main->enemy->target, main->player);
}

// The shared impact player's own level is kept when Main makes it: a hit's quieter impact sound before the
// first projectile lands does not become the projectiles' level.
TEST_F(MainTest, ProjectileImpactsPlayAtTheImpactPlayersOwnLevel) {
    Main* main = start();
    ASSERT_TRUE(main->_impact_audio && main->effects);
    const float own = main->_impact_audio->volume_db();
    main->_impact_audio->set_volume_db(own - 9.0f);  // a light hit's impact went first
    main->effects->spawn_projectile_impact({0, 0.1f, 0}, {0, 0, 1, 1}, false);
    EXPECT_FLOAT_EQ(main->_impact_audio->volume_db(), own);
}

TEST_F(MainTest, FirstRunShowsTheMenuWithFightersStillAndTheMenuTrack) {
    Main* main = start();
    run(0.2);
    EXPECT_FALSE(main->match_started);
    EXPECT_FALSE(main->player->input_enabled);
    EXPECT_FALSE(main->enemy->input_enabled);
    ASSERT_NE(main->match_flow->main_menu()._menu_root, nullptr);
    EXPECT_TRUE(main->match_flow->main_menu()._menu_root->is_visible());
    EXPECT_EQ(main->music().music_track(), "menu");
    EXPECT_EQ(main->timer_text, "0:00");
    // The player's camera starts looking toward +z, away from the rival.
    EXPECT_NEAR(main->camera_rig->yaw, 3.14159265f, 1e-5);
    EXPECT_EQ(main->player->collision_layer(), 2u);
    EXPECT_EQ(main->enemy->collision_layer(), 8u);
    EXPECT_EQ(main->player->collision_mask(), 1u);
}

TEST_F(MainTest, StartMatchCountsDownThenHandsOverControl) {
    Main* main = start();
    run(0.1);
    main->match_flow->start_match();
    EXPECT_EQ(main->match_flow->intro().countdown_text(), "3");
    EXPECT_FALSE(main->match_flow->main_menu()._menu_root->is_visible());
    // The numbers change 0.42, 0.84 and 1.26 s after the start and control comes 0.34 s after GO, at
    // 1.60 s, each on the first fixed step at or after its time: steps 26, 51, 76 and 96.
    const struct {
        int frame;
        const char* text;
        bool started;
    } timeline[] = {{25, "3", false},   {27, "2", false},   {53, "1", false},
                    {79, "GO!", false}, {95, "GO!", false}, {97, "", true}};  // GO goes as control comes
    int done = 0;
    for (const auto& t : timeline) {
        frames(t.frame - done);
        done = t.frame;
        EXPECT_EQ(main->match_flow->intro().countdown_text(), t.text) << "frame " << t.frame;
        EXPECT_EQ(main->match_started, t.started) << "frame " << t.frame;
    }
    EXPECT_EQ(main->music().music_track(), "battle");
    EXPECT_TRUE(main->player->input_enabled);
    EXPECT_TRUE(main->enemy->input_enabled);
    run(2.0);
    EXPECT_EQ(main->timer_text, "0:02");
}

// The label is made again only when what it shows changes: each new second, a mode that reads the
// same time another way, and a new match whose clock starts again within the second it left.
TEST_F(MainTest, ClockLabelFollowsEachSecondTheModeAndANewMatch) {
    Main* main = start();
    run(0.1);
    main->match_flow->start_match();
    run(2.0);
    ASSERT_TRUE(main->match_started);
    main->match_time = 0.98;
    frames(1);
    EXPECT_EQ(main->timer_text, "0:00") << "0.98 s and one frame are still within the first second";
    frames(1);
    EXPECT_EQ(main->timer_text, "0:01") << "the second turned over between two frames";
    main->game_mode = GameMode::Training;
    frames(1);
    EXPECT_EQ(main->timer_text, "TRAIN") << "the same second read by another mode";
    main->game_mode = GameMode::Duel;
    frames(1);
    EXPECT_EQ(main->timer_text, "0:01");
    main->match_time = 61.5;
    frames(1);
    EXPECT_EQ(main->timer_text, "1:01") << "a jump past a whole minute";
    main->match_time = 1.2;  // set back, as a new match does
    frames(1);
    EXPECT_EQ(main->timer_text, "0:01");
}

// The pointer belongs to the match only while it is played: the menu, the drawing pad, a pause and a
// window without the focus each let it go, and play takes it back as each closes.
TEST_F(MainTest, ThePointerIsCapturedOnlyWhileAMatchIsPlayed) {
    Main* main = start();
    platform::Display& display = tree->service<platform::Display>();
    auto captured = [&] {
        frames(1);
        return platform::Input::of(*tree).is_mouse_captured();
    };
    EXPECT_FALSE(captured()) << "main menu";
    main->match_flow->start_match();
    EXPECT_TRUE(captured()) << "countdown";
    run(2.0);
    EXPECT_TRUE(captured()) << "playing";
    const struct {
        const char* what;
        std::function<void()> open, close;
    } screens[] = {
        {"drawing pad", [&] { main->symbol_pad->show(); }, [&] { main->symbol_pad->hide(); }},
        {"focus lost", [&] { display._set_focused(false); }, [&] { display._set_focused(true); }},
        {"tree paused", [&] { tree->set_paused(true); }, [&] { tree->set_paused(false); }},
    };
    for (const auto& s : screens) {
        s.open();
        EXPECT_FALSE(captured()) << s.what << " open";
        s.close();
        EXPECT_TRUE(captured()) << s.what << " closed";
    }
    main->match_flow->_return_to_main_menu();
    EXPECT_FALSE(captured()) << "back in the main menu";
}

TEST_F(MainTest, ANewerIntroAbandonsTheOlder) {
    Main* main = start();
    main->match_flow->start_match();
    run(0.5);
    main->match_flow->start_match();  // restarts the countdown
    EXPECT_EQ(main->match_flow->intro().countdown_text(), "3");
    run(1.0);
    EXPECT_FALSE(main->match_started);
    run(1.0);
    EXPECT_TRUE(main->match_started);
}

TEST_F(MainTest, F3TogglesTheFarCameraAndSavesIt) {
    Main* main = start();
    run(0.05);
    platform::KeyEvent f3;
    f3.keycode = platform::keycode::F3;
    f3.physical_key = platform::key::F3;
    f3.pressed = true;
    tree->push_input(f3);
    EXPECT_TRUE(main->camera_rig->is_far_camera());
    EXPECT_EQ(main->settings->get_value("camera_far", false), true);
    platform::KeyEvent repeat = f3;
    repeat.repeat = true;
    tree->push_input(repeat);  // a held key does not toggle again
    EXPECT_TRUE(main->camera_rig->is_far_camera());
    // Saved at once: a second run starts far.
    tree.reset();
    Main* again = start();
    EXPECT_TRUE(again->camera_rig->is_far_camera());
}

TEST_F(MainTest, GuestSendsNeutralInputWhilePausedAndHostPacesStates) {
    Main* main = start();
    run(0.05);
    ASSERT_TRUE(online_test::open_link(*main->lan_server, *main->network_client));
    main->online_mode = true;
    main->match_started = true;
    main->online_role = OnlineRole::Host;
    const size_t sent_before = main->network_client->sent_count();
    for (int i = 0; i < 60; ++i)
        tree->physics_step();
    EXPECT_EQ(main->network_client->sent_count(), sent_before + 20u);
    EXPECT_EQ(main->network_client->last_sent()["type"], "state");

    main->online_role = OnlineRole::Guest;
    main->network_client->role = OnlineRole::Guest;
    tree->physics_step();
    const auto& sent = main->network_client->last_sent();
    EXPECT_EQ(sent["type"], "input");
    for (const char* key : {"move", "camera_forward", "camera_right", "aim", "pressed", "just", "sprint"})
        EXPECT_TRUE(sent["state"].contains(key)) << key;
}

}  // namespace

namespace {

TEST_F(MainTest, InkClashGivesTheRivalAColourApart) {
    Main* main = start();
    struct Case {
        int player_ink;  // index into the ink colours
        AiStyle rival_style;
        bool colorblind;
        glm::vec4 expected;  // the rival's colour after the rule
    } cases[] = {
        // GREEN against the duelist's green: orange, the first fallback far enough away.
        {1, AiStyle::Duelist, false, {1.0f, 0.373f, 0.122f, 1.0f}},
        // ORANGE against the counter style: orange is rejected, blue taken.
        {2, AiStyle::Counter, false, {0.255f, 0.412f, 0.882f, 1.0f}},
        // BLUE against the duelist is far enough apart already.
        {0, AiStyle::Duelist, false, ai_style_entry(AiStyle::Duelist).ink},
    };
    for (const auto& c : cases) {
        main->tree()->service<WorldLooks>().colorblind = c.colorblind;
        main->player->set_ink_color(CharacterRoster::ink_color(c.player_ink));
        main->enemy->set_ai_style(c.rival_style);
        const glm::vec4 before = main->player->ink_color;
        main->_resolve_ink_colors();
        EXPECT_EQ(main->player->ink_color, before) << "the player's colour never changes";
        EXPECT_NEAR(glm::distance(main->enemy->ink_color, c.expected), 0.0f, 1e-5)
            << c.player_ink << " vs " << ai_style_name(c.rival_style);
        EXPECT_GE(Main::_hue_distance(main->player->ink_color, main->enemy->ink_color), 0.17f);
    }
    // On the online guest the rule does nothing.
    main->online_mode = true;
    main->online_role = OnlineRole::Guest;
    main->player->set_ink_color(CharacterRoster::ink_color(1));
    main->enemy->set_ai_style(AiStyle::Duelist);
    main->_resolve_ink_colors();
    EXPECT_EQ(main->enemy->ink_color, ai_style_entry(AiStyle::Duelist).ink);
}

}  // namespace

namespace {

// The whole game on the headless tree: after START MATCH and the countdown, the keyboard drives the
// player through the camera rig, while the rival (no AI yet) stands where it spawned.
TEST_F(MainTest, KeyboardDrivesThePlayerAfterTheCountdown) {
    Main* main = start();
    auto key = [&](int physical, bool down) {
        platform::KeyEvent e;
        e.physical_key = physical;
        e.keycode = physical;
        e.pressed = down;
        // As the device bridge hands it over: the input map first, then the tree.
        platform::Input::of(*tree).parse_input_event(e);
        tree->push_input(e);
    };
    run(0.5);
    Fighter* p = main->player;
    // The spawn is close to an alley wall: the body settles clear of it and stands on the floor.
    EXPECT_TRUE(p->is_on_floor());
    const glm::vec3 spawn = p->global_position();
    EXPECT_NEAR(spawn.y, 0.024f, 0.01f);

    // Before control is handed over, keys do nothing.
    key(platform::key::W, true);
    run(0.3);
    EXPECT_LT(glm::distance(p->global_position(), spawn), 0.01f);
    key(platform::key::W, false);

    main->match_flow->start_match();
    run(2.0);
    ASSERT_TRUE(p->input_enabled);
    const glm::vec3 start = p->global_position();
    main->enemy->ai().idle = true;  // the rival stands, so any move of it would be the keyboard's
    const glm::vec3 enemy_start = main->enemy->global_position();

    // Forward is the camera's flat forward; the jog reaches 0.76 of the run speed.
    const glm::vec3 forward = main->camera_rig->get_flat_forward();
    key(platform::key::W, true);
    run(0.6);
    const glm::vec3 moved = p->global_position() - start;
    EXPECT_GT(glm::dot(moved, forward), 2.5f);
    EXPECT_NEAR(glm::length(glm::vec2(p->velocity.x, p->velocity.z)), 0.76f * p->move_speed, 0.05f);
    // The body turns to face where it runs.
    EXPECT_GT(glm::dot(p->facing(), forward), 0.95f);
    key(platform::key::W, false);

    // Space jumps: off the floor, then back on it.
    run(0.5);
    key(platform::key::SPACE, true);
    frames(2);
    key(platform::key::SPACE, false);
    EXPECT_FALSE(p->is_on_floor());
    EXPECT_GT(p->velocity.y, 5.0f);
    run(1.5);
    EXPECT_TRUE(p->is_on_floor());

    EXPECT_LT(glm::distance(main->enemy->global_position(), enemy_start), 0.01f);
}

}  // namespace

namespace {

// A new match puts each fighter on its spawn facing its rival, and walks the player out of the alley
// wall behind it in half-metre steps until its camera has room: the player sees its own fighter.
TEST_F(MainTest, ANewMatchFacesTheFightersOutOfTheirSpawns) {
    Main* main = start();
    run(0.2);
    main->match_flow->start_match();
    Fighter* p = main->player;
    const glm::vec3 spawn = ArenaBuilder::PLAYER_SPAWN;
    glm::vec3 to_rival = ArenaBuilder::ENEMY_SPAWN - spawn;
    to_rival.y = 0.0f;
    to_rival = glm::normalize(to_rival);

    EXPECT_GT(glm::dot(p->facing(), to_rival), 0.999f);
    const glm::vec3 moved = p->global_position() - spawn;
    const float steps = glm::length(moved) / 0.5f;
    EXPECT_GE(steps, 1.0f - 1e-3f) << "the wall behind the spawn leaves the camera no room";
    EXPECT_LE(steps, 8.0f + 1e-3f);
    EXPECT_NEAR(steps, std::round(steps), 1e-3f) << "whole half-metre steps";
    EXPECT_GT(glm::dot(glm::normalize(moved), to_rival), 0.999f);
    EXPECT_GE(main->_camera_room_behind(p, to_rival), 3.4f);
    // The rival turned toward the player too.
    EXPECT_GT(glm::dot(main->enemy->facing(), -to_rival), 0.999f);

    // Through the countdown the camera settles behind the fighter, whose body stays in view.
    run(2.0);
    ASSERT_NE(p->presentation().body_root, nullptr);
    EXPECT_TRUE(p->presentation().body_root->is_visible());
    EXPECT_GT(glm::distance(main->camera_rig->get_camera_global_position(), p->global_position()), 3.0f);
}

}  // namespace

namespace {

using namespace vantrel;

// A world that counts what its fighters ask of it.
struct CountingMain : Main {
    using Main::Main;
    int floor_paints = 0;
    void paint_floor_ink(const glm::vec3&, const glm::vec4&, float) override { ++floor_paints; }
};

}  // namespace

TEST_F(MainTest, FightersReachMainAsTheirWorld) {
    tree = std::make_unique<platform::SceneTree>();
    auto* main = tree->set_root(std::make_unique<CountingMain>((dir / "settings.cfg").string()));
    run(0.2);
    ASSERT_EQ(main->player->_world(), static_cast<FighterWorld*>(main));
    EXPECT_EQ(main->enemy->_world(), static_cast<FighterWorld*>(main));
    main->player->ink = 50.0f;
    main->player->locomotion().do_jump();  // a ki jump: a paint mark now, a burst (and its sound) for presentation
    EXPECT_EQ(main->floor_paints, 1);
    int bursts = 0;
    for (const MatchEvent& e : main->events().pending()) bursts += std::holds_alternative<KiJumpBurstEvent>(e) ? 1 : 0;
    EXPECT_EQ(bursts, 1);
}

TEST_F(MainTest, TheRivalsStyleFollowsTheStartSeed) {
    auto style_for = [&](uint64_t seed) {
        tree = std::make_unique<platform::SceneTree>();
        auto m = std::make_unique<Main>((dir / "settings.cfg").string());
        m->seed_world(seed);
        return tree->set_root(std::move(m))->enemy->ai_style;
    };
    std::set<AiStyle> seen;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        const AiStyle style = style_for(seed);
        EXPECT_EQ(style_for(seed), style) << "seed " << seed << " picks the same style again";
        seen.insert(style);
    }
    EXPECT_EQ(seen.size(), AI_STYLES.size()) << "a dozen starts meet every style";
}

TEST(MainSeed, EnvironmentFixesTheSeedAndEntropyVariesIt) {
    struct Case {
        const char* env;
        bool fixed;
        uint64_t value;
    } cases[] = {{"42", true, 42}, {"0x10", true, 16}, {"18446744073709551615", true, ~uint64_t(0)},
                 {"forty", false, 0}, {"12abc", false, 0}, {"", false, 0}};
    for (const Case& c : cases) {
        ::setenv("VANTREL_SEED", c.env, 1);
        const uint64_t a = Main::start_seed(), b = Main::start_seed();
        if (c.fixed) {
            EXPECT_EQ(a, c.value) << c.env;
            EXPECT_EQ(b, c.value) << c.env;
        } else {
            EXPECT_NE(a, b) << "'" << c.env << "' is no seed: each start draws its own";
        }
    }
    ::unsetenv("VANTREL_SEED");
    EXPECT_NE(Main::start_seed(), Main::start_seed());
}

TEST_F(MainTest, TheSkillKeyLeavesTheMatchRunningUntilThePadCanDraw) {
    Main* main = start();
    main->match_flow->start_match();
    run(2.0);
    ASSERT_TRUE(main->match_started);
    auto key = [&](bool down) {
        platform::KeyEvent e;
        e.physical_key = e.keycode = platform::key::R;
        e.pressed = down;
        platform::Input::of(*tree).parse_input_event(e);
        tree->push_input(e);
    };
    key(true);
    frames(2);
    key(false);
    frames(2);
    EXPECT_FALSE(main->symbol_pad->is_visible());
    EXPECT_DOUBLE_EQ(tree->time_scale(), 1.0);
}

TEST_F(MainTest, ACrescentInFlightEndsWhenANewMatchStarts) {
    Main* main = start();
    main->match_flow->start_match();
    run(2.0);
    Fighter* p = main->player;
    p->charge()._run_ink_crescent(p->facing(), 1.0f);
    frames(3);
    ASSERT_NE(main->find_child("InkCrescentCarrier", false), nullptr);
    const int generation = main->match_generation();
    main->start_quick_duel();
    EXPECT_EQ(main->match_generation(), generation + 1);
    frames(2);
    EXPECT_EQ(main->find_child("InkCrescentCarrier", false), nullptr);
    // One thrown in the new match flies.
    p->charge()._run_ink_crescent(p->facing(), 1.0f);
    frames(3);
    EXPECT_NE(main->find_child("InkCrescentCarrier", false), nullptr);
}
