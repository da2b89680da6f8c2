#include "game/net/multiplayer_client.h"

#include "platform/core/scene_tree.h"
#include "platform/input/input.h"

namespace vantrel {

using platform::Value;

VantrelMultiplayerClient::VantrelMultiplayerClient() : platform::Node("MultiplayerClient") {
    set_process_mode(platform::ProcessMode::Always);
}
VantrelMultiplayerClient::~VantrelMultiplayerClient() = default;

void VantrelMultiplayerClient::record(const char* type, const Value& payload) {
    ++sent_count_;
    last_sent_ = Value{{"type", type}, {"payload", payload}};
}

void VantrelMultiplayerClient::send_input(const Value& state) {
    if (role == OnlineRole::Guest) record("input", state);
}
void VantrelMultiplayerClient::send_state(const Value& state) {
    if (role == OnlineRole::Host) record("state", state);
}
void VantrelMultiplayerClient::send_combat_event(const Value& event) {
    if (role == OnlineRole::Host) record("combat_event", event);
}
void VantrelMultiplayerClient::send_ink_event(const Value& event) {
    if (role == OnlineRole::Host) record("ink_event", event);
}

Value VantrelMultiplayerClient::capture_local_input(glm::vec2 mobile_move, bool mobile_charge,
                                                    bool mobile_sneak, bool mobile_jump,
                                                    glm::vec3 camera_forward, glm::vec3 camera_right,
                                                    glm::vec3 aim_direction, const Value& pad) {
    platform::Input* input = tree() ? &platform::Input::of(*tree()) : nullptr;
    const Value* pad_pressed = platform::value::find(pad, "pressed");
    Value pressed = Value::object();
    Value just = Value::object();
    // The ten actions a fighter asks about, in order (runes travel as cast messages).
    for (const Action action : FIGHTER_ACTIONS) {
        const std::string& name = action_string(action);
        bool down = input && input->has_action(name) && input->is_action_pressed(name);
        if (pad_pressed && platform::value::get_bool(*pad_pressed, name, false)) down = true;
        if (action == Action::Charge && mobile_charge) down = true;
        if (action == Action::Sneak && mobile_sneak) down = true;
        if (action == Action::Jump && mobile_jump) down = true;
        pressed[name] = down;
        just[name] = down && !was_down_[action_index(action)];
        was_down_[action_index(action)] = down;
    }
    glm::vec2 move(0.0f);
    if (input)
        move = input->get_vector(action_string(Action::MoveLeft), action_string(Action::MoveRight),
                                 action_string(Action::MoveForward), action_string(Action::MoveBack));
    if (glm::length(mobile_move) > 0.08f) move = mobile_move;
    if (const Value* pm = platform::value::find(pad, "move"); pm && pm->is_array() && pm->size() >= 2) {
        const glm::vec2 pv(platform::value::to_double(pm->at(0)), platform::value::to_double(pm->at(1)));
        if (glm::length(pv) > glm::length(move)) move = pv;
    }
    const bool sprint = glm::length(mobile_move) > 0.92f || platform::value::get_bool(pad, "sprint", false);
    Value state = Value::object();
    state["move"] = platform::value::from_vec(move);
    state["camera_forward"] = platform::value::from_vec(camera_forward);
    state["camera_right"] = platform::value::from_vec(camera_right);
    state["aim"] = platform::value::from_vec(aim_direction);
    state["pressed"] = pressed;
    state["just"] = just;
    state["sprint"] = sprint;
    state["client_time"] = tree() ? tree()->ticks_msec() : 0;
    return state;
}

}  // namespace vantrel
