// The countdown that starts a match: 3, 2, 1, GO, then control goes to the fighters.
#include "game/fighter/fighter.h"
#include "game/menus/ink_kit.h"
#include "game/menus/match_flow.h"
#include "game/menus/menu_host.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/button.h"

namespace vantrel {

namespace {
const glm::vec4 PAPER{0.95f, 0.93f, 0.88f, 1.0f};
const glm::vec4 SUMI{0.06f, 0.06f, 0.07f, 1.0f};
}  // namespace

void MatchFlow::_build_countdown() {
    if (_countdown_label) return;
    _countdown_label = make_child<platform::Label>("Countdown");
    _countdown_label->set_font_size(140);
    _countdown_label->set_font_color(SUMI);
    _countdown_label->set_outline(8, PAPER);
    _countdown_label->set_horizontal_alignment(platform::HAlign::Center);
    _countdown_label->set_vertical_alignment(platform::VAlign::Center);
    _countdown_label->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
    _countdown_label->set_mouse_filter(platform::MouseFilter::Ignore);
    _countdown_label->hide();
}

const std::string& MatchFlow::countdown_text() const {
    static const std::string none;
    return _countdown_label && _countdown_label->is_visible() ? _countdown_label->text() : none;
}

void MatchFlow::start_match() {
    if (_menu_root) _menu_root->hide();
    if (MenuHost* h = host()) h->start_quick_duel();
    _update_mouse_capture();
    start_task(_run_intro());
}

void MatchFlow::_cancel_intro() {
    ++_intro_token;
    if (_countdown_label) _countdown_label->hide();
}

platform::Task MatchFlow::_run_intro() {
    const int token = ++_intro_token;
    set_fighters_input(false);
    _countdown_label->show();
    for (const char* n : {"3", "2", "1"}) {
        _countdown_label->set_text(n);
        _ui_sound("count_tick", -6.0);
        co_await platform::wait_seconds(COUNT_STEP);
        if (token != _intro_token) co_return;
    }
    _countdown_label->set_text("GO!");
    _ui_sound("count_go", -3.0);
    if (MenuHost* h = host()) h->play_music("battle", 0.9);
    co_await platform::wait_seconds(GO_TO_CONTROL);
    if (token != _intro_token) co_return;
    set_fighters_input(true);
    if (MenuHost* h = host()) h->on_match_control_started();
    if (_mobile_pause_button) _mobile_pause_button->show();
    co_await platform::wait_seconds(0.5);
    if (token != _intro_token) co_return;
    _countdown_label->hide();
}

}  // namespace vantrel
