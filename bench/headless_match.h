#pragma once
// The whole game headless for benchmarks: Main on the null renderer and null audio, its settings in a
// folder of its own, started into a duel through the countdown and then left to run `settle_frames`.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game/main/main.h"
#include "game/menus/match_flow.h"
#include "platform/assets/image.h"
#include "platform/core/scene_tree.h"

class HeadlessMatch {
public:
    HeadlessMatch(const std::string& name, int settle_frames)
        : old_root_(platform::resource_root()), dir_(std::filesystem::temp_directory_path() / name) {
        ::setenv("ALSOFT_DRIVERS", "null", 0);
        platform::set_resource_root(VANTREL_SOURCE_DIR);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        tree_ = std::make_unique<platform::SceneTree>();
        main = tree_->set_root(std::make_unique<vantrel::Main>((dir_ / "settings.cfg").string()));
        frames(6);
        main->match_flow->start_match();
        for (int i = 0; i < 120 && !main->match_started; ++i) frames(1);
        frames(settle_frames);
    }
    ~HeadlessMatch() {
        tree_.reset();
        std::filesystem::remove_all(dir_);
        platform::set_resource_root(old_root_);
    }
    HeadlessMatch(const HeadlessMatch&) = delete;
    HeadlessMatch& operator=(const HeadlessMatch&) = delete;

    platform::SceneTree& tree() { return *tree_; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree_->advance_frame(1.0 / 60.0);
    }

    vantrel::Main* main = nullptr;

private:
    std::string old_root_;
    std::filesystem::path dir_;
    std::unique_ptr<platform::SceneTree> tree_;
};
