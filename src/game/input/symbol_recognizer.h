#pragma once
// SymbolRecognizer: how the drawing pad reads a rune from one drawn stroke. It holds the six runes'
// stroke templates, compares a finished stroke with them and decides, with an accuracy between 0 and
// 1, which rune was drawn or why the stroke is refused. Pure maths: no node, no tree, no clock.
//
// A stroke is judged in free draw (every rune tried, the best acceptable one wins) or traced against
// one picked rune (it passes or is refused with a reason, and the pad stays open).
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "game/input/rune_ids.h"

namespace vantrel {

using StrokePath = std::vector<glm::vec2>;

// One rune's verdict on a normalised stroke.
struct RuneJudgement {
    float accuracy = 0.0f;
    bool passed = false;
};

// What the pad was told when it opened: the ki the fighter had and the runes it may not draw.
struct PadOpening {
    float available_ki = 0.0f;
    RuneSet locked;
};

// How a finished stroke ended.
struct StrokeOutcome {
    enum class Kind {
        TooShort,     // under the shortest stroke: nothing consulted
        NoRune,       // free draw found no rune
        Locked,       // free draw found a rune the fighter may not draw
        NotEnoughKi,  // free draw found a rune the fighter cannot pay for
        WrongTrace,   // the traced rune was not matched
        Accepted,     // cast it
    };
    Kind kind = Kind::TooShort;
    std::string message;
    std::optional<RuneId> rune;
    float accuracy = 0.0f;
    StrokePath points;  // the normalised samples, when accepted
};

class SymbolRecognizer {
public:
    static constexpr int SAMPLE_COUNT = 48;
    static constexpr float MIN_DRAW_DISTANCE = 70.0f;  // screen pixels of path length
    static constexpr float ACCURACY_DISTANCE_SCALE = 0.52f;
    static constexpr float ACCURACY_CURVE = 1.35f;
    static constexpr float MIN_ACCURACY = 0.215f;
    static constexpr float FREE_DRAW_MIN_ACCURACY = 0.5f;
    static constexpr float FREE_DRAW_MAX_FALLBACK_GAP = 0.12f;
    static constexpr float MIN_STROKE_SPREAD = 0.12f;
    static constexpr float WORST_POINT_SHARE = 0.1f;
    static constexpr int CORNER_WINDOW = 4;
    static constexpr float CORNER_ANGLE = 55.0f;  // degrees

    // How far a stroke may stray from a rune and still pass.
    struct ShapeGate {
        float max_distance;
        float max_worst_deviation;
        float min_aspect_offset;
        float max_aspect_offset;
        int min_corners;
        int max_corners;
    };
    static const std::array<ShapeGate, RUNE_COUNT> SHAPE_GATES;

    // Each rune's two variants, as control points in a unit square (y downward).
    static const std::array<std::array<StrokePath, 2>, RUNE_COUNT> TEMPLATE_POINTS;

    SymbolRecognizer();

    // The templates normalised as a stroke is; variant A's raw points for icons and the trace guide.
    const std::array<StrokePath, 2>& templates(RuneId rune) const { return _templates[rune_index(rune)]; }
    const StrokePath& guide_path(RuneId rune) const { return TEMPLATE_POINTS[rune_index(rune)][0]; }

    // The accuracy of the last judged stroke (0 when the pad opens and when a card is picked).
    float last_accuracy = 0.0f;

    // Judges a raw stroke in the pad's pixels when the drawing pointer lifts. `picked` is the traced
    // rune (none in free draw). Updates last_accuracy as the pad's rules say.
    StrokeOutcome finish_stroke(const StrokePath& raw, glm::vec2 pad_size, std::optional<RuneId> picked,
                                const PadOpening& opening);

    RuneJudgement _evaluate_rune(RuneId rune, const StrokePath& candidate) const;

    static StrokePath _normalize(const StrokePath& source);
    static StrokePath _resample(const StrokePath& source, int count);
    static float _path_length(const StrokePath& source);
    static StrokePath _points_in_guide_space(const StrokePath& source, glm::vec2 pad_size);
    // The box the pad draws the trace guide in, in the pad's pixels.
    static glm::vec2 guide_box(glm::vec2 pad_size);
    static float _best_path_distance(const StrokePath& candidate, const StrokePath& template_points,
                                     bool cyclic);
    static float _path_distance_variant(const StrokePath& a, const StrokePath& b, int shift, bool reverse);
    static float _stroke_spread(const StrokePath& centred);
    static float _log_aspect(const StrokePath& shape);
    static int _corner_count(const StrokePath& sampled);
    static float _worst_deviation(const StrokePath& candidate, const StrokePath& template_points);
    static float _worst_directed(const StrokePath& from_points, const StrokePath& to_path);
    static StrokePath _template_from_points(const StrokePath& source) { return _normalize(source); }

    // Card and message texts, by the rune's name (an unknown name has its own fallbacks).
    static std::string _glyph_prompt_text(std::string_view symbol_name);
    static std::string _glyph_description(std::string_view symbol_name);
    static std::string _glyph_cost_text(std::string_view symbol_name);
    static int _glyph_cost_value(std::string_view symbol_name);
    static bool _can_afford_symbol(std::string_view symbol_name, float available_ki);

private:
    void _build_templates();

    std::array<std::array<StrokePath, 2>, RUNE_COUNT> _templates;
};

}  // namespace vantrel
