// The ink UI kit: screens are built from plain controls and restyled here in one pass into the ink
// look (paper panels with a brushed frame, brush-bar pills that turn green on hover and focus, two
// fonts), plus the standard menu button and the titled centre panel.
#include "game/menus/ink_kit.h"

#include <vector>

#include "game/menus/main_menu.h"
#include "game/menus/match_flow.h"
#include "platform/assets/image.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/button.h"

namespace vantrel {

using namespace ink_ui;

namespace {

constexpr glm::vec4 WHITE{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 PLAIN_FILL{0.025f, 0.025f, 0.035f, 0.96f};
constexpr glm::vec4 PLAIN_ACTION_FILL{0.025f, 0.025f, 0.035f, 1.0f};
constexpr glm::vec4 PANEL_BACKGROUND{0.985f, 0.985f, 0.98f, 0.98f};
constexpr glm::vec4 BODY_GREY{0.16f, 0.16f, 0.18f, 1.0f};
constexpr glm::vec4 DISABLED_PILL{0.05f, 0.05f, 0.06f, 0.38f};
constexpr glm::vec4 DISABLED_TEXT{0.97f, 0.97f, 0.95f, 0.55f};
constexpr const char* INKED_META = "ink_sounds";  // a button whose pass-given sounds are connected

std::shared_ptr<platform::StyleBoxFlat> flat_box(const glm::vec4& fill) {
    auto s = std::make_shared<platform::StyleBoxFlat>(fill);
    return s;
}

// The plain look of a standard menu button: a dark fill with a faint white border, the accent on hover.
void plain_menu_look(platform::Button* b, const glm::vec4& fill, bool border) {
    auto normal = flat_box(fill);
    auto hover = flat_box({UI_ACCENT.r, UI_ACCENT.g, UI_ACCENT.b, 0.98f});
    for (auto& s : {normal, hover}) {
        if (border) {
            s->set_border_width_all(1.0f);
            s->border_color = {1.0f, 1.0f, 1.0f, 0.18f};
        }
        s->set_corner_radius_all(2.0f);
    }
    b->add_theme_stylebox_override("normal", normal);
    b->add_theme_stylebox_override("hover", hover);
    b->add_theme_stylebox_override("pressed", hover);
    b->add_theme_stylebox_override("hover_pressed", hover);
    b->add_theme_color_override("font_color", WHITE);
}

// Top-left anchored, at (x, y) in the parent, w x h.
void place(platform::Control* c, float x, float y, float w, float h) {
    c->set_anchors(0.0f, 0.0f, 0.0f, 0.0f);
    c->set_offsets(x, y, x + w, y + h);
}

}  // namespace

void InkKit::_load_ink_ui() {
    _ink_paper = platform::load_texture(INK_PAPER_TEXTURE);
    _ink_frame = platform::load_texture(INK_FRAME_TEXTURE);
    _ink_pill = platform::load_texture(INK_PILL_TEXTURE);
    // A font that does not load leaves the default font in place.
    auto font = [](const char* path) -> platform::FontPtr {
        platform::FontPtr f = platform::Font::load(path);
        return f && !f->is_fallback() ? f : nullptr;
    };
    _ink_font_title = font(INK_FONT_TITLE);
    _ink_font_body = font(INK_FONT_BODY);
}

void InkKit::_copy_layout(const platform::Control* from, platform::Control* to) const {
    using platform::UiSide;
    for (UiSide s : {UiSide::Left, UiSide::Top, UiSide::Right, UiSide::Bottom}) {
        to->set_anchor(s, from->anchor(s));
        to->set_offset(s, from->offset(s));
    }
    to->set_mouse_filter(platform::MouseFilter::Ignore);
}

std::unique_ptr<platform::TextureRect> InkKit::_ink_texture_rect(const platform::TexturePtr& texture) const {
    auto r = std::make_unique<platform::TextureRect>("Ink");
    r->set_texture(texture);
    r->set_ignore_texture_size(true);
    r->set_stretch_mode(platform::TextureStretchMode::Scale);
    r->set_mouse_filter(platform::MouseFilter::Ignore);
    return r;
}

platform::StyleBoxPtr InkKit::_ink_button_style(const glm::vec4& color) const {
    auto s = std::make_shared<platform::StyleBoxTexture>(_ink_pill);
    s->modulate = color;
    // The text sits left of the pill's trailing brush tail.
    s->set_content_margins(14.0f, 6.0f, 34.0f, 6.0f);
    return s;
}

void InkKit::_inkify(platform::Node* node) {
    if (!node || !_ink_paper) return;
    // A snapshot: the paper and frame inserted beside a rectangle are not styled again.
    std::vector<platform::Ref<platform::Node>> children;
    children.reserve(node->child_count());
    for (const auto& c : node->children())
        children.emplace_back(c.get());
    for (auto& c : children)
        if (c) _inkify(c.get());
    if (auto* control = dynamic_cast<platform::Control*>(node)) _inkify_one(control);
}

void InkKit::_inkify_one(platform::Control* c) {
    if (auto* rect = dynamic_cast<platform::ColorRect*>(c)) {
        if (!is_paper_color(rect->color()) || !rect->parent()) return;
        platform::Node* parent = rect->parent();
        const size_t at = static_cast<size_t>(rect->index_in_parent());
        std::unique_ptr<platform::TextureRect> paper = _ink_texture_rect(_ink_paper);
        paper->set_name("Paper");
        _copy_layout(rect, paper.get());
        std::unique_ptr<platform::TextureRect> frame = _ink_texture_rect(_ink_frame);
        frame->set_name("Frame");
        _copy_layout(rect, frame.get());
        platform::Node* p = parent->add_child(std::move(paper));
        parent->move_child(p, at + 1);
        platform::Node* f = parent->add_child(std::move(frame));
        parent->move_child(f, at + 2);
        // The rectangle stays, invisible, and still catches the pointer.
        glm::vec4 clear = rect->color();
        clear.a = 0.0f;
        rect->set_color(clear);
        return;
    }
    if (auto* label = dynamic_cast<platform::Label*>(c)) {
        const platform::FontPtr& f =
            label->get_theme_font_size() >= TITLE_FONT_MIN_SIZE ? _ink_font_title : _ink_font_body;
        if (f) label->set_font(f);
        return;
    }
    auto* button = dynamic_cast<platform::Button*>(c);
    if (!button) return;
    if (button->is_toggle_mode()) {
        if (_ink_font_body) button->set_font(_ink_font_body);
        if (!button->has_meta(INKED_META)) {
            button->set_meta(INKED_META, true);
            button->toggled.connect(&flow_, [this](bool) { _ui_sound("ui_click", -10.0); });
        }
        return;
    }
    if (button->has_meta("no_ink")) return;
    if (!button->has_meta(INKED_META)) {
        button->set_meta(INKED_META, true);
        // Chosen once, from the text it has now: a later label ("LEAVE ROOM") keeps the back sound.
        const std::string& t = button->text();
        const std::string sound = t == "BACK" || t == "MAIN MENU" ? "ui_back" : "ui_click";
        button->pressed.connect(&flow_, [this, sound] { _ui_sound(sound, -8.0); });
        button->mouse_entered.connect(&flow_, [this] { _ui_sound("ui_hover", -16.0); });
    }
    if (_ink_font_title) button->set_font(_ink_font_title);
    button->add_theme_color_override("font_color", INK_TEXT);
    for (const char* name : {"font_hover_color", "font_pressed_color", "font_hover_pressed_color", "font_focus_color"})
        button->add_theme_color_override(name, WHITE);
    button->add_theme_color_override("font_disabled_color", DISABLED_TEXT);
    button->add_theme_stylebox_override("normal", _ink_button_style(DARK_PILL));
    button->add_theme_stylebox_override("hover", _ink_button_style(UI_ACCENT));
    button->add_theme_stylebox_override("pressed", _ink_button_style(UI_ACCENT_PRESSED));
    button->add_theme_stylebox_override("hover_pressed", _ink_button_style(UI_ACCENT_PRESSED));
    button->add_theme_stylebox_override("focus", _ink_button_style(UI_ACCENT));
    button->add_theme_stylebox_override("disabled", _ink_button_style(DISABLED_PILL));
}

std::unique_ptr<platform::Button> InkKit::_menu_button(const std::string& text_value, glm::vec2 pos) {
    auto b = std::make_unique<platform::Button>(text_value, text_value);
    b->set_anchors(0.5f, 0.5f, 0.5f, 0.5f);
    b->set_offsets(pos.x, pos.y, pos.x + 240.0f, pos.y + 54.0f);
    b->set_font_size(20);
    plain_menu_look(b.get(), PLAIN_FILL, true);
    return b;
}

std::unique_ptr<platform::Control> InkKit::_build_center_panel(const std::string& title_text,
                                                                  const std::string& body_text,
                                                                  const std::string& action_text) {
    auto panel = std::make_unique<platform::Control>("CenterPanel");
    panel->set_anchors(0.5f, 0.5f, 0.5f, 0.5f);
    panel->set_offsets(-240.0f, -150.0f, 240.0f, 150.0f);

    auto* bg = panel->make_child<platform::ColorRect>("Background", PANEL_BACKGROUND);
    bg->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);

