#pragma once
// The fighter select: a fighter, an ink colour, a melee weapon (or a gun in splash), the match's mode,
// arena and abilities, then FIGHT!. One screen serves solo play (slot 0), online play (slot 0 with a
// room open: the pick goes to the other machine) and each local versus player (slots 1 and 2). Its
// work is split by concern:
//   character_select.cpp          opening, the pick's state and the steps that change it
//   character_select_widgets.cpp  building the card, its ink accents and what its widgets show
//   character_select_input.cpp    the keys and the controllers on this screen
//   character_select_confirm.cpp  FIGHT! (solo, online, a versus pick) and BACK
// The tables and small rules it follows are in select_rules.h.
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/menus/menu_screen.h"
#include "game/menus/select_rules.h"
#include "platform/core/task.h"

namespace platform {
class Control;
class Label;
class Button;
class TextureRect;
class InputEvent;
}  // namespace platform

namespace vantrel {

class CharacterSelect : public MenuScreen {
public:
    using MenuScreen::MenuScreen;

    // ---- widgets (character_select_widgets.cpp)
    void _build_character_select();
    // The accents the ink pass does not give: the name's title font and FIGHT!'s accent pill.
    void _style_character_select();

    // ---- opening and the pick (character_select.cpp)
    void _show_character_select();
    bool select_showing() const;
    bool _select_is_splash() const;
    void _select_step(int direction);
    void _select_color(int index);
    void _select_mode(int index);
    void _cycle_select_mode(int step);
    void _cycle_select_weapon(int step);
    void _toggle_select_arena();
    void _toggle_select_abilities();

    // ---- input (character_select_input.cpp)
    // Every controller button or axis event while the screen shows.
    void _select_pad_input(platform::InputEvent& event);
    // The select's keys, from the layer's unhandled input: every key event stays on the screen.
    void _select_key_input(platform::InputEvent& event);

    // ---- confirm and back (character_select_confirm.cpp)
    void _confirm_character();
    void _back_from_select();

    // ---- the pick
    int _select_index = 0;
    int _select_color_index = 0;
    int _select_mode_index = 0;
    bool _select_arena_night = false;
    bool _select_abilities_on = false;
    std::string _select_weapon = "brush";
    std::string _select_gun = "blaster";
    bool _select_busy = false;
    // 0 solo and online, 1 or 2 a local versus player's pick.
    int _select_versus_slot = 0;
    // Opened by CHANGE FIGHTER after an offline match: BACK then leaves that match for the main menu.
    bool _from_match_over = false;
    // The last state (-1, 0, 1) of each controller's left-stick axis, keyed "device:axis".
    std::map<std::string, int> _select_pad_axis;
    // Player 1's rules as the versus setup records them, shown on player 2's screen.
    std::string _versus_rules_mode = "duel";
    bool _versus_rules_night = false;
    bool _versus_rules_abilities = false;

    // ---- the screen's parts
    platform::Control* _character_select = nullptr;
    std::vector<platform::Control*> _select_buttons;  // hidden while the pick loads
    platform::Label* _select_title = nullptr;
    platform::Label* _select_room_label = nullptr;
    platform::TextureRect* _select_portrait = nullptr;
    platform::Control* _select_portrait_box = nullptr;
    std::vector<platform::TextureRect*> _select_dashes;
    platform::TextureRect* _select_name_bar = nullptr;
    platform::Label* _select_name = nullptr;
    platform::Label* _select_tagline = nullptr;
    platform::Label* _select_ability = nullptr;
    std::vector<platform::TextureRect*> _select_stat_bars;
    std::vector<platform::Button*> _select_swatches;
    platform::Label* _select_color_name = nullptr;
    platform::Label* _select_mode_label = nullptr;
    std::vector<platform::Button*> _select_mode_buttons;
    platform::Label* _select_weapon_label = nullptr;
    platform::Button* _select_weapon_prev = nullptr;
    platform::Button* _select_weapon_name = nullptr;
    platform::Button* _select_weapon_next = nullptr;
    platform::Label* _select_weapon_tagline = nullptr;
    platform::Label* _select_match_label = nullptr;
    platform::Button* _select_arena_button = nullptr;
    platform::Button* _select_abilities_button = nullptr;
    platform::Label* _select_rules_line = nullptr;
    platform::Button* _select_back_button = nullptr;
    platform::Button* _select_fight_button = nullptr;
    platform::Label* _select_loading = nullptr;
    platform::Label* _select_pad_hint = nullptr;

private:
    // widgets
    platform::Label* _select_label(platform::Control* parent, const std::string& text, glm::vec2 pos, glm::vec2 size,
                                   int font_size);
    platform::Label* _select_row_label(platform::Control* parent, const std::string& text, float y);
    platform::Button* _select_arrow_button(platform::Control* parent, const std::string& text, glm::vec2 pos,
                                           glm::vec2 size);
    platform::Button* _select_row_button(platform::Control* parent, const std::string& text, glm::vec2 pos,
                                         glm::vec2 size);
    void _apply_select_slot_layout();
    void _refresh_character_select();
    void _refresh_select_color();
    void _refresh_select_mode();
    void _refresh_select_options();
    void _refresh_select_room_label();
    void _refresh_select_pad_hint();
    // the pick
    void _select_set_busy(bool busy);
    void _load_select_weapon();
    void _save_select_weapon();
    // confirm
    platform::Task _confirm_solo();
    void _confirm_versus_pick();
};

}  // namespace vantrel
