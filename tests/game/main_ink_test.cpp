// Main's side of the paint on the headless tree: the fighters' paint reaches the store, the budget
// follows the quality level and the mode, a new match starts clean, and only the online guest takes
// the host's ink events.
#include <gtest/gtest.h>

#include <filesystem>

#include "main_test_world.h"
#include "game/fighter/fighter.h"
#include "game/fighter/fighter_paint.h"
#include "game/ink/ink_system.h"
#include "game/main/main.h"
#include "platform/core/scene_tree.h"

namespace {

using namespace vantrel;

class MainInkTest : public main_test::MainWorld {
protected:
    void SetUp() override {
        MainWorld::SetUp();
        main = start();
        frames(6);
    }
    Main* main = nullptr;
};

TEST_F(MainInkTest, TheFightersPaintReachesTheStoreAndANewMatchStartsClean) {
    ASSERT_NE(main->ink, nullptr);
    EXPECT_TRUE(main->has_ink_painting());
    main->start_quick_duel();
    Fighter* p = main->player;
    tree->advance_frame(1.0 / 60.0);
    p->paint()._paint_floor(p->global_position(), 0.6f);
    EXPECT_GT(main->ink->store().size(), 0);
    EXPECT_TRUE(main->is_own_ink_at(p->global_position(), p->ink_color));
    EXPECT_FALSE(main->is_own_ink_at(p->global_position(), main->enemy->ink_color));
    main->start_quick_duel();
    EXPECT_EQ(main->ink->store().size(), 0);
}

TEST_F(MainInkTest, TheBudgetFollowsTheQualityAndDoublesInThePaintModes) {
    EXPECT_EQ(main->max_ink_marks(), 640) << "the desktop's default quality";
    struct Case {
        GameMode mode;
        int quality, budget;
    } cases[] = {{GameMode::Duel, 0, 220}, {GameMode::Duel, 1, 420}, {GameMode::Duel, 2, 640},
                 {GameMode::Turf, 0, 440}, {GameMode::Splash, 1, 840}, {GameMode::Turf, 2, 1280},
                 {GameMode::Wells, 2, 640}};
    for (const Case& c : cases) {
        main->game_mode = c.mode;
        main->_apply_ink_budget(c.quality);
        EXPECT_EQ(main->max_ink_marks(), c.budget) << int(c.mode) << " " << c.quality;
    }
    // Lowering the level draws fewer marks at once, but the match keeps them all: 600 marks at quality 2
    // in a duel, then quality 1 draws the newest 420 and the store still holds 600.
    main->game_mode = GameMode::Duel;
    main->_apply_ink_budget(2);
    for (int i = 0; i < 600; ++i)
        main->ink->_create_surface_splat({-8.0f + 0.01f * float(i % 300), 0.0f, 10.0f}, {0, 1, 0},
                                         main->player->ink_color, 0.2f);
    ASSERT_EQ(main->ink->store().size(), 600);
    main->_apply_ink_budget(1);
    EXPECT_EQ(main->ink->store().size(), 600);
    main->ink->sync_batch();
    int drawn = 0;
    for (int i = 600 - 420; i < 600; ++i) drawn += main->ink->store().at(i).dark_edge ? 2 : 1;
    EXPECT_EQ(main->ink->multimesh()->visible_instance_count(), drawn);
}

TEST_F(MainInkTest, OnlyTheOnlineGuestTakesTheHostsInkEvents) {
    const platform::Value event =
        InkSystem::ink_event("trail", main->player->global_position(), {0, 1, 0}, {0.9f, 0.1f, 0.1f, 1.0f}, 0.5f);
    main->_on_online_remote_ink_event(event);
    EXPECT_EQ(main->ink->store().size(), 0) << "offline, no event is taken";
    main->online_mode = true;
    main->online_role = OnlineRole::Guest;
    main->player->paint()._paint_floor(main->player->global_position(), 0.6f);
    EXPECT_EQ(main->ink->store().size(), 0) << "the guest paints nothing of its own";
    main->_on_online_remote_ink_event(event);
    EXPECT_EQ(main->ink->store().size(), 1);
    EXPECT_FALSE(main->_applying_remote_ink_event);
}

}  // namespace
