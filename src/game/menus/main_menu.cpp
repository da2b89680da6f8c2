// The main menu: a paper card with the logo and three pages of buttons (main, play, online), the bug
// link under the card, and the rule of the panels that open over it.
#include "game/menus/main_menu.h"

#include <functional>

#include "game/menus/character_select.h"
#include "game/menus/info_panels.h"
#include "game/menus/ink_kit.h"
#include "game/menus/match_flow.h"
#include "game/menus/match_intro.h"
#include "game/menus/menu_host.h"
#include "game/menus/settings_panel.h"
#include "platform/assets/image.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/button.h"

namespace vantrel {

using namespace ink_ui;

namespace {

constexpr glm::vec2 CARD_SIZE{500.0f, 546.0f};
constexpr glm::vec2 LOGO_SIZE{460.0f, 184.0f};
constexpr glm::vec2 SPLASH_SIZE{720.0f, 580.0f};
constexpr float LOGO_TOP = 8.0f;           // px below the card's top edge
constexpr float FIRST_ROW = -62.0f;        // px from the centre to the first button's top
constexpr const char* BUG_LINK_PREFIX = "Found a bug?  ";

platform::Control* full_screen(platform::Control* c, platform::MouseFilter filter) {
    c->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
    c->set_mouse_filter(filter);
    return c;
}

void centred(platform::Control* c, glm::vec2 size, float y_from_centre) {
    c->set_anchors(0.5f, 0.5f, 0.5f, 0.5f);
    c->set_offsets(-size.x * 0.5f, y_from_centre, size.x * 0.5f, y_from_centre + size.y);
}

}  // namespace

void MainMenu::_build_menu() {
    if (_menu_root) return;
    _menu_root = flow_.make_child<platform::Control>("MainMenu");
    full_screen(_menu_root, platform::MouseFilter::Stop);

    // 1. The menu's only backdrop.
    _menu_shade = _menu_root->make_child<platform::ColorRect>("Shade", MENU_SHADE);
    full_screen(_menu_shade, platform::MouseFilter::Ignore);

    // 2. A faint watermark behind the card.
    auto* splash = _menu_root->make_child<platform::TextureRect>("Splash");
    splash->set_texture(platform::load_texture(MENU_SPLASH_TEXTURE));
    splash->set_ignore_texture_size(true);
    splash->set_stretch_mode(platform::TextureStretchMode::KeepAspectCentered);
    splash->set_modulate({NEAR_BLACK.r, NEAR_BLACK.g, NEAR_BLACK.b, 0.14f});
    splash->set_mouse_filter(platform::MouseFilter::Ignore);
    centred(splash, SPLASH_SIZE, -SPLASH_SIZE.y * 0.5f);

    // 3. The card, paper after the ink pass.
    auto* card = _menu_root->make_child<platform::ColorRect>("Card", LIGHT_CARD);
    centred(card, CARD_SIZE, -CARD_SIZE.y * 0.5f);

    // 4. The logo at the top of the card.
    auto* logo = _menu_root->make_child<platform::TextureRect>("Logo");
    logo->set_texture(platform::load_texture(LOGO_TEXTURE));
    logo->set_ignore_texture_size(true);
    logo->set_stretch_mode(platform::TextureStretchMode::KeepAspectCentered);
    logo->set_mouse_filter(platform::MouseFilter::Ignore);
    centred(logo, LOGO_SIZE, -CARD_SIZE.y * 0.5f + LOGO_TOP);

    // 5. The three pages, one column of buttons each, a row every 58 px.
    _menu_buttons = _menu_root->make_child<platform::Control>("Buttons");
    full_screen(_menu_buttons, platform::MouseFilter::Ignore);
    auto page = [this](const char* name) {
        return full_screen(_menu_buttons->make_child<platform::Control>(name), platform::MouseFilter::Ignore);
    };
    _main_page = page("MainPage");
    _play_page = page("PlayPage");
    _online_page = page("OnlinePage");
    SettingsPanel& settings = flow_.settings_panel();
    InfoPanels& info = flow_.info_panels();
    struct Row {
        platform::Control* page;
        const char* text;
        std::function<void()> action;
        bool ready;  // false: its screen is not built yet, so it shows disabled
    };
    const Row rows[] = {
        {_main_page, "START MATCH", nullptr, true},
        {_main_page, "SETTINGS", [&settings] { settings._show_settings_from_menu(); }, true},
        {_main_page, "STATS", [&info] { info._show_stats(); }, true},
        {_main_page, "HOW TO PLAY", [&info] { info._show_howto(); }, true},
        {_main_page, "CREDITS", [&info] { info._show_credits(); }, true},
        {_play_page, "OFFLINE BATTLE", [this] { _join_fight(); }, true},
        {_play_page, "ONLINE BATTLE", nullptr, false},
        {_play_page, "LOCAL BATTLE", nullptr, false},
        {_play_page, "BACK", nullptr, true},
        {_online_page, "INTERNET", nullptr, false},
        {_online_page, "SAME WI-FI", nullptr, false},
        {_online_page, "BACK", nullptr, true},
    };
    int row_of_page[3] = {0, 0, 0};
    for (const Row& r : rows) {
        const int p = r.page == _main_page ? 0 : r.page == _play_page ? 1 : 2;
        const std::string text = r.text;
        // On touch UIs there is no local battle, and the play page's BACK takes its row.
        if (mobile() && text == "LOCAL BATTLE") continue;
        const float y = FIRST_ROW + MENU_ROW * static_cast<float>(row_of_page[p]++);
        platform::Button* b = r.page->add_child(flow_.kit()._menu_button(text, {-120.0f, y}));
        b->set_disabled(!r.ready);
        if (text == "START MATCH") {
            _start_button = b;
            b->pressed.connect(&flow_, [this] { _set_menu_page("play"); });
        } else if (text == "BACK") {
            const std::string to = p == 1 ? "main" : "play";
            b->pressed.connect(&flow_, [this, to] { _set_menu_page(to); });
        } else if (r.action) {
            b->pressed.connect(&flow_, r.action);
        }
    }
    _set_menu_page("main");

    // 6. The bug link: flat, in the accent colour, never focused, no ink look.
    _bug_link = _menu_root->make_child<platform::Button>("BugLink", std::string(BUG_LINK_PREFIX) + SUPPORT_ADDRESS);
    _bug_link->set_meta("no_ink", true);
    _bug_link->set_flat(true);
    _bug_link->set_focus_mode(platform::FocusMode::None);
    _bug_link->set_font_size(14);
    _bug_link->add_theme_color_override("font_color", UI_ACCENT);
    for (const char* name : {"font_hover_color", "font_pressed_color", "font_hover_pressed_color"})
        _bug_link->add_theme_color_override(name, DARK_PILL);
    centred(_bug_link, {440.0f, 28.0f}, CARD_SIZE.y * 0.5f + 8.0f);
    _bug_link->pressed.connect(&flow_, [this] { _open_support(); });

    // 7. The panels that open over the menu.
    info._build_stats_panel();
    info._build_howto_panel();
    info._build_credits_panel();

    // The countdown label comes right after the menu's root, so it draws over it.
    flow_.intro()._build_countdown();
}

void MainMenu::_set_menu_page(const std::string& page) {
    const bool play = page == "play", online = page == "online";
    if (_main_page) _main_page->set_visible(!play && !online);
    if (_play_page) _play_page->set_visible(play);
    if (_online_page) _online_page->set_visible(online);
}

std::string MainMenu::menu_page() const {
    if (_online_page && _online_page->is_visible()) return "online";
    if (_play_page && _play_page->is_visible()) return "play";
    return "main";
}

void MainMenu::_join_fight() {
    if (_menu_root) _menu_root->hide();
    flow_.character_select()._select_versus_slot = 0;
    flow_.character_select()._from_match_over = false;
    flow_.character_select()._show_character_select();
}

bool MainMenu::is_menu_panel(const platform::Node* node) const {
    if (!node) return false;
    const InfoPanels& info = flow_.info_panels();
    for (const platform::Control* p :
         {info._credits_panel, info._howto_panel, info._licenses_panel, info._stats_panel})
        if (p && p == node) return true;
    return false;
}

void MainMenu::_restore_menu_children() {
    if (!_menu_root) return;
    for (const auto& n : _menu_root->children()) {
        auto* c = dynamic_cast<platform::Control*>(n.get());
        if (c && !is_menu_panel(c)) c->show();
    }
}

void MainMenu::_show_menu_panel(platform::Control* panel) {
    if (!_menu_root || !panel) return;
    for (const auto& n : _menu_root->children()) {
        auto* c = dynamic_cast<platform::Control*>(n.get());
        if (c && c != panel && !flow_.kit()._is_menu_backdrop(c)) c->hide();
    }
    panel->show();
}

void MainMenu::_hide_menu_panel(platform::Control* panel) {
    if (panel) panel->hide();
    _restore_menu_children();
}

void MainMenu::_open_support() {
    if (MenuHost* h = host()) h->open_support_mail();
}

}  // namespace vantrel
