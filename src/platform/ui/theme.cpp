#include "platform/ui/theme.h"

namespace platform {

namespace {

std::shared_ptr<StyleBoxFlat> flat(glm::vec4 color, float radius = 3.0f, float margin_x = 8.0f,
                                   float margin_y = 4.0f) {
    auto s = std::make_shared<StyleBoxFlat>(color);
    s->set_corner_radius_all(radius);
    s->set_content_margins(margin_x, margin_y, margin_x, margin_y);
    return s;
}

Theme build_fallback() {
    Theme t;
    t.default_font_size = 16;
    const glm::vec4 text(0.88f, 0.88f, 0.88f, 1.0f);

    t.set_stylebox("Button", "normal", flat({0.16f, 0.17f, 0.20f, 1.0f}));
    t.set_stylebox("Button", "hover", flat({0.22f, 0.23f, 0.27f, 1.0f}));
    t.set_stylebox("Button", "pressed", flat({0.11f, 0.12f, 0.14f, 1.0f}));
    t.set_stylebox("Button", "disabled", flat({0.16f, 0.17f, 0.20f, 0.5f}));
    auto focus = flat({0, 0, 0, 0});
    focus->draw_center = false;
    focus->set_border_width_all(2.0f);
    focus->border_color = {0.95f, 0.95f, 0.95f, 0.75f};
    focus->set_content_margin_all(0.0f);
    t.set_stylebox("Button", "focus", focus);
    t.set_color("Button", "font_color", text);
    t.set_color("Button", "font_hover_color", {0.95f, 0.95f, 0.95f, 1.0f});
    t.set_color("Button", "font_pressed_color", {1, 1, 1, 1});
    t.set_color("Button", "font_hover_pressed_color", {1, 1, 1, 1});
    t.set_color("Button", "font_focus_color", {0.95f, 0.95f, 0.95f, 1.0f});
    t.set_color("Button", "font_disabled_color", {0.88f, 0.88f, 0.88f, 0.5f});
    t.set_color("Button", "font_outline_color", {0, 0, 0, 1});

    t.set_color("CheckButton", "track_off", {0.3f, 0.3f, 0.33f, 1});
    t.set_color("CheckButton", "track_on", {0.25f, 0.55f, 0.38f, 1});
    t.set_color("CheckButton", "knob", {0.95f, 0.95f, 0.95f, 1});

    t.set_color("Label", "font_color", {1, 1, 1, 1});
    t.set_color("Label", "font_outline_color", {0, 0, 0, 1});
    t.set_constant("Label", "line_spacing", 0.0f);

    t.set_stylebox("Panel", "panel", flat({0.12f, 0.12f, 0.14f, 1.0f}, 0.0f, 0.0f, 0.0f));
    t.set_stylebox("PanelContainer", "panel", flat({0.12f, 0.12f, 0.14f, 1.0f}, 0.0f, 0.0f, 0.0f));

    auto field = flat({0.1f, 0.1f, 0.12f, 1.0f}, 3.0f, 8.0f, 4.0f);
    field->set_border_width_all(1.0f);
    field->border_color = {0.35f, 0.35f, 0.4f, 1.0f};
    field->set_content_margins(8, 4, 8, 4);
    t.set_stylebox("LineEdit", "normal", field);
    auto field_focus = std::make_shared<StyleBoxFlat>(*field);
    field_focus->border_color = {0.9f, 0.9f, 0.9f, 1.0f};
    t.set_stylebox("LineEdit", "focus", field_focus);
    t.set_stylebox("LineEdit", "read_only", flat({0.1f, 0.1f, 0.12f, 0.6f}));
    t.set_color("LineEdit", "font_color", text);
    t.set_color("LineEdit", "font_placeholder_color", {0.88f, 0.88f, 0.88f, 0.45f});
    t.set_color("LineEdit", "caret_color", {0.95f, 0.95f, 0.95f, 1.0f});
    t.set_color("LineEdit", "font_uneditable_color", {0.88f, 0.88f, 0.88f, 0.5f});

    t.set_stylebox("HSlider", "slider", flat({0.25f, 0.25f, 0.28f, 1.0f}, 2.0f, 0.0f, 3.0f));
    t.set_stylebox("HSlider", "grabber_area", flat({0.55f, 0.6f, 0.7f, 1.0f}, 2.0f, 0.0f, 3.0f));
    t.set_color("HSlider", "grabber", {0.95f, 0.95f, 0.95f, 1.0f});
    t.set_color("HSlider", "grabber_focus", {1.0f, 1.0f, 1.0f, 1.0f});
    t.set_constant("HSlider", "grabber_radius", 8.0f);

    t.set_stylebox("ScrollContainer", "scroll", flat({0.2f, 0.2f, 0.22f, 0.6f}, 3.0f, 0.0f, 0.0f));
    t.set_stylebox("ScrollContainer", "grabber", flat({0.6f, 0.6f, 0.65f, 0.9f}, 3.0f, 0.0f, 0.0f));
    t.set_constant("ScrollContainer", "bar_width", 8.0f);

    t.set_constant("BoxContainer", "separation", 4.0f);
    return t;
}

}  // namespace

Theme& Theme::fallback() {
    static Theme t = build_fallback();
    return t;
}

}  // namespace platform
