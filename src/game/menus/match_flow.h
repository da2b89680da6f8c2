#pragma once
// MatchFlow: the menu layer above the game (layer 20, running while the tree is paused). It builds the
// main menu once, shows it at start-up with both fighters standing still, and runs the intro countdown
// that starts a match.
#include <string>

#include "platform/core/ref.h"
#include "platform/core/task.h"
#include "platform/ui/canvas_layer.h"

namespace platform {
class Control;
class Label;
class Button;
}  // namespace platform

namespace vantrel {

class MenuHost;
class Fighter;
class VantrelSettings;

class MatchFlow : public platform::CanvasLayer {
public:
    static constexpr int LAYER = 20;
    static constexpr double COUNT_STEP = 0.42;     // s between the countdown's numbers
    static constexpr double GO_TO_CONTROL = 0.34;  // s from GO to control

    MatchFlow();
    ~MatchFlow() override;

    // host_node is the node behind host: the host is asked nothing once that node is gone.
    void setup(MenuHost* host, platform::Node* host_node, Fighter* player, Fighter* enemy, bool is_mobile,
               VantrelSettings* settings);

    bool is_pause_overlay_open() const { return pause_overlay_open_; }
    // The pointer is captured while a match is being played on a desktop: not in a menu, not while the
    // game is paused or the drawing pad is open. (The window lets it go while it has no focus.)
    bool wants_mouse_captured() const;
    void process(double delta) override;
    void show_main_menu();
    // START MATCH: a duel against the AI, through the countdown.
    void start_match();
    // The countdown: 3, 2, 1, GO, then control on and the match running. A newer intro abandons an
    // older one after any wait.
    platform::Task _run_intro();
    int intro_token() const { return _intro_token; }
    const std::string& countdown_text() const;

    platform::Control* _menu_root = nullptr;
    platform::Label* _countdown_label = nullptr;
    platform::Button* _start_button = nullptr;

private:
    void build_main_menu();
    void build_countdown();
    void _update_mouse_capture();

    MenuHost* host() const { return host_node_ ? host_ : nullptr; }
    void set_fighters_input(bool enabled);

    MenuHost* host_ = nullptr;
    platform::Ref<platform::Node> host_node_;
    platform::Ref<Fighter> player_;
    platform::Ref<Fighter> enemy_;
    VantrelSettings* settings_ = nullptr;
    bool mobile_ = false;
    bool pause_overlay_open_ = false;
    int _intro_token = 0;
};

}  // namespace vantrel
