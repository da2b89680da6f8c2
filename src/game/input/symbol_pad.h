#pragma once
// SymbolPad: the full-screen pad on which a rune is drawn with one stroke, freely or by tracing the
// guide of a rune card picked on the pad. Shown means open. While shown it takes every pointer event
// on the screen; it runs while the game is paused, and its trace clock counts real milliseconds, so
// neither the time scale nor the pause slows it. Reading a finished stroke is SymbolRecognizer's.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "game/input/symbol_recognizer.h"
#include "platform/assets/font.h"
#include "platform/assets/image.h"
#include "platform/core/signal.h"
#include "platform/ui/control.h"

namespace vantrel {

class SymbolPad : public platform::Control {
public:
    static constexpr float DEFAULT_TIME_LIMIT = 12.0f;  // s to trace a picked card
    static constexpr float MIN_TIME_LIMIT = 2.0f;
    static constexpr int64_t LINGER_MSEC = 320;       // the result stays up this long after a cast
    static constexpr float MIN_POINT_SPACING = 4.0f;  // pixels between the stroke's points
    static constexpr const char* IDLE_MESSAGE = "DRAW ANY RUNE - OR PICK ONE";

    static constexpr const char* PAPER_TEXTURE = "assets/ui/pad/pad_paper.png";
    static constexpr const char* FRAME_TEXTURE = "assets/ui/pad/pad_frame.png";
    static constexpr const char* CARD_FRAME_TEXTURE = "assets/ui/pad/card_frame.png";
    static constexpr const char* CARD_WASH_TEXTURE = "assets/ui/pad/card_wash.png";
    static constexpr const char* HATCH_TEXTURE = "assets/ui/pad/hatch.png";
    static constexpr const char* SCREENTONE_TEXTURE = "assets/ui/pad/screentone.png";
    static constexpr const char* PILL_TEXTURE = "assets/ui/pad/brush_pill.png";
    static constexpr const char* GUIDE_FRAME_TEXTURE = "assets/ui/pad/guide_frame.png";
    static constexpr const char* TITLE_FONT = "assets/ui/fonts/DejaVuSans-BoldOblique.ttf";
    static constexpr const char* BODY_FONT = "assets/ui/fonts/DejaVuSans-Bold.ttf";

    // The card rows, top to bottom: a category and its two runes.
    struct CardRow {
        const char* label;
        std::array<RuneId, 2> runes;
    };
    static constexpr std::array<CardRow, 3> CARD_ROWS{{
        {"RANGE", {RuneId::Projectile, RuneId::Slash}},
        {"MELEE", {RuneId::Lightning, RuneId::Wave}},
        {"DEFENSE", {RuneId::Circle, RuneId::Bind}},
    }};

    SymbolPad();

    // The pad box, centred on a screen of `screen` pixels (the recogniser's guide space derives from it).
    static platform::Rect2 pad_box(glm::vec2 screen);
    // Inside the pad box (positions from its top-left corner).
    static platform::Rect2 close_rect_in(glm::vec2 pad_size);
    static platform::Rect2 card_rect_in(glm::vec2 pad_size, int row, int column);
    static platform::Rect2 guide_area_in(glm::vec2 pad_size);
    static platform::Rect2 guide_box_in(glm::vec2 pad_size);

    // Opens the pad for the caster: its ink colour, the trace time (at least 2 s), its ki (at least 0)
    // and the runes its weapon locks.
    void begin_session(const glm::vec4& color, float time_limit = DEFAULT_TIME_LIMIT,
                       float available_ki = 0.0f, RuneSet locked_runes = {});
    // Closes without a cast: reports `cancelled` only when the pad was taking strokes.
    void cancel_session();
    // Clears the stroke, the picked card and the clock.
    void reset_pad();

    // Whether the pad can take a drawing in a match. The pad itself works; what a cast does in the
    // match is not built yet, so the skill key leaves the pad shut.
    static constexpr bool can_draw() { return false; }

    bool session_active() const { return _session_active; }
    int session_id() const { return _session_id; }
    float last_accuracy() const { return _recognizer.last_accuracy; }
    const SymbolRecognizer& recognizer() const { return _recognizer; }
    // ms left on the trace clock; none in free draw.
    std::optional<int64_t> remaining_msec() const;
    // Each card's hit area and the close box's, in the pad's own pixels, as last laid out.
    const std::array<platform::Rect2, RUNE_COUNT>& selection_rects() const { return _selection_rects; }
    const platform::Rect2& close_rect() const { return _close_rect; }

    // The stroke being drawn, in the pad's pixels.
    StrokePath points;
    bool drawing = false;
    std::string message = IDLE_MESSAGE;
    std::optional<RuneId> selected_symbol;
    glm::vec4 draw_color{1.0f};

    platform::Signal<std::string, StrokePath> symbol_cast;  // the rune, the 48 normalised samples
    platform::Signal<> cancelled;
    platform::Signal<> failed;

    void enter_tree() override;
    void process(double delta) override;
    void gui_input(platform::InputEvent& event) override;
    void draw(platform::CanvasCommandList& list) override;

private:
    int64_t _now() const;
    void _layout();
    void _press(glm::vec2 at);
    void _add_point(glm::vec2 at);
    void _finish_stroke();
    void _pick(RuneId rune);
    bool _available(RuneId rune) const;
    void _on_visibility_changed();

    SymbolRecognizer _recognizer;
    bool _session_active = false;
    int _session_id = 0;
    float _time_limit = DEFAULT_TIME_LIMIT;
    int64_t _deadline_msec = 0;      // 0: no clock
    int64_t _linger_until_msec = 0;  // 0: not lingering
    int _linger_session = 0;
    float _available_ki = 0.0f;
    RuneSet _locked;
    std::array<platform::Rect2, RUNE_COUNT> _selection_rects{};
    platform::Rect2 _close_rect;
    int64_t _drawn_tenths = -1;

    platform::TexturePtr _paper, _frame, _card_frame, _card_wash, _hatch, _screentone, _pill, _guide_frame;
    platform::FontPtr _title_font, _body_font;
};

}  // namespace vantrel
