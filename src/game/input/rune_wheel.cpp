/*
 * Turns a direction into one of six rune slots and draws the ring with that pick highlighted.
 * open() stores the colour, ki and locks and clears the last pick; point() and point_mouse() then
 * feed _pick(), which changes the selection; close() hides the wheel and returns the selection if
 * usable() agrees. slot_offset() and slot_for() are inverses of each other and must keep the same
 * zero angle and turning sense, or the highlighted slot would not be the one pointed at. Changes
 * that affect the picture queue a redraw.
 */
#include "game/input/rune_wheel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/input/symbol_recognizer.h"
#include "platform/core/maths.h"
#include "platform/ui/basic_controls.h"

namespace vantrel {

namespace {

constexpr float SLOT_ANGLE = platform::TAU / 6.0f;

glm::vec4 with_alpha(glm::vec4 c, float a) {
    c.a = a;
    return c;
}

void centred_text(platform::CanvasCommandList& list, const platform::Font& font, glm::vec2 centre,
                  const std::string& text, int size, const glm::vec4& color) {
    const float width = font.string_width(text, size);
    // The baseline sits below the centre by half of ascent minus descent: with ascent 14 and
    // descent 4 it lies 5 px lower, which centres the glyphs' full height.
    const float baseline = centre.y + (font.ascent(size) - font.descent(size)) * 0.5f;
    platform::draw_text_line(list, font, {centre.x - width * 0.5f, baseline}, text, size, color, 0,
                             glm::vec4(0.0f));
}

}  // namespace

std::string_view RuneWheel::rune_title(RuneId rune) {
    switch (rune) {
        case RuneId::Circle:
            return "SHIELD";
        case RuneId::Lightning:
            return "LIGHTNING";
        case RuneId::Wave:
            return "WAVE";
        case RuneId::Slash:
            return "CANNON";
        case RuneId::Bind:
            return "BIND";
        case RuneId::Projectile:
            return "SHOTS";
    }
    return "";
}

RuneWheel::RuneWheel() : platform::Control("RuneWheel") {
    set_mouse_filter(platform::MouseFilter::Ignore);
    set_size(SIZE);
    set_custom_minimum_size(SIZE);
    hide();
}

void RuneWheel::open(const glm::vec4& color, float ki, RuneSet locked_runes) {
    ink_color = color;
    // A ki that is not finite counts as 0 here, which leaves every rune unusable since each has a
    // cost; set_ki() instead ignores such a value and keeps the last one.
    available_ki = std::isfinite(ki) ? ki : 0.0f;
    locked = locked_runes;
    selected.reset();
    _mouse_pick = glm::vec2(0.0f);
    if (!_font) _font = platform::Font::default_font();
    show();
    queue_redraw();
}

std::optional<RuneId> RuneWheel::close() {
    const std::optional<RuneId> pick = selected;
    selected.reset();
    hide();
    // An unusable rune can still be selected, so that title_text() can say why it is refused; the
    // check therefore comes here, against the ki and locks held at closing.
    if (pick && usable(*pick)) return pick;
    return std::nullopt;
}

void RuneWheel::set_ki(float ki) {
    if (!std::isfinite(ki) || ki == available_ki) return;
    available_ki = ki;
    queue_redraw();
}

bool RuneWheel::usable(RuneId rune) const {
    // The 0.001 margin lets ki that has drifted just under a cost through float arithmetic, such
    // as 49.9995 for a cost of 50, still pay for it.
    return !locked.test(rune_index(rune)) && available_ki + 0.001f >= static_cast<float>(rune_row(rune).cost);
}

glm::vec2 RuneWheel::slot_offset(int slot) {
    const float a = static_cast<float>(slot) * SLOT_ANGLE;
    // Angle 0 points up because y grows downward, and angles run clockwise: slot 1 at 60 degrees
    // lies about 102 px right of and 59 px above the centre.
    return glm::vec2(std::sin(a), -std::cos(a)) * RING_RADIUS;
}

int RuneWheel::slot_for(glm::vec2 direction) {
    float angle = std::atan2(direction.x, -direction.y);
    if (angle < 0.0f) angle += platform::TAU;
    // Halves round away from zero: exactly between two slots takes the next one clockwise.
    const long slot = std::lround(angle / SLOT_ANGLE);
    // The last half slot before the top rounds up to 6 and has to wrap: 350 degrees / 60 is 5.83,
    // which rounds to 6 and becomes slot 0.
    return static_cast<int>(((slot % 6) + 6) % 6);
}

void RuneWheel::_pick(glm::vec2 direction) {
    const RuneId rune = RUNES[static_cast<std::size_t>(slot_for(direction))];
    if (selected == rune) return;
    selected = rune;
    queue_redraw();
}

void RuneWheel::point(glm::vec2 direction) {
    if (!std::isfinite(direction.x) || !std::isfinite(direction.y)) return;
    if (glm::length(direction) < PICK_TILT) return;
    _pick(direction);
}

void RuneWheel::point_mouse(glm::vec2 relative) {
    if (!std::isfinite(relative.x) || !std::isfinite(relative.y)) return;
    // Motion adds up from the centre, so 23 px in one direction (0.46) passes PICK_TILT. Capping
    // the length at 1 stops a long sweep from building up distance that would have to be undone
    // before the pick could turn.
    _mouse_pick += relative * MOUSE_PICK_SCALE;
    const float length = glm::length(_mouse_pick);
    if (length > 1.0f) _mouse_pick /= length;
    if (glm::length(_mouse_pick) >= PICK_TILT) _pick(_mouse_pick);
}

std::string RuneWheel::title_text() const {
    if (!selected) return "PICK A RUNE";
    std::string title(rune_title(*selected));
    if (locked.test(rune_index(*selected))) {
        title += "  -  BRUSH ONLY";
    } else if (!usable(*selected)) {
        title += "  -  NOT ENOUGH KI";
    }
    return title;
}

void RuneWheel::draw(platform::CanvasCommandList& list) {
    const glm::vec2 centre = size() * 0.5f;
    const glm::vec4 light{0.95f, 0.95f, 0.97f, 1.0f};
    list.draw_circle(centre, RING_RADIUS + SLOT_RADIUS + 10.0f, glm::vec4(0.03f, 0.03f, 0.05f, 0.62f), true);
    list.draw_circle(centre, RING_RADIUS + SLOT_RADIUS + 10.0f, with_alpha(light, 0.5f), false, 1.5f);
    for (int i = 0; i < static_cast<int>(RUNES.size()); ++i) {
        const RuneId rune = RUNES[static_cast<std::size_t>(i)];
        const bool picked = selected == rune;
        const bool can = usable(rune);
        const glm::vec2 at = centre + slot_offset(i);
        const float radius = SLOT_RADIUS * (picked ? 1.12f : 1.0f);
        const glm::vec4 fill = !picked ? glm::vec4(0.06f, 0.06f, 0.08f, 0.92f)
                               : can   ? ink_color
                                       : glm::vec4(0.42f, 0.42f, 0.44f, 1.0f);
        list.draw_circle(at, radius, fill, true);
        list.draw_circle(at, radius, with_alpha(light, can ? 0.95f : 0.3f), false, picked ? 4.0f : 2.0f);

        platform::DrawPolyline icon;
        // Template points are centred on (0.5, 0.5), so subtracting that puts the icon's middle on
        // the slot's centre; one template unit becomes 46.2 px.
        for (const glm::vec2& p : SymbolRecognizer::TEMPLATE_POINTS[rune_index(rune)][0])
            icon.points.push_back(at + (p - glm::vec2(0.5f)) * (SLOT_RADIUS * 1.05f));
        icon.color = with_alpha(glm::vec4(1.0f), can ? 1.0f : 0.35f);
        icon.width = 3.0f;
        icon.anti_aliased = true;
        list.draw_polyline(std::move(icon));

        if (_font)
            centred_text(list, *_font, at + glm::vec2(0.0f, 59.0f), std::to_string(rune_row(rune).cost), 12,
                         with_alpha(light, can ? 0.9f : 0.4f));
    }
    if (!_font) return;
    const bool can = !selected || usable(*selected);
    centred_text(list, *_font, centre, title_text(), 15,
                 can ? glm::vec4(1.0f) : glm::vec4(0.82f, 0.82f, 0.84f, 1.0f));
}

}  // namespace vantrel
