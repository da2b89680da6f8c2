// Main and the rival's AI: the "ai_difficulty" setting at start-up and whenever it changes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_ai.h"
#include "game/main/main.h"
#include "game/shell/settings_manager.h"
#include "platform/core/scene_tree.h"

namespace {

using namespace vantrel;
namespace fs = std::filesystem;

// Checks two levels in one running game: 2 is read from the file at start-up, and 0 is set later
// and must reach the living rival at once, without a new match.
TEST(MainAiTest, TheDifficultySettingShapesTheRival) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("vantrel_main_ai_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The unnamed stream closes at the end of this statement, so the file is complete before Main
    // reads it.
    std::ofstream(dir / "settings.cfg") << "[settings]\nai_difficulty=2\n";
    {
        // Scoped so that the game is torn down before its settings folder is deleted.
        platform::SceneTree tree;
        Main* main = tree.set_root(std::make_unique<Main>((dir / "settings.cfg").string()));
        ASSERT_NE(main->enemy, nullptr);
        EXPECT_NEAR(main->enemy->max_hp, 89.7f, 1e-3f);
        EXPECT_NEAR(main->enemy->hp, 89.7f, 1e-3f);
        EXPECT_NEAR(main->enemy->ai().tempo, 1.6f, 1e-6f);
        EXPECT_NEAR(main->enemy->damage_mult, 1.15f, 1e-6f);
        main->settings->set_value("ai_difficulty", 0, true);
        EXPECT_NEAR(main->enemy->max_hp, 70.2f, 1e-3f);
        EXPECT_NEAR(main->enemy->ai().skill, 0.7f, 1e-6f);
        // The player's fighter keeps its own numbers.
        EXPECT_FALSE(main->player->is_ai_driven());
        EXPECT_NEAR(main->player->ai().tempo, 1.25f, 1e-6f);
    }
    fs::remove_all(dir);
}

}  // namespace
