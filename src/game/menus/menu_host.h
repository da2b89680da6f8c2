#pragma once
// What the menu layer asks of the game it sits above (Main in the game, a small host in tests). Every
// operation defaults to doing nothing, so a host that lacks one only skips that step.
#include <string>

namespace vantrel {

class MenuHost {
public:
    virtual ~MenuHost() = default;

    virtual void play_ui_sound(const std::string& /*sound*/, double /*volume_db*/) {}
    virtual void play_music(const std::string& /*track*/, double /*fade*/) {}
    // START MATCH: a new duel against the AI, fighters back on their spawns.
    virtual void start_quick_duel() {}
    // The intro's GO has handed control to the fighters: the match clock and the crosshair start.
    virtual void on_match_control_started() {}
    // The rune drawing pad is open (the pointer is the player's then, not the camera's).
    virtual bool is_drawing_pad_open() const { return false; }
};

}  // namespace vantrel
