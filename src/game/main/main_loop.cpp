// Main's two update rates.
#include "game/fighter/fighter.h"
#include "game/input/symbol_pad.h"
#include "game/input/virtual_stick.h"
#include "game/main/main.h"
#include "game/menus/match_flow.h"
#include "game/net/multiplayer_client.h"
#include "game/shell/camera_rig.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/render/camera3d.h"
#include "platform/render/viewport.h"
#include "platform/ui/control.h"

namespace vantrel {

void Main::process(double delta) {
    _update_auto_quality();
    _update_touch_attacks(delta);
    _update_training(delta);
    _update_rain_position();

    // The score band hides whenever the main menu shows.
    if (_score_hud_root && match_flow) {
        platform::Control* menu = match_flow->_menu_root;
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
        _update_split_hud();
        if (!_split_rigs.empty() && _split_rigs[0] && camera_rig) {
            camera_rig->yaw = _split_rigs[0]->yaw;
            camera_rig->pitch = _split_rigs[0]->pitch;
            camera_rig->distance = _split_rigs[0]->distance;
        }
    }
}

void Main::physics_process(double delta) {
    // The match clock and the modes' rules run on the step, so the frames never decide them.
    if (match_started) {
        match_time += delta;
        if (game_mode == GameMode::Wells) {
            _update_wells(delta);
        } else if (_paint_mode()) {
            _update_turf(delta);
        }
    }
    _drive_local_controllers();
    _network_step(delta);
}

void Main::_network_step(double delta) {
    if (!online_mode || !network_client || !match_started) return;
    _network_state_accum += delta;
    if (online_role == OnlineRole::Guest) {
        const glm::vec2 move = player ? player->mobile_move : glm::vec2(0.0f);
        const bool charge = player && player->mobile_charge;
        const bool sneak = player && player->mobile_sneak;
        const bool jump = player && player->mobile_jump_held;
        const glm::vec3 forward = camera_rig ? camera_rig->get_flat_forward() : glm::vec3(0, 0, -1);
        const glm::vec3 right = camera_rig ? camera_rig->get_flat_right() : glm::vec3(1, 0, 0);
        glm::vec3 aim(0, 0, -1);
        if (camera_rig && camera_rig->camera()) aim = camera_rig->get_aim_direction();
        platform::Value state = network_client->capture_local_input(move, charge, sneak, jump, forward, right,
                                                                    aim, _last_pad_overlay);
        if (match_flow && match_flow->is_pause_overlay_open()) {
            // A paused guest keeps sending, but stands still.
            state["move"] = platform::Value::array({0.0, 0.0});
            state["pressed"] = platform::Value::object();
            state["just"] = platform::Value::object();
            state["sprint"] = false;
            network_client->send_input(state);
            return;
        }
        if (player && player->is_aiming())
            state["aim_point"] = platform::value::from_vec(player->cannon_aim_point());
        network_client->send_input(state);
    } else if (online_role == OnlineRole::Host) {
        if (take_state_interval(_network_state_accum)) network_client->send_state(_build_online_state());
    }
}

}  // namespace vantrel
