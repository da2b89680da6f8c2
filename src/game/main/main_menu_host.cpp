// What the menu layer asks of Main beyond the match rules (restart, rematch and the way back to the
// menu are the round flow's, main_rules.cpp): local control, controller labels and the bug-report mail.
#include "game/fighter/fighter.h"
#include "game/main/main.h"
#include "game/menus/match_flow.h"
#include "platform/core/log.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/os/system.h"

namespace vantrel {

void Main::_set_local_gameplay_input_enabled(bool enabled) {
    if (player) player->set_input_enabled(enabled);
}

// The family comes from the controller's name; a device that is no controller (the keyboard, every pad
// merged) reads as the default layout.
std::string Main::pad_button_label(int device, PadPosition position) const {
    PadFamily family = PadFamily::Xbox;
    if (device >= 0 && tree()) family = pad_family_of_name(platform::Input::of(*tree()).controller_name(device));
    return std::string(pad_label(family, position));
}

std::string Main::support_mail_subject() {
    return std::string("VANTREL ") + platform::os::version_string() + " - Bug report";
}

std::string Main::support_mail_body() {
    return "Platform: " + platform::os::platform_name() + "\nWhat happened:\n\nHow to reproduce:\n";
}

std::string Main::support_mail_url() {
    return platform::os::mailto_url(SUPPORT_ADDRESS, support_mail_subject(), support_mail_body());
}

// Handed to the system's opener as one argument, never through a shell.
void Main::open_support_mail() {
    std::string error;
    const std::string url = support_mail_url();
    if (!platform::os::open_url(url, &error)) platform::log_warn("The bug-report mail did not open: " + error);
}

}  // namespace vantrel
