#pragma once
// HudHost: what the gameplay HUD asks of the game around it (Main in the game, a small host in tests):
// key binding texts, the input device a hint names, the drawing pad, the menus' mode hints and title
// font, and the values of the modes whose rules live elsewhere (the wells' health, the turf shares and
// the turf bar). Each defaults to nothing, so a host without it only skips that part.
#include <string>

#include <glm/glm.hpp>

#include "game/input/input_action.h"
#include "game/input/pad_labels.h"
#include "platform/assets/font.h"

namespace platform {
class Control;
}

namespace vantrel {

// The device whose labels a control hint uses.
enum class HintDevice { Keyboard, Controller, Touch };

class HudHost {
public:
    virtual ~HudHost() = default;

    // ---- input devices and their labels
    // The device of the player at `index` (0 the player, 1 the rival in local versus).
    virtual HintDevice _hint_device(int /*index*/) const { return HintDevice::Keyboard; }
    // The display text of an action's key binding (Action::HeavyAttack -> "RMB").
    virtual std::string get_binding_text(Action /*action*/) const { return {}; }
    // The label of a controller's button (the left or top face button) for the player at `index`.
    virtual std::string _pad_button_label(int /*index*/, PadPosition /*position*/) const { return {}; }
    // The touch layout: "tap" or "buttons".
    virtual std::string touch_layout() const { return "tap"; }

    // ---- the rest of the game
    virtual bool is_drawing_pad_open() const { return false; }
    virtual void refresh_mode_hints(bool /*special_ready*/) {}
    virtual platform::FontPtr _hud_title_font() const { return nullptr; }
    // Both wells' health (false until both wells exist).
    virtual bool _wells_health(float& /*player_well*/, float& /*enemy_well*/) const { return false; }
    // Each side's share of the painted floor, in percent (player, rival).
    virtual glm::vec2 turf_percent() const { return glm::vec2(0.0f); }
    virtual void _build_turf_bar(platform::Control& /*band*/) {}
    virtual void _refresh_turf_bar() {}
};

}  // namespace vantrel
