#pragma once
// What the menu layer asks of the game it sits above (Main in the game, a small host in tests).
//
// Optional operations default to doing nothing (or reading as false, empty, none), so a host that lacks
// one only skips that step and the screen still closes. Required operations are pure: a host must offer
// them.
#include <string>

#include <glm/glm.hpp>

#include "game/input/input_action.h"
#include "game/input/pad_labels.h"
#include "game/rules/game_mode.h"
#include "platform/core/value.h"

namespace vantrel {

// Where bug reports go: the main menu shows it in its bug link and the host's bug-report mail is
// addressed to it.
inline constexpr const char* SUPPORT_ADDRESS = "support@vantrel.game";

class MenuHost {
public:
    virtual ~MenuHost() = default;

    // ---- sound and music
    virtual void play_ui_sound(const std::string& /*sound*/, double /*volume_db*/) {}
    virtual void play_music(const std::string& /*track*/, double /*fade*/) {}
    virtual void set_music_ducked(bool /*ducked*/) {}

    // ---- match operations
    // A duel against the AI at once, fighters back on their spawns, ahead of the countdown: the path
    // past the fighter select that the command line and the tools take.
    virtual void start_quick_duel() {}
    // The intro's GO has handed control to the fighters: the match runs from now.
    virtual void on_match_control_started() {}
    // A fresh match through the countdown (the pause menu's RESTART MATCH).
    virtual void restart_match() {}
    // A new match against a new rival, through the countdown (the match-over panel's REMATCH).
    virtual void offline_rematch() {}
    // The match is over and the world goes back to its menu state.
    virtual void return_to_main_menu() {}
    virtual void leave_online_room() {}
    // A new match: scores, clock and ink cleared, both fighters back on their spawns; a new rival style
    // when asked (offline solo only). The countdown is left to the menus.
    virtual void prepare_new_match(bool /*roll_rival*/) {}
    // The fighter select's confirmation: the arena theme ("night", anything else is day) and the abilities
    // switch, then the player's pick (colour -1 keeps the current colour, an empty mode the current mode).
    virtual void set_match_options(const std::string& /*theme*/, bool /*abilities*/) {}
    virtual void select_player_character(const std::string& /*character_id*/, int /*color_index*/,
                                         const std::string& /*mode*/) {}
    // Whether a match of this mode can be played yet (the fighter select offers every mode, but only
    // starts the ones whose rules exist).
    virtual bool is_mode_playable(GameMode /*mode*/) const { return true; }
    // Online: the pick goes to the other machine (the countdown waits for the relay's match start).
    virtual void submit_online_selection(const std::string& /*character_id*/, int /*color_index*/,
                                         const std::string& /*mode*/) {}
    // The line under the match-over headline (wins, losses, streak).
    virtual std::string stats_summary() const { return {}; }
    virtual void open_support_mail() {}

    // ---- gameplay HUD and local control
    virtual void set_crosshair_visible(bool /*visible*/) {}
    virtual void set_mobile_gameplay_visible(bool /*visible*/) {}
    virtual void _set_local_gameplay_input_enabled(bool /*enabled*/) {}

    // ---- the rune drawing pad (open while shown)
    virtual bool is_drawing_pad_open() const { return false; }
    // Closes the pad: the drawing is cancelled, time runs at full speed and play goes on.
    virtual void _close_symbols() = 0;
    // A touch press of RUNE that has not turned into a ki charge (-1: none).
    virtual double rune_press_time() const { return -1.0; }
    virtual bool is_rune_charging() const { return false; }
    virtual void set_rune_press_time(double /*seconds*/) {}

    // ---- key bindings, as the controls panel and the hint bar show and change them
    // The display text of an action's binding (Action::HeavyAttack -> "RMB").
    virtual std::string get_binding_text(Action /*action*/) const { return {}; }
    // binding: ["key", code] or ["mouse", button index].
    virtual void set_keybind(Action /*action*/, const platform::Value& /*binding*/) {}
    // Every rebindable action back to its default, saved at once.
    virtual void reset_keybinds() {}
    // The touch layout: "tap" or "buttons".
    virtual std::string touch_layout() const { return "tap"; }
    virtual void set_touch_layout(const std::string& /*layout*/) {}

    // ---- controllers
    // The label printed on a controller's button at `position` in that controller's family; empty while
    // the host cannot name it.
    virtual std::string pad_button_label(int /*device*/, PadPosition /*position*/) const { return {}; }

    // ---- the camera, for labels placed beside a fighter
    // The flat right direction of the camera that views fighter `index` (0 the player, 1 the local
    // versus rival); false when there is no such camera.
    virtual bool camera_flat_right(int /*index*/, glm::vec3& /*out*/) const { return false; }

    // ---- graphics
    // The quality level in force, 0..2 (the setting, or the platform's default when it is automatic).
    virtual int resolved_graphics_quality() const { return 2; }

    // ---- the game's state as the menus read it
    virtual bool is_match_started() const { return false; }
    virtual bool is_online_mode() const { return false; }
    virtual bool is_local_versus() const { return false; }
    virtual bool is_round_resetting() const { return false; }
    virtual GameMode current_game_mode() const { return GameMode::Duel; }
};

}  // namespace vantrel
