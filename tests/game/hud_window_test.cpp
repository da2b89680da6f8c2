// The HUD in a real window on the test X server, at 1280 x 720 and at 1920 x 1080: during a duel with
// the rival near, the band sits centred at the top with both points and the clock, the crosshair at the
// centre and both billboards above the fighters; the meter shows while the player charges ki; and at
// the match end (at 1280 x 720) the band shows the zeroed points again and the crosshair has gone. With VANTREL_SHOT_DIR set, each moment is also
// written as a picture to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_locomotion.h"
#include "game/fighter/fighter_melee.h"
#include "game/fighter/fighter_status.h"
#include "game/hud/game_hud.h"
#include "game/main/main.h"
#include "game/menus/match_flow.h"
#include "platform/app/app.h"
#include "platform/assets/image.h"
#include "platform/core/scene_tree.h"
#include "platform/render/renderer.h"
#include "platform/ui/basic_controls.h"
#include "support/temp_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

class HudWindowTest : public ::testing::Test {
protected:
    void open(glm::ivec2 size) {
        size_ = size;
        setenv("SDL_VIDEODRIVER", "x11", 1);
        platform::set_resource_root(VANTREL_SOURCE_DIR);
        platform::AppConfig config;
        config.title = "vantrel hud test";
        config.width = size_.x;
        config.height = size_.y;
        config.resizable = false;
        std::string error;
        ASSERT_TRUE(app.init(config, &error)) << error;
        main = app.tree().set_root(std::make_unique<vantrel::Main>(dir.file("settings.cfg")));
        frames(5);
    }
    void TearDown() override {
        if (main) app.tree().clear_root();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            app.iterate(1.0 / 60.0);
    }
    void shot(const std::string& name) {
        const char* out = std::getenv("VANTREL_SHOT_DIR");
        if (!out) return;
        frames(1);
        const std::string size = std::to_string(size_.x) + "x" + std::to_string(size_.y);
        if (platform::Renderer* r = app.render_backend())
            r->save_screenshot(std::string(out) + "/hud_" + size + "_" + name + ".png");
    }
    void rival_near() {
        vantrel::Fighter* p = main->player;
        const glm::vec3 f = p->facing();
        const glm::vec3 side(-f.z, 0.0f, f.x);
        main->enemy->set_global_position(p->global_position() + f * 2.4f + side * 0.9f);
        main->enemy->set_facing_yaw(p->facing_yaw() + 3.14159265f);
        main->enemy->reset_physics_interpolation();
    }

#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler mesa_allocations;
#endif
    test_support::TempDir dir{"vantrel_hud_window"};
    platform::App app;
    vantrel::Main* main = nullptr;
    glm::ivec2 size_{1280, 720};
    void run_duel(bool to_the_end);
};

void HudWindowTest::run_duel(bool to_the_end) {
    main->match_flow->start_match();
    rival_near();
    for (int i = 0; i < 240 && !main->match_started; ++i) frames(1);
    ASSERT_TRUE(main->match_started);
    main->enemy->set_input_enabled(false);
    rival_near();
    main->score_player = 2;
    main->score_enemy = 1;
    main->_refresh_score_hud();
    frames(70);

    vantrel::GameHud& hud = *main->hud();
    const float width = static_cast<float>(size_.x);
    const platform::Rect2 band = hud._score_hud_root->global_rect();
    EXPECT_FLOAT_EQ(band.position.x + band.size.x * 0.5f, width * 0.5f) << "the band is centred";
    EXPECT_FLOAT_EQ(band.position.y, 0.0f) << "at the top";
    // 472 x 92 at the 1280 x 720 layout, scaled to the window as the menus are (1.5 at 1920 x 1080).
    EXPECT_FLOAT_EQ(band.size.x, 472.0f * width / 1280.0f);
    EXPECT_FLOAT_EQ(band.size.y, 92.0f * width / 1280.0f);
    EXPECT_EQ(hud.score_player_label->text(), "2");
    EXPECT_EQ(hud.score_enemy_label->text(), "1");
    EXPECT_NE(hud.timer_label->text(), "0:00");
    EXPECT_TRUE(hud._score_hud_root->is_visible_in_tree());
    EXPECT_TRUE(hud.crosshair_root->is_visible_in_tree());
    const platform::Rect2 cross = hud.crosshair_root->global_rect();
    EXPECT_FLOAT_EQ(cross.position.x + cross.size.x * 0.5f, width * 0.5f);
    EXPECT_TRUE(main->player->status()._status_root->is_visible_in_tree());
    EXPECT_TRUE(main->enemy->status()._status_root->is_visible_in_tree());
    shot("duel_full_health");

    // The rival low and the player's ki past both pips, then charging.
    main->enemy->hp = main->enemy->max_hp * 0.15f;
    main->enemy->status()._update_status_values();
    main->player->ink = 60.0f;
    main->player->status()._update_status_values();
    main->player->locomotion()._set_charging(true);
    frames(1);
    main->player->locomotion()._set_charging(true);
    EXPECT_TRUE(main->player->status()._charge_meter_root->is_visible());
    EXPECT_TRUE(main->player->status().pip_a_lit());
    EXPECT_FALSE(main->player->status().pip_b_lit());
    shot("low_health_charging");
    main->player->locomotion()._set_charging(false);
    if (!to_the_end) return;

    // The knock-out that ends the match.
    vantrel::Fighter* p = main->player;
    vantrel::Fighter* e = main->enemy;
    e->set_global_position(p->global_position() + p->facing() * 1.5f);
    e->reset_physics_interpolation();
    e->hp = 1.0f;
    e->invuln = 0.0f;
    p->melee().set_attack_cd(0.0f);
    p->melee().do_attack();
    for (int i = 0; i < 60 * 8 && main->match_started; ++i) frames(1);
    ASSERT_FALSE(main->match_started);
    EXPECT_EQ(hud.score_player_label->text(), "0");
    EXPECT_FALSE(hud.crosshair_root->is_visible());
    shot("match_over");
}

TEST_F(HudWindowTest, TheHudDuringADuelAt1280x720UnderXvfb) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window tests run under the test X server";
    open({1280, 720});
    // The match's end takes some hundred frames, slow under the sanitizers; its rules are covered
    // headless, so in a window it runs when pictures are asked for.
    if (!HasFatalFailure()) run_duel(std::getenv("VANTREL_SHOT_DIR") != nullptr);
}

TEST_F(HudWindowTest, TheHudDuringADuelAt1920x1080UnderXvfb) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window tests run under the test X server";
    open({1920, 1080});
    if (!HasFatalFailure()) run_duel(false);
}

}  // namespace
