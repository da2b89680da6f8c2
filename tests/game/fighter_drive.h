#pragma once
// A scripted run through the arena the way a player plays it: START MATCH, the countdown, then keys
// held and tapped while the camera is turned toward the next waypoint (as the mouse would turn it).
// The headless test checks where the run gets to; the windowed test takes pictures along the way.
#include <cmath>
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_locomotion.h"
#include "game/main/main.h"
#include "game/menus/match_flow.h"
#include "game/shell/camera_rig.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/input/input_events.h"

namespace fighter_drive {

class Drive {
public:
    // `frame` advances the game by one 60 Hz frame (and draws it, in a window).
    Drive(vantrel::Main& main, platform::SceneTree& tree, std::function<void()> frame)
        : main_(main), tree_(tree), frame_(std::move(frame)) {}

    vantrel::Fighter& player() const { return *main_.player; }
    glm::vec3 position() const { return main_.player->global_position(); }
    glm::vec2 flat() const { return {position().x, position().z}; }

    void key(int physical, bool down) {
        platform::KeyEvent e;
        e.physical_key = physical;
        e.keycode = physical;
        e.pressed = down;
        // As the device bridge hands it over: the input map first, then the tree.
        platform::Input::of(tree_).parse_input_event(e);
        tree_.push_input(e);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame_();
    }
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
    void tap(int physical, int held_frames = 2) {
        key(physical, true);
        frames(held_frames);
        key(physical, false);
    }

    void start_match() {
        seconds(0.3);
        main_.match_flow->start_match();
        seconds(1.9);  // 3, 2, 1, GO! and control handed over
    }

    // Turns the camera so that its flat forward points at `target` (x, z).
    void face(const glm::vec2& target) {
        const glm::vec2 d = target - flat();
        if (glm::length(d) < 1e-3f) return;
        main_.camera_rig->yaw = std::atan2(-d.x, -d.y);
    }

    // Runs (W held, steering toward the point every frame) until within `reach` of it; gives up after
    // `limit` seconds. `sprint` double-taps W first. Returns whether the point was reached.
    bool run_to(const glm::vec2& target, bool sprint = false, float reach = 0.35f, double limit = 6.0,
                const std::function<void()>& each_frame = {}) {
        face(target);
        if (sprint) {
            tap(platform::key::W);
            frames(3);
        }
        key(platform::key::W, true);
        bool reached = false;
        for (int i = 0; i < static_cast<int>(limit * 60.0); ++i) {
            face(target);
            frame_();
            if (each_frame) each_frame();
            if (glm::distance(flat(), target) < reach) {
                reached = true;
                break;
            }
        }
        key(platform::key::W, false);
        return reached;
    }

private:
    vantrel::Main& main_;
    platform::SceneTree& tree_;
    std::function<void()> frame_;
};

// The route: sprint north along the west alley wall, round its end, up the west ramp on to the centre
// bridge, a plain jump there, ki charged and a ki jump with a hover, then a dash along the bridge.
// `moment` is told where the run is at each point worth a look.
struct RouteResult {
    bool alley = false, round_corner = false, ramp_foot = false, on_bridge = false;
    float alley_top_speed = 0.0f;
    float bridge_height = 0.0f;
    float plain_jump_top = 0.0f, ki_jump_top = 0.0f;
    float ki_after_charge = 0.0f, ki_after_hover = 0.0f;
    bool hovered = false;
    float dash_distance = 0.0f;
};

inline RouteResult run_route(Drive& d, const std::function<void(const std::string&)>& moment) {
    using platform::key::LEFT_CTRL;
    using platform::key::LEFT_SHIFT;
    using platform::key::SPACE;
    RouteResult r;
    vantrel::Fighter& p = d.player();
    d.start_match();
    moment("fighter_start");

    // Sprint along the alley wall, north.
    int frame = 0;
    r.alley = d.run_to({-11.25f, 2.9f}, /*sprint=*/true, 0.35f, 6.0, [&] {
        r.alley_top_speed = std::max(r.alley_top_speed, glm::length(glm::vec2(p.velocity.x, p.velocity.z)));
        if (++frame == 40) moment("fighter_alley_sprint");
    });
    // Round the end of the cross wall to the foot of the west ramp, between it and a cover block.
    r.round_corner = d.run_to({-13.55f, 2.9f});
    r.ramp_foot = d.run_to({-13.55f, 1.0f});
    d.seconds(0.3);
    // Up the ramp and on to the bridge.
    frame = 0;
    r.on_bridge = d.run_to({-2.0f, 1.0f}, false, 0.35f, 6.0, [&] {
        if (++frame == 32) moment("fighter_ramp");
    });
    d.seconds(0.4);
    r.bridge_height = d.position().y;
    moment("fighter_bridge");

    // A plain jump (no ki yet).
    const float ground = d.position().y;
    d.tap(SPACE);
    for (int i = 0; i < 60; ++i) {
        d.frames(1);
        r.plain_jump_top = std::max(r.plain_jump_top, d.position().y - ground);
        if (i == 20) moment("fighter_jump");
    }
    d.seconds(0.3);

    // Charge ki for a second, then a ki jump held into a hover.
    d.key(LEFT_CTRL, true);
    d.seconds(1.0);
    d.key(LEFT_CTRL, false);
    r.ki_after_charge = p.ink;
    d.key(SPACE, true);
    for (int i = 0; i < 150; ++i) {
        d.frames(1);
        r.ki_jump_top = std::max(r.ki_jump_top, d.position().y - ground);
        r.hovered = r.hovered || p.locomotion().is_hovering;
        if (i == 55) moment("fighter_hover");
        if (p.is_on_floor() && i > 10) break;
    }
    d.key(SPACE, false);
    r.ki_after_hover = p.ink;
    d.seconds(0.3);

    // A dash east along the bridge: two quick taps of sneak.
    d.face({10.0f, d.flat().y});
    d.frames(2);
    const glm::vec2 before = d.flat();
    d.tap(LEFT_SHIFT, 2);
    d.frames(4);
    d.tap(LEFT_SHIFT, 2);
    d.frames(5);
    moment("fighter_dash");
    d.seconds(0.5);
    r.dash_distance = glm::distance(d.flat(), before);
    return r;
}

}  // namespace fighter_drive
