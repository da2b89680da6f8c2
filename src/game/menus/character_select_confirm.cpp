// FIGHT! and BACK on the fighter select: a solo pick prepares a new match and runs the countdown, an
// online pick goes to the other machine, and BACK returns to the menu it came from.
#include "game/menus/character_select.h"

#include "game/menus/main_menu.h"
#include "game/menus/match_flow.h"
#include "game/menus/match_intro.h"
#include "game/menus/menu_host.h"
#include "game/shell/character_roster.h"
#include "platform/ui/basic_controls.h"

namespace vantrel {

using namespace select_screen;

void CharacterSelect::_confirm_character() {
    if (_select_busy || !select_showing()) return;
    const MenuHost* h = host();
    if (h && !h->is_mode_playable(SELECT_MODES[size_t(_select_mode_index)])) return;
    if (_select_versus_slot == 1 || _select_versus_slot == 2) {
        _confirm_versus_pick();
        return;
    }
    flow_.start_task(_confirm_solo());
}

platform::Task CharacterSelect::_confirm_solo() {
    _select_set_busy(true);
    // Two rendered frames show LOADING... before the match is set up; an intro that starts or is
    // cancelled meanwhile (the other player left, an error) calls this confirm off.
    const int token = flow_.intro().intro_token();
    co_await platform::next_frame();
    co_await platform::next_frame();
    if (token != flow_.intro().intro_token()) {
        _select_set_busy(false);
        co_return;
    }
    const std::string mode(game_mode_name(SELECT_MODES[size_t(_select_mode_index)]));
    const std::string& id = CharacterRoster::LIST()[size_t(_select_index)].id;
    MenuHost* h = host();
    const bool online = h && h->is_online_mode();
    if (h) {
        if (!online) h->prepare_new_match(false);
        h->set_match_options(_select_arena_night ? "night" : "day", _select_abilities_on);
        h->select_player_character(id, _select_color_index, mode);
    }
    if (_character_select) _character_select->hide();
    _select_set_busy(false);
    if (online) {
        // The countdown runs when the relay starts the match.
        if (h) h->submit_online_selection(id, _select_color_index, mode);
        co_return;
    }
    _from_match_over = false;
    flow_._update_mouse_capture();
    flow_.start_task(flow_.intro()._run_intro());
}

// The local versus setup records each player's pick from here and starts the split-screen match; until
// that setup exists no versus slot is ever opened.
void CharacterSelect::_confirm_versus_pick() {}

void CharacterSelect::_back_from_select() {
    if (_select_busy || !_character_select) return;
    if (_select_versus_slot == 1 || _select_versus_slot == 2) return;  // the versus setup's own way back
    _character_select->hide();
    if (_from_match_over) {
        // Opened after a finished match: back means leaving it, as the match-over panel's MAIN MENU does,
        // so no ink or match music is left behind the menu.
        _from_match_over = false;
        flow_._return_to_main_menu();
        return;
    }
    if (flow_.main_menu()._menu_root) flow_.main_menu()._menu_root->show();
    flow_._update_mouse_capture();
}

}  // namespace vantrel
