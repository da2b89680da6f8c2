// The panel after an offline match: the headline and the player's record, then REMATCH, CHANGE
// FIGHTER or MAIN MENU. The world is not paused under it: the match has already stopped.
#include "game/menus/match_over.h"

#include "game/menus/character_select.h"
#include "game/menus/ink_kit.h"
#include "game/menus/match_flow.h"
#include "game/menus/menu_host.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/button.h"

namespace vantrel {

using namespace ink_ui;

namespace {
constexpr glm::vec2 MATCH_OVER_SIZE{560.0f, 400.0f};
}  // namespace

void MatchOver::_build_match_over_panel() {
    if (_match_over_root) return;
    _match_over_root = flow_.make_child<platform::Control>("MatchOver");
    _match_over_root->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
    _match_over_root->hide();

    auto* shade = _match_over_root->make_child<platform::ColorRect>("Shade", MENU_SHADE);
    shade->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
    shade->set_mouse_filter(platform::MouseFilter::Ignore);

    // A centre panel, re-placed at its own size (it is not standardized).
    _match_over_panel = _match_over_root->add_child(flow_.kit()._build_center_panel("MATCH OVER", "", "REMATCH"));
    _match_over_panel->set_name("Panel");
    const glm::vec2 half = MATCH_OVER_SIZE * 0.5f;
    _match_over_panel->set_offsets(-half.x, -half.y, half.x, half.y);
    if (auto* title = dynamic_cast<platform::Control*>(_match_over_panel->child(1)))
        title->set_offsets(24.0f, 30.0f, 24.0f + 512.0f, 84.0f);
    _match_over_info = dynamic_cast<platform::Label*>(_match_over_panel->child(2));
    if (_match_over_info) {
        _match_over_info->set_name("Info");
        _match_over_info->set_offsets(40.0f, 90.0f, 40.0f + 480.0f, 90.0f + 96.0f);
        _match_over_info->set_autowrap(true);
        _match_over_info->set_horizontal_alignment(platform::HAlign::Center);
        _match_over_info->set_vertical_alignment(platform::VAlign::Center);
    }

    _rematch_button = _match_over_panel->find_child_as<platform::Button>("Action", false);
    if (_rematch_button) {
        _rematch_button->set_offsets(160.0f, 200.0f, 400.0f, 252.0f);
        _rematch_button->pressed.connect(&flow_, [this] { _match_over_rematch(); });
    }
    auto small_button = [this](const std::string& text, float y_from_centre) {
        platform::Button* b = _match_over_panel->add_child(flow_.kit()._menu_button(text, {-120.0f, y_from_centre}));
        b->set_offsets(-120.0f, y_from_centre, 120.0f, y_from_centre + 46.0f);
        return b;
    };
    _change_fighter_button = small_button("CHANGE FIGHTER", 62.0f);
    _change_fighter_button->pressed.connect(&flow_, [this] { _match_over_change_fighter(); });
    _match_over_menu_button = small_button("MAIN MENU", 118.0f);
    _match_over_menu_button->pressed.connect(&flow_, [this] { _match_over_main_menu(); });
}

void MatchOver::offline_show_match_over(const std::string& headline, const std::string& summary) {
    if (_match_over_info) _match_over_info->set_text(headline + "\n\n" + summary);
    if (_match_over_root) _match_over_root->show();
    flow_._update_mouse_capture();
}

void MatchOver::_match_over_rematch() {
    if (_match_over_root) _match_over_root->hide();
    if (MenuHost* h = host()) h->offline_rematch();
}

void MatchOver::_match_over_change_fighter() {
    if (_match_over_root) _match_over_root->hide();
    // The finished match stays as it is until a pick is confirmed. (In local versus player 1's pick
    // opens instead, once that screen exists.)
    flow_.character_select()._from_match_over = true;
    flow_.character_select()._select_versus_slot = 0;
    flow_.character_select()._show_character_select();
}

void MatchOver::_match_over_main_menu() {
    if (_match_over_root) _match_over_root->hide();
    flow_._return_to_main_menu();
}

}  // namespace vantrel
