#pragma once
// MatchFlow: the menu layer above the game (layer 20, running while the world is paused). It builds
// every screen once in `setup` and afterwards only shows and hides them. Each screen is an object of
// its own that owns its widgets and state (main_menu.h, info_panels.h, settings_panel.h,
// controls_panel.h, pause_menu.h, match_over.h, character_select.h, match_intro.h, control_hints.h,
// with the ink kit in ink_kit.h); the layer itself routes input to them (the hook before the
// interface controls, the unhandled input, the back chain of Esc and B), keeps the online pause in
// force every frame, and holds the few operations that cross screens: leaving a match, the pointer.
//
// It reaches the game only through its MenuHost; the fighters and the settings store it holds directly.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/ref.h"
#include "platform/ui/canvas_layer.h"

namespace platform {
class Control;
class BaseButton;
class InputEvent;
}  // namespace platform

namespace vantrel {

class MenuHost;
class Fighter;
class VantrelSettings;
class InkKit;
class MainMenu;
class InfoPanels;
class SettingsPanel;
class ControlsPanel;
class PauseMenu;
class MatchOver;
class CharacterSelect;
class MatchIntro;
class ControlHints;

class MatchFlow : public platform::CanvasLayer {
public:
    static constexpr int LAYER = 20;
    static constexpr float PAD_PRESS_AXIS = 0.6f;  // stick travel that counts as a press on a menu
    // Every screen is laid out for this window size and drawn scaled to fit the real window, keeping
    // its aspect: the full-screen roots stretch to the window's shape, the panels keep their proportions.
    static constexpr glm::vec2 DESIGN_SIZE{1280.0f, 720.0f};
    // The layer's scale for a window of this size (1 for an unknown size).
    static float fit_scale(glm::vec2 window_size);

    MatchFlow();
    ~MatchFlow() override;

    // host_node is the node behind host: the host is asked nothing once that node is gone.
    void setup(MenuHost* host, platform::Node* host_node, Fighter* player, Fighter* enemy, bool is_mobile,
               VantrelSettings* settings);

    void input(platform::InputEvent& event) override;
    void unhandled_input(platform::InputEvent& event) override;
    void process(double delta) override;

    // ---- the screens
    InkKit& kit() const { return *kit_; }
    MainMenu& main_menu() const { return *main_menu_; }
    InfoPanels& info_panels() const { return *info_panels_; }
    SettingsPanel& settings_panel() const { return *settings_panel_; }
    ControlsPanel& controls_panel() const { return *controls_panel_; }
    PauseMenu& pause_menu() const { return *pause_menu_; }
    MatchOver& match_over() const { return *match_over_; }
    CharacterSelect& character_select() const { return *character_select_; }
    MatchIntro& intro() const { return *intro_; }
    ControlHints& hints() const { return *hints_; }

    // ---- what the screens share
    MenuHost* host() const { return host_node_ ? host_ : nullptr; }
    Fighter* player() const { return player_.get(); }
    Fighter* enemy() const { return enemy_.get(); }
    platform::Node* host_node() const { return host_node_.get(); }
    VantrelSettings* settings_store() const { return settings_; }
    bool is_mobile() const { return mobile_; }
    void _ui_sound(const std::string& sound, double volume_db = -8.0);
    void _set_local_input(bool enabled);
    void set_fighters_input(bool enabled);
    void _hide_gameplay_hud();
    bool _close_open_symbol_pad();
    void _drop_pending_rune_tap();
    // Asked every frame, so a screen that opens or closes by any path frees or takes the pointer.
    void _update_mouse_capture();

    // ---- the routing
    // Open while the pause menu shows, or the settings panel opened from it.
    bool is_pause_overlay_open() const;
    // The pointer is captured while a match is being played on a desktop: no menu or overlay open, the
    // world running and the drawing pad shut. (The window lets it go while it has no focus.)
    bool wants_mouse_captured() const;
    // One step of Esc's and B's back chain; true when it acted.
    bool _menu_back(bool allow_pause);
    // The innermost screen that shows: match over, controls, settings, pause, main menu; or none.
    platform::Control* _active_menu_root() const;
    bool _any_menu_open() const;
    // Depth first in child order, hidden subtrees skipped: the first enabled button that takes focus.
    static platform::BaseButton* _first_focusable(platform::Node* node);

    // ---- across screens
    // A duel at once through the countdown, past the fighter select (the command line and the tools).
    void start_match();
    // Every overlay of a match closed, the intro called off, control off.
    void _clear_match_ui();
    void _return_to_main_menu();

private:
    void _fit_to_window();
    // A controller press that only places the focus on a menu (the hook before the controls).
    bool _focus_first_on_press(platform::InputEvent& event);

    MenuHost* host_ = nullptr;
    platform::Ref<platform::Node> host_node_;
    platform::Ref<Fighter> player_;
    platform::Ref<Fighter> enemy_;
    VantrelSettings* settings_ = nullptr;
    bool mobile_ = false;

    std::unique_ptr<InkKit> kit_;
    std::unique_ptr<MainMenu> main_menu_;
    std::unique_ptr<InfoPanels> info_panels_;
    std::unique_ptr<SettingsPanel> settings_panel_;
    std::unique_ptr<ControlsPanel> controls_panel_;
    std::unique_ptr<PauseMenu> pause_menu_;
    std::unique_ptr<MatchOver> match_over_;
    std::unique_ptr<CharacterSelect> character_select_;
    std::unique_ptr<MatchIntro> intro_;
    std::unique_ptr<ControlHints> hints_;
};

}  // namespace vantrel
