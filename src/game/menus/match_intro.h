#pragma once
// The countdown that starts a match (3, 2, 1, GO, then control goes to the fighters) and the numbers
// it shows beside each fighter. A newer intro, or a cancel, abandons an older one after any wait.
#include <string>
#include <vector>

#include "game/menus/menu_screen.h"
#include "platform/core/ref.h"
#include "platform/core/task.h"

namespace platform {
class Label;
class Label3D;
}  // namespace platform

namespace vantrel {

class MatchIntro : public MenuScreen {
public:
    static constexpr double COUNT_STEP = 0.42;     // s between the countdown's numbers
    static constexpr double GO_TO_CONTROL = 0.34;  // s from GO to control
    static constexpr double STEP_EPSILON = 1e-6;   // s: a sum of steps falls a hair short

    using MenuScreen::MenuScreen;

    void _build_countdown();
    // The countdown: 3, 2, 1, GO, then control on and the match running.
    platform::Task _run_intro();
    void _cancel_intro();
    int intro_token() const { return _intro_token; }
    // One fixed step's scaled time: what each step of the countdown's waits counts.
    double _scaled_step() const;
    // What the countdown shows now, at the centre or beside the player; empty when it shows nothing.
    const std::string& countdown_text() const;
    // The numbers beside each fighter; false when there is no player to stand them by.
    bool _show_side_count(const std::string& text_value);
    void _hide_side_count();
    platform::Label3D* side_count_label(int index) const;

    platform::Label* _countdown_label = nullptr;

private:
    int _intro_token = 0;
    std::vector<platform::Ref<platform::Label3D>> _side_counts;
};

}  // namespace vantrel
