#pragma once
// The settings that change how one world looks, kept by the tree that draws it (so two trees in one
// process, an online test's host and guest say, each keep their own): the colour-blind ink palette,
// the weapons' neon look and the reader of weapon models. The settings store writes the first two;
// Main's start-up installs the model reader where none is set. A node outside any tree sees the
// defaults: everything off and no models.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/node.h"
#include "platform/core/scene_tree.h"

namespace vantrel {

struct WorldLooks : platform::TreeService {
    // Reads a model file as a node tree; null when it cannot be read.
    using ModelLoader = std::function<std::unique_ptr<platform::Node>(const std::string& path)>;

    bool colorblind = false;  // inks shown in the colour-blind palette
    bool neon_look = false;   // blades in their neon look instead of the ink look
    ModelLoader model_loader;

    // The looks of the node's tree (the defaults when it is in none).
    static const WorldLooks& of(const platform::Node* node) {
        static const WorldLooks defaults;
        const platform::SceneTree* t = node ? node->tree() : nullptr;
        const WorldLooks* looks = t ? t->find_service<WorldLooks>() : nullptr;
        return looks ? *looks : defaults;
    }
};

}  // namespace vantrel
