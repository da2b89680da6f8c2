// The automatic graphics level: which renderers draw in software, the level a start begins on, the
// steps the first match's frames make it take, what it remembers (and what memory it refuses), and
// that a level picked in the settings is never changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "main_test_world.h"
#include "game/main/main.h"
#include "game/menus/match_flow.h"
#include "game/shell/settings_manager.h"
#include "game/world/auto_quality.h"
#include "platform/core/scene_tree.h"
#include "platform/render/render_world.h"

namespace {

using namespace vantrel;

constexpr const char* LLVMPIPE = "llvmpipe (LLVM 15.0.6, 256 bits)";
constexpr const char* GPU = "AMD Radeon RX 580 Series (radeonsi, polaris10, LLVM 15.0.6, DRM 3.49)";

TEST(AutoQualityTest, SoftwareRenderersAreKnownByTheirNames) {
    struct Case {
        const char* name;
        bool software;
    } cases[] = {{LLVMPIPE, true},
                 {"softpipe", true},
                 {"Software Rasterizer", true},
                 {"SwiftShader Device (Subzero)", true},
                 {"Microsoft Basic Render Driver", true},
                 {GPU, false},
                 {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                 {"", false}};
    for (const Case& c : cases) EXPECT_EQ(AutoQuality::is_software_renderer(c.name), c.software) << c.name;
}

class AutoQualityRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("vantrel_auto_quality_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = (dir / "graphics_auto.json").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Frames of `ms` each for `seconds`; the last level change they caused (-1: none).
    static int frames(AutoQuality& q, double ms, double seconds) {
        int changed = -1;
        for (double t = 0; t < seconds; t += ms / 1000.0)
            if (const int c = q.on_match_frame(ms / 1000.0); c >= 0) changed = c;
        return changed;
    }
    std::string memory() const {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path dir;
    std::string path;
};

TEST_F(AutoQualityRun, ASoftwareRendererStepsDownToTheLevelThatHoldsSixtyAndRemembersIt) {
    AutoQuality q(path);
    EXPECT_EQ(q.begin(LLVMPIPE), 1);  // the middle level to begin with in software
    // 30 ms frames miss 60 a second: down to low, where 10 ms frames hold it (medium failed: no retry).
    EXPECT_EQ(frames(q, 30.0, 4.5), 0);
    EXPECT_FALSE(q.settled());
    EXPECT_EQ(frames(q, 10.0, 4.5), -1);
    EXPECT_TRUE(q.settled());
    EXPECT_EQ(q.level(), 0);
    EXPECT_EQ(AutoQuality::read_memory(memory(), LLVMPIPE), 0);
    // Settled: later frames change nothing, however slow.
    EXPECT_EQ(frames(q, 50.0, 6.0), -1);

    // The next start on the same renderer begins there and measures nothing; another renderer does not
    // take this machine's memory.
    AutoQuality again(path);
    EXPECT_EQ(again.begin(LLVMPIPE), 0);
    EXPECT_TRUE(again.settled());
    AutoQuality other(path);
    EXPECT_EQ(other.begin(GPU), 2);
    EXPECT_FALSE(other.settled());
}

TEST_F(AutoQualityRun, FramesFarInsideTheTargetTryTheLevelAboveOnceAndComeBackWhenItFails) {
    AutoQuality q(path);
    ASSERT_EQ(q.begin(LLVMPIPE), 1);
    EXPECT_EQ(frames(q, 6.0, 4.5), 2);   // under 55 % of 16.7 ms: try high
    EXPECT_EQ(frames(q, 25.0, 4.5), 1);  // high misses: back to medium, settled there
    EXPECT_TRUE(q.settled());
    EXPECT_EQ(AutoQuality::read_memory(memory(), LLVMPIPE), 1);

    // A GPU that holds 60 at the highest level stays there; one that barely holds it stays where it is.
    AutoQuality fast((dir / "fast.json").string());
    ASSERT_EQ(fast.begin(GPU), 2);
    EXPECT_EQ(frames(fast, 8.0, 4.5), -1);
    EXPECT_TRUE(fast.settled());
    EXPECT_EQ(fast.level(), 2);
    AutoQuality held((dir / "held.json").string());
    ASSERT_EQ(held.begin(LLVMPIPE), 1);
    EXPECT_EQ(frames(held, 16.9, 4.5), -1);
    EXPECT_TRUE(held.settled());
    EXPECT_EQ(held.level(), 1);
}

TEST_F(AutoQualityRun, TheFirstSecondAfterALevelChangeIsNotMeasured) {
    AutoQuality q(path);
    ASSERT_EQ(q.begin(LLVMPIPE), 1);
    // A second of slow frames (loading, program builds) and then fast-enough ones: medium holds.
    EXPECT_EQ(frames(q, 100.0, 0.9), -1);
    EXPECT_EQ(frames(q, 15.0, 3.5), -1);
    EXPECT_TRUE(q.settled());
    EXPECT_EQ(q.level(), 1);
}

TEST(AutoQualityMemory, OnlyAWellFormedMemoryOfThisRendererCounts) {
    const std::string ok = AutoQuality::memory_text(LLVMPIPE, 1);
    EXPECT_EQ(AutoQuality::read_memory(ok, LLVMPIPE), 1);
    const std::string llvm = std::string("\"") + LLVMPIPE + "\"";
    for (const std::string& bad :
         {std::string(), std::string("garbage"), std::string("[1]"), "{\"renderer\": " + llvm + "}",
          "{\"renderer\": " + llvm + ", \"level\": 5}", "{\"renderer\": " + llvm + ", \"level\": -1}",
          "{\"renderer\": " + llvm + ", \"level\": \"1\"}", std::string("{\"renderer\": 3, \"level\": 1}"),
          std::string("{\"renderer\": \"softpipe\", \"level\": 1}"), ok.substr(0, ok.size() / 2)})
        EXPECT_EQ(AutoQuality::read_memory(bad, LLVMPIPE), -1) << bad;
}

class MainAutoQualityTest : public main_test::MainWorld {
protected:
    void start_match(Main* m) {
        m->match_flow->start_match();
        for (int i = 0; i < 600 && !m->match_started; ++i) frames(1);
        ASSERT_TRUE(m->match_started);
    }
};

TEST_F(MainAutoQualityTest, AutomaticFollowsTheRendererAndAPickedLevelStaysFixed) {
    std::ofstream(dir / "settings.cfg") << "[settings]\n";
    Main* main = start();
    frames(2);
    // Headless (no renderer name): automatic is the desktop's highest level, nothing is measured.
    EXPECT_EQ(main->resolved_graphics_quality(), 2);
    EXPECT_EQ(main->auto_quality(), nullptr);
    // A software renderer draws: medium at once, then the first match's frames (60 a second here)
    // settle it there, remembered beside the settings.
    tree->service<platform::RenderWorld>().renderer_name = LLVMPIPE;
    frames(1);
    EXPECT_EQ(main->resolved_graphics_quality(), 1);
    EXPECT_EQ(main->_graphics_level, 1);
    start_match(main);
    run(5.0);
    ASSERT_NE(main->auto_quality(), nullptr);
    EXPECT_TRUE(main->auto_quality()->settled());
    std::ifstream in(dir / Main::AUTO_QUALITY_FILE);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(AutoQuality::read_memory(text.str(), LLVMPIPE), 1);

    // A level picked in the settings holds, on any renderer, and nothing measures it.
    Main* picked = start();
    picked->settings->set_value("graphics_quality", 2, false);
    tree->service<platform::RenderWorld>().renderer_name = LLVMPIPE;
    frames(2);
    start_match(picked);
    run(5.0);
    EXPECT_EQ(picked->resolved_graphics_quality(), 2);
    EXPECT_EQ(picked->_graphics_level, 2);
    EXPECT_EQ(picked->auto_quality(), nullptr);
}

}  // namespace
