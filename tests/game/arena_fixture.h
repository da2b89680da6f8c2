#pragma once
// The whole arena built headless under a stand-in for Main, with a texture loader that records what was
// asked for and lets only some textures load: the fixture of the built-arena and rain tests.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "game/world/arena_builder.h"
#include "game/world/arena_layout.h"
#include "platform/assets/image.h"
#include "platform/core/node3d.h"
#include "platform/core/random.h"
#include "platform/core/scene_tree.h"

namespace arena_test {

using namespace vantrel;

inline platform::TexturePtr tiny_texture() {
    return platform::make_texture(platform::make_image(2, 2, 4, {255, 255, 255, 255}));
}

// A headless Main stand-in with the whole arena built under it.
struct ArenaFixture : ::testing::Test {
    platform::SceneTree tree;
    platform::Random rng{1234};
    ArenaBuilder builder{rng};
    platform::Node* main_node = nullptr;
    std::set<std::string> textures_asked;
    bool with_textures = true;

    void build() {
        main_node = tree.set_root(std::make_unique<platform::Node3D>("Main"));
        builder.set_texture_loader([this](const std::string& path) -> platform::TexturePtr {
            textures_asked.insert(path);
            // Only the first three splats exist, as if the rest failed to load.
            if (!with_textures || path.find("splat_4") != std::string::npos ||
                path.find("splat_5") != std::string::npos || path.find("splat_6") != std::string::npos ||
                path.find("splat_7") != std::string::npos || path.find("splat_8") != std::string::npos)
                return nullptr;
            return tiny_texture();
        });
        builder._build_world(*main_node);
    }
    const ArenaLayout& layout() const { return *builder.layout(); }
};

}  // namespace arena_test
