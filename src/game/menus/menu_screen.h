#pragma once
// A screen of the menu layer: a plain object owned by MatchFlow that builds its widgets as the layer's
// children (or inside another screen's root) and keeps their state. It reaches the game, the fighters,
// the settings store and the other screens through its layer; its signal connections are owned by
// the layer, so they go with it.
#include <string>

namespace platform {
class SceneTree;
}  // namespace platform

namespace vantrel {

class MatchFlow;
class MenuHost;
class Fighter;
class VantrelSettings;

class MenuScreen {
public:
    explicit MenuScreen(MatchFlow& flow) : flow_(flow) {}
    MenuScreen(const MenuScreen&) = delete;
    MenuScreen& operator=(const MenuScreen&) = delete;

protected:
    MenuHost* host() const;
    Fighter* player() const;
    VantrelSettings* settings() const;
    bool mobile() const;
    platform::SceneTree* tree() const;
    void _ui_sound(const std::string& sound, double volume_db = -8.0) const;

    MatchFlow& flow_;
};

}  // namespace vantrel
