#pragma once
// The whole game headless for tests: a scene tree with Main as its root (null renderer, null audio),
// its settings file in a folder of the test's own that is removed afterwards, and the clock driven
// in whole frames at 60 a second; the millisecond clock is the steps' own (StepClock), as in the
// headless runner, so what a test sees never hangs on how fast the machine runs it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/main/main.h"
#include "platform/core/scene_tree.h"

namespace main_test {

class MainWorld : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() / ("vantrel_" + std::string(info->test_suite_name()) + "_" +
                                                        std::to_string(::getpid()) + "_" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        tree.reset();
        std::filesystem::remove_all(dir);
    }
    // A fresh game (any earlier one in this test is dropped first).
    vantrel::Main* start() {
        tree.reset();
        tree = std::make_unique<platform::SceneTree>();
        tree->use_step_clock(100000);
        return tree->set_root(std::make_unique<vantrel::Main>((dir / "settings.cfg").string()));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree->advance_frame(1.0 / 60.0);
    }
    void run(double seconds) { frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    std::filesystem::path dir;
    std::unique_ptr<platform::SceneTree> tree;
};

}  // namespace main_test