    auto* title = panel->make_child<platform::Label>("Title", title_text);
    place(title, 24.0f, 30.0f, 432.0f, 54.0f);
    title->set_horizontal_alignment(platform::HAlign::Center);
    title->set_font_size(30);
    title->set_font_color(NEAR_BLACK);

    auto* body = panel->make_child<platform::Label>("Body", body_text);
    place(body, 30.0f, 92.0f, 420.0f, 112.0f);
    body->set_horizontal_alignment(platform::HAlign::Center);
    body->set_vertical_alignment(platform::VAlign::Center);
    body->set_autowrap(true);
    body->set_font_size(15);
    body->set_font_color(BODY_GREY);

    auto* action = panel->make_child<platform::Button>("Action", action_text);
    place(action, 120.0f, 222.0f, 240.0f, 52.0f);
    action->set_font_size(18);
    plain_menu_look(action, PLAIN_ACTION_FILL, false);
    return panel;
}

void InkKit::_standardize_center_panel(platform::Control* panel, glm::vec2 old_size) {
    using platform::UiSide;
    if (!panel) return;
    const glm::vec2 growth = (MENU_PANEL_SIZE - old_size) * 0.5f;
    panel->set_anchors(0.5f, 0.5f, 0.5f, 0.5f);
    panel->set_offsets(-MENU_PANEL_SIZE.x * 0.5f, -MENU_PANEL_SIZE.y * 0.5f, MENU_PANEL_SIZE.x * 0.5f,
                       MENU_PANEL_SIZE.y * 0.5f);
    for (const auto& n : panel->children()) {
        auto* c = dynamic_cast<platform::Control*>(n.get());
        if (!c) continue;
        // Stretched to the far edges (the background): it stays and grows with the panel.
        if (c->anchor(UiSide::Right) == 1.0f && c->anchor(UiSide::Bottom) == 1.0f) continue;
        // The content keeps its place relative to the panel's centre: a side anchored at a fraction a
        // of the panel moves by growth * (1 - 2a) (the whole growth at the top-left edge, none at
        // the centre).
        for (UiSide s : {UiSide::Left, UiSide::Right, UiSide::Top, UiSide::Bottom}) {
            const float g = s == UiSide::Left || s == UiSide::Right ? growth.x : growth.y;
            c->set_offset(s, c->offset(s) + g * (1.0f - 2.0f * c->anchor(s)));
        }
    }
    // The title across the whole panel, inside the frame's top stroke.
    if (auto* title = dynamic_cast<platform::Control*>(panel->child(1))) {
        title->set_anchors(0.0f, 0.0f, 0.0f, 0.0f);
        const float top = framed_title_top(MENU_PANEL_SIZE.y);
        title->set_offsets(24.0f, top, MENU_PANEL_SIZE.x - 24.0f, top + FRAMED_TITLE_HEIGHT);
    }
}

bool InkKit::_is_menu_backdrop(const platform::Node* node) const {
    return node && node == flow_.main_menu()._menu_shade;
}

}  // namespace vantrel
