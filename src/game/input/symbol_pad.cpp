/*
 * Runs a timed rune drawing session: pointer events become a stroke, the recogniser judges it, and
 * exactly one of cast, cancel or timeout is signalled, unless the pad is simply hidden.
 * begin_session() opens it; gui_input() routes presses to the close box, a card or a new stroke,
 * and a release goes to _finish_stroke(). process() watches two clocks, the tracing deadline and
 * the short linger after an accepted rune, where 0 means not running. _session_active gates input,
 * while _session_id tells one opening from the next when a listener reopens the pad. _layout()
 * supplies the rectangles that both drawing and hit tests use.
 */
#include "game/input/symbol_pad.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/scene_tree.h"
#include "platform/input/input_events.h"
#include "platform/ui/basic_controls.h"

namespace vantrel {

using platform::Rect2;

namespace {

const glm::vec4 INK_BLACK{0.06f, 0.06f, 0.07f, 1.0f};
const glm::vec4 PAPER{0.95f, 0.93f, 0.88f, 1.0f};
const glm::vec4 GREY_TEXT{0.45f, 0.45f, 0.47f, 1.0f};
constexpr float FRAME_OUTSET = 18.0f;

std::string prompt_of(RuneId rune) {
    return std::string(rune_row(rune).prompt);
}

void draw_textured(platform::CanvasCommandList& list, const platform::TexturePtr& texture, const Rect2& rect,
                   const glm::vec4& modulate = glm::vec4(1.0f),
                   platform::TextureStretch stretch = platform::TextureStretch::Stretch) {
    // A texture that did not load draws nothing, which is why callers with an essential background
    // test the pointer and draw a plain rectangle instead.
    if (!texture) return;
    platform::DrawTextureRect cmd;
    cmd.texture = texture;
    cmd.rect = rect;
    cmd.modulate = modulate;
    cmd.stretch = stretch;
    list.draw_texture_rect(std::move(cmd));
}

// A text line no wider than `max_width`: the size shrinks until it fits.
void draw_fitted(platform::CanvasCommandList& list, const platform::FontPtr& font, glm::vec2 baseline,
                 const std::string& text, int size, const glm::vec4& color, float max_width,
                 bool right = false) {
    if (!font || text.empty()) return;
    // Shrinking stops at size 8, so the text stays readable but a very long line may still be
    // wider than max_width.
    while (size > 8 && font->string_width(text, size) > max_width)
        --size;
    // Measured after the shrink, so that the right edge of the text as drawn lands on the given x.
    if (right) baseline.x -= font->string_width(text, size);
    platform::draw_text_line(list, *font, baseline, text, size, color, 0, glm::vec4(0.0f));
}

void draw_path(platform::CanvasCommandList& list, const StrokePath& path, const glm::vec4& color,
               float width) {
    if (path.size() < 2) return;
    platform::DrawPolyline line;
    line.points = path;
    line.color = color;
    line.width = width;
    line.anti_aliased = true;
    list.draw_polyline(std::move(line));
}

// A brushed frame that keeps its strokes' own width, just outside the contents of `rect`.
void draw_frame(platform::CanvasCommandList& list, const platform::TexturePtr& texture, const Rect2& rect) {
    if (!texture) return;
    platform::DrawTextureRect frame;
    frame.texture = texture;
    // The frame grows by 18 px on each side, so a 960 x 650 box gets a 996 x 686 frame; the
    // corners keep 48 px margins whatever the size. The centre is left out because the frame is
    // drawn over the paper.
    frame.rect = Rect2(rect.position - glm::vec2(FRAME_OUTSET), rect.size + glm::vec2(2.0f * FRAME_OUTSET));
    frame.stretch = platform::TextureStretch::NinePatch;
    frame.margins = {48.0f, 48.0f, 48.0f, 48.0f};
    frame.draw_center = false;
    list.draw_texture_rect(std::move(frame));
}

// Maps guide points from the unit square into a box: (0.5, 0.5) in a 48 px box at (10, 20) becomes
// (34, 44). The same guide thus serves the small card icons and the large tracing guide.
StrokePath guide_into(const StrokePath& guide, const Rect2& box) {
    StrokePath out;
    out.reserve(guide.size());
    for (const glm::vec2& p : guide)
        out.push_back(box.position + p * box.size);
    return out;
}

}  // namespace

SymbolPad::SymbolPad() : platform::Control("SymbolPad") {
    set_process_mode(platform::ProcessMode::Always);
    set_mouse_filter(platform::MouseFilter::Stop);
    // Connected once here so that a hide from any caller, the pad's own hides included, ends the
    // session through the same handler.
    visibility_changed.connect(this, [this] { _on_visibility_changed(); });
}

Rect2 SymbolPad::pad_box(glm::vec2 screen) {
    // The pad follows the screen until its caps take over: 1000 x 700 gives 820 x 602, while 1920
    // x 1080 gives the full 960 x 650, centred at (480, 215).
    const glm::vec2 size(std::min(0.82f * screen.x, 960.0f), std::min(0.86f * screen.y, 650.0f));
    return Rect2((screen - size) * 0.5f, size);
}

Rect2 SymbolPad::close_rect_in(glm::vec2 pad_size) {
    return Rect2(pad_size.x - 108.0f, 12.0f, 88.0f, 34.0f);
}

Rect2 SymbolPad::card_rect_in(glm::vec2 pad_size, int row, int column) {
    // Two cards and the 10 px gap share what the label column and margins leave: a 960 px pad
    // gives 405 px cards at x 116 and 531, ending 24 px short of the pad's edge. Rows are 74 px
    // apart, 8 px more than a card's height.
    const float width = (pad_size.x - 48.0f - 92.0f - 10.0f) / 2.0f;
    const float x = 116.0f + static_cast<float>(column) * (width + 10.0f);
    return Rect2(x, 60.0f + 74.0f * static_cast<float>(row), width, 66.0f);
}

Rect2 SymbolPad::guide_area_in(glm::vec2 pad_size) {
    return Rect2(62.0f, 288.0f, pad_size.x - 124.0f, pad_size.y - 322.0f);
}

Rect2 SymbolPad::guide_box_in(glm::vec2 pad_size) {
    // The middle of the guide area: 24 % to 76 % of its width, 12 % to 88 % of its height. Its size is
    // the unit of the recogniser's guide space.
    const Rect2 area = guide_area_in(pad_size);
    // A 960 x 650 pad has an 836 x 328 guide area, so the box is about 435 x 249. On a pad 322 px
    // tall or less the area has no positive height; the lower limit of 1 keeps the box's size
    // above zero.
    return Rect2(area.position + area.size * glm::vec2(0.24f, 0.12f),
                 glm::max(area.size * glm::vec2(0.52f, 0.76f), glm::vec2(1.0f)));
}

int64_t SymbolPad::_now() const {
    return tree() ? tree()->ticks_msec() : 0;
}

void SymbolPad::enter_tree() {
    _paper = platform::load_texture(PAPER_TEXTURE);
    _frame = platform::load_texture(FRAME_TEXTURE);
    _card_frame = platform::load_texture(CARD_FRAME_TEXTURE);
    _card_wash = platform::load_texture(CARD_WASH_TEXTURE);
    _hatch = platform::load_texture(HATCH_TEXTURE);
    _screentone = platform::load_texture(SCREENTONE_TEXTURE);
    _pill = platform::load_texture(PILL_TEXTURE);
    _guide_frame = platform::load_texture(GUIDE_FRAME_TEXTURE);
    _title_font = platform::Font::load(TITLE_FONT);
    _body_font = platform::Font::load(BODY_FONT);
    if (!_title_font) _title_font = platform::Font::default_font();
    if (!_body_font) _body_font = platform::Font::default_font();
}

// Moves the pad-relative rectangles into the control's own coordinates, the ones pointer positions
// are compared with. Cards are stored by rune index, not by row and column, so hit tests need not
// know the card order. Run it before using the rectangles, as the control's size may have changed.
void SymbolPad::_layout() {
    const Rect2 box = pad_box(size());
    for (int row = 0; row < static_cast<int>(CARD_ROWS.size()); ++row)
        for (int column = 0; column < 2; ++column) {
            Rect2 r = card_rect_in(box.size, row, column);
            r.position += box.position;
            _selection_rects[rune_index(
                CARD_ROWS[static_cast<std::size_t>(row)].runes[static_cast<std::size_t>(column)])] = r;
        }
    _close_rect = close_rect_in(box.size);
    _close_rect.position += box.position;
}

void SymbolPad::begin_session(const glm::vec4& color, float time_limit, float available_ki,
                              RuneSet locked_runes) {
    draw_color = color;
    // A limit that is not finite falls back to the default, while a finite one that is too short
    // is raised to the minimum.
    _time_limit = std::isfinite(time_limit) ? std::max(time_limit, MIN_TIME_LIMIT) : DEFAULT_TIME_LIMIT;
    _available_ki = std::isfinite(available_ki) ? std::max(available_ki, 0.0f) : 0.0f;
    _locked = locked_runes;
    // The new id marks anything left from the previous opening as stale, and clearing the linger
    // keeps the last cast's delayed hide from closing this session.
    ++_session_id;
    _linger_until_msec = 0;
    reset_pad();
    _session_active = true;
    _layout();
    show();
    queue_redraw();
}

void SymbolPad::reset_pad() {
    points.clear();
    selected_symbol.reset();
    drawing = false;
    _recognizer.last_accuracy = 0.0f;
    // No clock runs until a card is picked.
    _deadline_msec = 0;
    message = IDLE_MESSAGE;
    queue_redraw();
}

void SymbolPad::cancel_session() {
    // With no live session, for example during the linger after a cast, the pad only hides: the
    // cast was already reported, so no cancel signal follows.
    if (!_session_active) {
        hide();
        return;
    }
    _session_active = false;
    points.clear();
    selected_symbol.reset();
    drawing = false;
    _deadline_msec = 0;
    message = IDLE_MESSAGE;
    hide();
    // Emitted last, after the state is cleared and the pad hidden, so a listener that calls
    // begin_session() at once does not have its new session wiped by the rest of this method.
    cancelled.emit();
}

void SymbolPad::_on_visibility_changed() {
    if (is_visible()) return;
    // Hidden by whatever means: the pad stops taking strokes, silently.
    _session_active = false;
    drawing = false;
    _linger_until_msec = 0;
}

// Empty while no rune is picked, so free drawing has no time limit. The value can be zero or
// negative once the deadline has passed, until process() acts on it.
std::optional<int64_t> SymbolPad::remaining_msec() const {
    if (!selected_symbol || _deadline_msec == 0) return std::nullopt;
    return _deadline_msec - _now();
}

bool SymbolPad::_available(RuneId rune) const {
    return !_locked.test(rune_index(rune)) &&
           SymbolRecognizer::_can_afford_symbol(rune_name(rune), _available_ki);
}

void SymbolPad::process(double) {
    if (!is_visible()) return;
    if (_linger_until_msec != 0 && _now() >= _linger_until_msec) {
        _linger_until_msec = 0;
        // Hides only if the pad still shows the opening that made the cast and no session is live.
        if (_linger_session == _session_id && !_session_active) hide();
        return;
    }
    if (!_session_active) return;
    const std::optional<int64_t> left = remaining_msec();
    if (!left) return;
    if (*left <= 0) {
        // As in cancel_session(), the state is cleared and the pad hidden before the signal, so a
        // listener may reopen the pad from inside it.
        _session_active = false;
        drawing = false;
        _deadline_msec = 0;
        hide();
        failed.emit();
        return;
    }
    // The clock shows tenths, so a redraw is queued only when that digit changes: 4370 ms and 4310
    // ms both give 43.
    const int64_t tenths = *left / 100;
    if (tenths != _drawn_tenths) {
        _drawn_tenths = tenths;
        queue_redraw();
    }
}

void SymbolPad::gui_input(platform::InputEvent& event) {
    using namespace platform;
    // Every pointer event on the shown pad stops here, whatever it does.
    if (event_as<MouseEvent>(event) || event_as<TouchEvent>(event) || event_as<DragEvent>(event))
        event.handled = true;
    // Checked after the event is marked handled: during the linger the pad takes no strokes but
    // still keeps pointer events from reaching what lies behind it.
    if (!_session_active) return;
    if (auto* touch = event_as<TouchEvent>(event)) {
        if (touch->pressed) {
            _press(touch->position);
        } else if (drawing) {
            _finish_stroke();
        }
        return;
    }
    if (auto* drag = event_as<DragEvent>(event)) {
        if (drawing) _add_point(drag->position);
        return;
    }
    if (auto* button = event_as<MouseButtonEvent>(event)) {
        // Touches arrive as their own events; the mouse copies the OS makes of them would double them.
        if (button->from_touch || button->button != MOUSE_LEFT) return;
        if (button->pressed) {
            _press(button->position);
        } else if (drawing && !button->canceled) {
            _finish_stroke();
        }
        return;
    }
    if (auto* motion = event_as<MouseMotionEvent>(event)) {
        // The held button is checked as well as the drawing flag, so motion with the left button
        // up never extends the stroke.
        if (!motion->from_touch && drawing && (motion->button_mask & mouse_button_bit(MOUSE_LEFT)))
            _add_point(motion->position);
    }
}

void SymbolPad::_press(glm::vec2 at) {
    // The size may have changed since the last draw, so the rectangles are refreshed before the
    // hit tests. The close box is tested first, then the cards; a press anywhere else starts a
    // stroke, even outside the guide area.
    _layout();
    if (_close_rect.has_point(at)) {
        cancel_session();
        return;
    }
    for (const RuneRow& row : RUNE_ROWS)
        if (_selection_rects[rune_index(row.id)].has_point(at)) {
            _pick(row.id);
            return;
        }
    points.clear();
    points.push_back(at);
    drawing = true;
    message = selected_symbol ? "TRACE: " + prompt_of(*selected_symbol) : "DRAW ANY RUNE";
    queue_redraw();
}

void SymbolPad::_add_point(glm::vec2 at) {
    // Distance is measured from the last point kept, not from the last event, so slow motion still
    // adds a point once it has gone far enough in total.
    if (!points.empty() && glm::distance(points.back(), at) < MIN_POINT_SPACING) return;
    points.push_back(at);
    queue_redraw();
}

void SymbolPad::_pick(RuneId rune) {
    points.clear();
    drawing = false;
    // Picking an unavailable rune also drops the earlier selection and its clock, which puts the
    // pad back into free drawing with the reason shown as its message.
    if (!_available(rune)) {
        selected_symbol.reset();
        _deadline_msec = 0;
        if (_locked.test(rune_index(rune))) {
            message = prompt_of(rune) + " - BRUSH ONLY";
        } else {
            char text[64];
            std::snprintf(text, sizeof text, "NOT ENOUGH KI \u2014 %d REQUIRED", rune_row(rune).cost);
            message = text;
        }
        queue_redraw();
        return;
    }
    selected_symbol = rune;
    _recognizer.last_accuracy = 0.0f;
    // Each successful pick starts the full time again, even for the rune already selected; a limit
    // of 12.5 s gives 12500 ms.
    _deadline_msec = _now() + static_cast<int64_t>(std::lround(_time_limit * 1000.0f));
    // Zero stands for no clock, so a deadline that happens to fall on 0 is moved by one
    // millisecond.
    if (_deadline_msec == 0) _deadline_msec = 1;
    message = "TRACE: " + prompt_of(rune);
    queue_redraw();
}

void SymbolPad::_finish_stroke() {
    drawing = false;
    const PadOpening opening{_available_ki, _locked};
    StrokeOutcome outcome = _recognizer.finish_stroke(points, size(), selected_symbol, opening);
    message = outcome.message;
    points.clear();
    queue_redraw();
    // A refused stroke leaves the session, the selection and the deadline as they were, so the
    // player can try again on the same clock.
    if (outcome.kind != StrokeOutcome::Kind::Accepted) return;
    // Everything is settled before the signal goes out: the session is closed, so no second stroke
    // can cast, and the linger is set, so a listener that reopens or hides the pad overrides it
    // and not the other way round.
    _session_active = false;
    _deadline_msec = 0;
    _linger_session = _session_id;
    _linger_until_msec = _now() + LINGER_MSEC;
    // Copied because begin_session(), called by a listener, changes _session_id during the emit.
    const int session = _session_id;
    symbol_cast.emit(std::string(rune_name(*outcome.rune)), outcome.points);
    // A listener may have opened the pad again or hidden it: the linger belongs to this opening only.
    if (session != _session_id || !is_visible()) _linger_until_msec = 0;
}

void SymbolPad::draw(platform::CanvasCommandList& list) {
    _layout();
    const glm::vec2 screen = size();
    list.draw_rect(Rect2({0.0f, 0.0f}, screen), glm::vec4(0.02f, 0.02f, 0.03f, 0.68f));
    draw_textured(list, _screentone, Rect2({0.0f, 0.0f}, screen), glm::vec4(1.0f, 1.0f, 1.0f, 0.35f),
                  platform::TextureStretch::Tile);

    const Rect2 box = pad_box(screen);
    const glm::vec2 origin = box.position;
    const glm::vec2 pad = box.size;
    if (_paper) {
        draw_textured(list, _paper, box);
    } else {
        list.draw_rect(box, PAPER);
    }
    draw_frame(list, _frame, box);

    // The 300 px held back keep the title clear of the clock: on a 960 px pad it ends by x 686 and
    // the clock pill starts at 766.
    draw_fitted(list, _title_font, origin + glm::vec2(26.0f, 46.0f), message, 26, INK_BLACK, pad.x - 300.0f);

    // The close box.
    const Rect2 close = _close_rect;
    draw_textured(list, _pill,
                  Rect2(close.position - glm::vec2(6.0f, 4.0f), close.size + glm::vec2(12.0f, 8.0f)),
                  INK_BLACK);
    if (!_pill) list.draw_rect(close, INK_BLACK);
    draw_fitted(list, _body_font, close.position + glm::vec2(12.0f, 23.0f), "CLOSE \u2715", 14,
                glm::vec4(1.0f), close.size.x - 16.0f);

    // The card rows.
    for (std::size_t row = 0; row < CARD_ROWS.size(); ++row) {
        // Repeats the 60 px start and 74 px step of card_rect_in(); change both together, or the
        // labels drift away from their cards.
        const float y = origin.y + 60.0f + 74.0f * static_cast<float>(row);
        draw_fitted(list, _body_font, glm::vec2(origin.x + 24.0f, y + 38.0f), CARD_ROWS[row].label, 13,
                    INK_BLACK, 88.0f);
        list.draw_line(glm::vec2(origin.x + 24.0f, y + 46.0f), glm::vec2(origin.x + 74.0f, y + 46.0f),
                       INK_BLACK, 3.0f);
        for (RuneId rune : CARD_ROWS[row].runes) {
            const Rect2 card = _selection_rects[rune_index(rune)];
            const bool available = _available(rune);
            const bool selected = available && selected_symbol == rune;
            const glm::vec4 text = selected ? glm::vec4(1.0f) : (available ? INK_BLACK : GREY_TEXT);
            if (selected) {
                if (_card_wash) {
                    draw_textured(list, _card_wash, card, draw_color);
                } else {
                    list.draw_rect(card, draw_color);
                }
            }
            draw_textured(list, _card_frame, card, glm::vec4(1.0f, 1.0f, 1.0f, available ? 1.0f : 0.45f));
            if (!available)
                draw_textured(list, _hatch, card, glm::vec4(1.0f, 1.0f, 1.0f, 0.5f),
                              platform::TextureStretch::Tile);
            const Rect2 icon(card.position + glm::vec2(10.0f, 9.0f), glm::vec2(48.0f));
            draw_path(list, guide_into(_recognizer.guide_path(rune), icon), text, 5.0f);
            const RuneRow& info = rune_row(rune);
            const float text_x = card.position.x + 68.0f;
            draw_fitted(list, _body_font, glm::vec2(text_x, card.position.y + 28.0f),
                        std::string(info.prompt), 17, text, card.size.x - 68.0f - 56.0f);
            draw_fitted(list, _body_font, glm::vec2(card.end().x - 10.0f, card.position.y + 28.0f),
                        SymbolRecognizer::_glyph_cost_text(info.name), 12, text, 50.0f, true);
            // A lock is named before a lack of ki, since charging would not make a locked rune
            // available.
            const std::string second = available                        ? std::string(info.description)
                                       : _locked.test(rune_index(rune)) ? "Brush only"
                                                                        : "Charge more KI";
            draw_fitted(list, _body_font, glm::vec2(text_x, card.position.y + 50.0f), second, 12, text,
                        card.size.x - 78.0f);
        }
    }

    // The guide area with its dot grid.
    Rect2 area = guide_area_in(pad);
    area.position += origin;
    list.draw_rect(area, glm::vec4(1.0f, 1.0f, 1.0f, 0.35f));
    // The dots start half a step inside the area: 836 x 328 holds 30 columns and 12 rows, each dot
    // a 2 px square.
    for (float y = area.position.y + 14.0f; y < area.end().y; y += 28.0f)
        for (float x = area.position.x + 14.0f; x < area.end().x; x += 28.0f)
            list.draw_rect(Rect2(x - 1.0f, y - 1.0f, 2.0f, 2.0f),
                           glm::vec4(INK_BLACK.r, INK_BLACK.g, INK_BLACK.b, 0.25f));
    draw_frame(list, _guide_frame, area);

    if (selected_symbol) {
        // After an accepted rune the deadline is cleared but the selection stays, so the lingering
        // pad shows 0.0s.
        const int64_t left = std::max<int64_t>(0, remaining_msec().value_or(0));
        char clock[16];
        // Whole tenths are taken before formatting, so 4370 ms reads 4.3s and not a rounded 4.4s,
        // in step with the tenths process() redraws on.
        std::snprintf(clock, sizeof clock, "%.1fs", static_cast<double>(left / 100) / 10.0);
        const Rect2 pill(close.position.x - 86.0f, close.position.y, 76.0f, close.size.y);
        draw_textured(list, _pill, pill, draw_color);
        if (!_pill) list.draw_rect(pill, draw_color);
        draw_fitted(list, _body_font, pill.position + glm::vec2(14.0f, 23.0f), clock, 15, glm::vec4(1.0f),
                    60.0f);
        draw_fitted(list, _body_font, area.position + glm::vec2(26.0f, 36.0f),
                    "TRACE THE GUIDE - accuracy = power", 13, INK_BLACK, area.size.x - 52.0f);
        Rect2 guide = guide_box_in(pad);
        guide.position += origin;
        const StrokePath path = guide_into(_recognizer.guide_path(*selected_symbol), guide);
        // A faint 26 px band in the ink colour goes down first, with the thin dark centre line
        // over it.
        draw_path(list, path, glm::vec4(draw_color.r, draw_color.g, draw_color.b, 0.22f), 26.0f);
        draw_path(list, path, glm::vec4(INK_BLACK.r, INK_BLACK.g, INK_BLACK.b, 0.8f), 3.0f);
    } else {
        draw_fitted(list, _body_font, area.position + glm::vec2(26.0f, 36.0f),
                    "Pick a rune above - then trace it here.", 13, INK_BLACK, area.size.x - 52.0f);
    }

    if (points.size() >= 2) {
        // The wider dark line under the coloured one leaves a 2.5 px outline on each side of the
        // stroke.
        draw_path(list, points, INK_BLACK, 15.0f);
        draw_path(list, points, draw_color, 10.0f);
    }
}

}  // namespace vantrel
