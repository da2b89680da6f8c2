#pragma once
// A fighter's input sources: for a locally driven fighter the bound keys and mouse buttons, a
// controller's overlay and the touch controls; for one driven from outside (the online guest on the
// host, each player in local versus) the last external InputState. Everything that comes from outside
// is checked here, once: non-finite or out-of-range numbers never reach the movement.
#include <glm/glm.hpp>

#include "game/input/input_action.h"
#include "platform/core/value.h"

namespace vantrel {

class Fighter;

class FighterInput {
public:
    explicit FighterInput(Fighter& fighter) : f_(fighter) {}

    // ---- external sources
    // Switching clears what the last external message left.
    void set_network_controlled(bool enabled);
    void set_network_input(const platform::Value& state);
    void set_pad_state(const platform::Value& state);
    // Each external press is seen by exactly one fixed step.
    void end_step() { network_just.reset(); }

    // ---- the queries the step makes
    bool _action_pressed(Action action) const;
    bool _action_just_pressed(Action action) const;
    glm::vec2 _input_vector() const;
    float _input_axis(Action negative, Action positive) const;
    // The touch stick, kept to a sane vector whatever the stick code wrote.
    glm::vec2 _touch_move() const;
    bool _sprint_wish() const;
    // The flat camera axes the player step moves along.
    glm::vec3 movement_forward() const;
    glm::vec3 movement_right() const;

    // ---- controller overlay
    ActionSet pad_pressed;
    ActionSet pad_just;
    glm::vec2 pad_move{0.0f};
    bool pad_sprint = false;

    // ---- the last external message
    ActionSet network_pressed;
    ActionSet network_just;
    glm::vec2 network_move{0.0f};
    glm::vec3 network_camera_forward{0.0f, 0.0f, -1.0f};
    glm::vec3 network_camera_right{1.0f, 0.0f, 0.0f};
    glm::vec3 network_aim_direction{0.0f, 0.0f, -1.0f};
    glm::vec3 network_aim_point{0.0f};
    bool network_sprint = false;

private:
    glm::vec2 _keys_vector() const;

    Fighter& f_;
};

}  // namespace vantrel
