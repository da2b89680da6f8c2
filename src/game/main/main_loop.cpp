// Main's two update rates.
#include "game/fighter/fighter.h"
#include "game/input/symbol_pad.h"
#include "game/input/virtual_stick.h"
#include "game/main/main.h"
#include "game/menus/main_menu.h"
#include "game/menus/match_flow.h"
#include "game/net/multiplayer_client.h"
#include "game/shell/camera_rig.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/render/camera3d.h"
#include "platform/render/viewport.h"
#include "platform/ui/control.h"

namespace vantrel {

void Main::process(double) {
    _fit_ui_to_window();
    _update_auto_quality();
    _update_rain_position();

    // The score band hides whenever the main menu shows.
    if (_score_hud_root && match_flow) {
        platform::Control* menu = match_flow->main_menu()._menu_root;
        _score_hud_root->set_visible(!(menu && menu->is_visible_in_tree()));
    }

    // The label changes once a second; formatting it every frame would make a string a frame.
    if (const long seconds = clock_seconds(game_mode, match_time);
        seconds != _timer_text_seconds || game_mode != _timer_text_mode || timer_text.empty()) {
        timer_text = clock_text(game_mode, match_time);
        _timer_text_seconds = seconds;
        _timer_text_mode = game_mode;
    }

    if (player && left_stick) {
        player->mobile_move = left_stick->value;
        if (mobile_ui) player->mobile_sneak = left_stick->sneak_held;
    }

    if (match_started && !local_versus && tree() && SymbolPad::can_draw() &&
        platform::Input::of(*tree()).is_action_just_pressed(action_string(Action::Skill)))
        _toggle_symbols();

    _update_cannon_reticles();

    if (local_versus) {
        if (!_split_rigs.empty() && _split_rigs[0] && camera_rig) {
            camera_rig->yaw = _split_rigs[0]->yaw;
            camera_rig->pitch = _split_rigs[0]->pitch;
            camera_rig->distance = _split_rigs[0]->distance;
        }
    }
}

void Main::physics_process(double delta) {
    // The match clock and the modes' rules run on the step, so the frames never decide them.
    if (match_started) match_time += delta;
    online_->_network_step(delta);
}

}  // namespace vantrel
