#include "game/menus/match_flow.h"

#include "game/fighter/fighter.h"
#include "game/menus/menu_host.h"
#include "platform/app/display.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/os/system.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/button.h"

namespace vantrel {

namespace {
const glm::vec4 PAPER{0.95f, 0.93f, 0.88f, 1.0f};
const glm::vec4 SUMI{0.06f, 0.06f, 0.07f, 1.0f};
}  // namespace

MatchFlow::MatchFlow() : platform::CanvasLayer("MatchFlow", LAYER) {
    set_process_while_paused(true);
}
MatchFlow::~MatchFlow() = default;

void MatchFlow::setup(MenuHost* host, platform::Node* host_node, Fighter* player, Fighter* enemy,
                      bool is_mobile, VantrelSettings* settings) {
    host_ = host;
    host_node_ = host_node;
    player_ = player;
    enemy_ = enemy;
    mobile_ = is_mobile;
    settings_ = settings;
    build_main_menu();
    build_countdown();
    show_main_menu();
}

void MatchFlow::build_main_menu() {
    if (_menu_root) return;
    _menu_root = make_child<platform::Control>("MainMenu");
    _menu_root->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);

    auto* wash = _menu_root->make_child<platform::ColorRect>("Wash");
    wash->set_color({PAPER.r, PAPER.g, PAPER.b, 0.86f});
    wash->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
    wash->set_mouse_filter(platform::MouseFilter::Ignore);

    auto* title = _menu_root->make_child<platform::Label>("Title");
    title->set_text("VANTREL");
    title->set_font_size(96);
    title->set_font_color(SUMI);
    title->set_horizontal_alignment(platform::HAlign::Center);
    title->set_anchors(0.0f, 0.22f, 1.0f, 0.22f);
    title->set_offsets(0.0f, -60.0f, 0.0f, 60.0f);

    auto* tagline = _menu_root->make_child<platform::Label>("Tagline");
    tagline->set_text("INK. BLADES. RUNES.");
    tagline->set_font_size(22);
    tagline->set_font_color({0.25f, 0.24f, 0.24f, 1.0f});
    tagline->set_horizontal_alignment(platform::HAlign::Center);
    tagline->set_anchors(0.0f, 0.34f, 1.0f, 0.34f);
    tagline->set_offsets(0.0f, -16.0f, 0.0f, 16.0f);

    _start_button = _menu_root->make_child<platform::Button>("StartMatch");
    _start_button->set_text("START MATCH");
    _start_button->set_font_size(30);
    _start_button->set_anchors(0.5f, 0.58f, 0.5f, 0.58f);
    _start_button->set_offsets(-170.0f, -34.0f, 170.0f, 34.0f);
    _start_button->pressed.connect(this, [this] {
        if (MenuHost* h = host()) h->play_ui_sound("ui_click", -8.0);
        start_match();
    });
    _start_button->mouse_entered.connect(this, [this] {
        if (MenuHost* h = host()) h->play_ui_sound("ui_hover", -16.0);
    });
}

void MatchFlow::build_countdown() {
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

void MatchFlow::set_fighters_input(bool enabled) {
    for (Fighter* f : {player_.get(), enemy_.get()})
        if (f) f->set_input_enabled(enabled);
}

const std::string& MatchFlow::countdown_text() const {
    static const std::string none;
    return _countdown_label && _countdown_label->is_visible() ? _countdown_label->text() : none;
}

void MatchFlow::show_main_menu() {
    if (_menu_root) _menu_root->show();
    if (_start_button) _start_button->grab_focus();
    set_fighters_input(false);
    _update_mouse_capture();
}

void MatchFlow::start_match() {
    if (_menu_root) _menu_root->hide();
    if (MenuHost* h = host()) h->start_quick_duel();
    _update_mouse_capture();
    start_task(_run_intro());
}

bool MatchFlow::wants_mouse_captured() const {
    if (mobile_) return false;
    if (_menu_root && _menu_root->is_visible()) return false;
    if (pause_overlay_open_ || (tree() && tree()->is_paused())) return false;
    const MenuHost* h = host();
    return !(h && h->is_drawing_pad_open());
}

void MatchFlow::process(double) {
    _update_mouse_capture();
}

// Asked every frame (this layer runs while the tree is paused), so a screen that opens or closes by any
// path frees or takes the pointer without having to say so itself.
void MatchFlow::_update_mouse_capture() {
    if (mobile_ || !tree()) return;
    platform::Input& input = platform::Input::of(*tree());
    const platform::Display* display = tree()->find_service<platform::Display>();
    const bool want = wants_mouse_captured();
    if (!display || display->is_mouse_capture_wanted() != want) input.set_mouse_captured(want);
}

platform::Task MatchFlow::_run_intro() {
    const int token = ++_intro_token;
    set_fighters_input(false);
    _countdown_label->show();
    for (const char* n : {"3", "2", "1"}) {
        _countdown_label->set_text(n);
        if (MenuHost* h = host()) h->play_ui_sound("count_tick", -6.0);
        co_await platform::wait_seconds(COUNT_STEP);
        if (token != _intro_token) co_return;
    }
    _countdown_label->set_text("GO!");
    if (MenuHost* h = host()) {
        h->play_ui_sound("count_go", -3.0);
        h->play_music("battle", 0.9);
    }
    co_await platform::wait_seconds(GO_TO_CONTROL);
    if (token != _intro_token) co_return;
    set_fighters_input(true);
    if (MenuHost* h = host()) h->on_match_control_started();
    co_await platform::wait_seconds(0.5);
    if (token != _intro_token) co_return;
    _countdown_label->hide();
}

}  // namespace vantrel
