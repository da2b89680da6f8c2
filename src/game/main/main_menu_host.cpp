// What the menu layer asks of the match: restarting, a rematch, the way back to the menu, local
// control and the bug-report mail. Until the round flow owns matches, each is built from the duel
// set-up that starts a match today.
#include "game/fighter/fighter.h"
#include "game/main/main.h"
#include "game/menus/match_flow.h"
#include "platform/core/log.h"
#include "platform/core/scene_tree.h"
#include "platform/os/system.h"

namespace vantrel {

void Main::restart_match() {
    if (tree()) tree()->set_paused(false);
    _close_symbols();
    start_quick_duel();
    match_started = true;
    set_crosshair_visible(true);
    for (Fighter* f : {player, enemy})
        if (f) f->set_input_enabled(true);
}

void Main::offline_rematch() {
    start_quick_duel();
    match_started = false;
    if (match_flow) match_flow->start_task(match_flow->_run_intro());
}

void Main::return_to_main_menu() {
    if (tree()) tree()->set_paused(false);
    _close_symbols();
    start_quick_duel();
    match_started = false;
    set_crosshair_visible(false);
}

void Main::_set_local_gameplay_input_enabled(bool enabled) {
    if (player) player->set_input_enabled(enabled);
}

std::string Main::support_mail_subject() {
    return std::string("VANTREL ") + platform::os::version_string() + " - Bug report";
}

std::string Main::support_mail_body() {
    return "Platform: " + platform::os::platform_name() + "\n\nWhat happened:\n\n\nHow to reproduce:\n\n";
}

void Main::open_support_mail() {
    std::string error;
    const std::string url = platform::os::mailto_url(SUPPORT_ADDRESS, support_mail_subject(), support_mail_body());
    if (!platform::os::open_url(url, &error)) platform::log_warn("The bug-report mail did not open: " + error);
}

}  // namespace vantrel
