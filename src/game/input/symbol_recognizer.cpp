/*
 * Judges a finished stroke against stored rune templates and tells which rune it is, or why it is
 * refused. finish_stroke measures the raw pixels, maps the stroke into guide space, where the
 * template points are written, then resamples and normalises it so that position, size and point
 * spacing stop mattering. _evaluate_rune scores the result by its mean point distance to the
 * nearer of a rune's two variants, then puts it through that rune's shape gates. The constructor
 * builds the templates once and judging only reads them; last_accuracy is the one value a stroke
 * leaves behind in the recogniser.
 */
#include "game/input/symbol_recognizer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vantrel {

namespace {

// Lengths up to this count as zero in _resample, which divides by segment length.
constexpr float EPSILON_LENGTH = 0.001f;

// The pattern takes %s first and %d second; one that uses only %s still works, as the spare
// argument is ignored. The text is copied to a std::string because %s needs a terminating zero,
// which a string_view need not have. Results over 159 bytes are cut off.
std::string format_text(const char* pattern, std::string_view text, int number) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, pattern, std::string(text).c_str(), number);
    return buffer;
}

int whole_percent(float accuracy) {
    return static_cast<int>(std::lround(accuracy * 100.0f));
}

struct Box {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 size() const { return max - min; }
};

// The path must not be empty, since front() is read before the loop; callers check this first.
Box bounds(const StrokePath& points) {
    Box box{points.front(), points.front()};
    for (const glm::vec2& p : points) {
        box.min = glm::min(box.min, p);
        box.max = glm::max(box.max, p);
    }
    return box;
}

float distance_to_segment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // Two equal end points leave no direction to project on and would divide by zero below.
    if (len2 <= 0.0f) return glm::distance(p, a);
    // The clamp keeps the nearest point on the segment itself. With a = (0,0), b = (2,0) and p =
    // (3,0), t is 6/4, cut to 1, so the distance is 1 and not 0.
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return glm::distance(p, a + ab * t);
}

// Null for an unknown name; each _glyph helper below turns that into its own fallback.
const RuneRow* row_named(std::string_view symbol_name) {
    const std::optional<RuneId> rune = rune_from_name(symbol_name);
    return rune ? &rune_row(*rune) : nullptr;
}

}  // namespace

// Rows in rune order: slash, lightning, circle, bind, wave, projectile.
const std::array<SymbolRecognizer::ShapeGate, RUNE_COUNT> SymbolRecognizer::SHAPE_GATES{{
    {0.2f, 0.27f, -0.95f, 0.8f, 2, 4},
    {0.18f, 0.24f, -0.95f, 0.8f, 2, 4},
    {0.21f, 0.29f, -0.95f, 0.8f, 2, 5},
    {0.2f, 0.27f, -0.95f, 0.8f, 2, 5},
    {0.19f, 0.25f, -0.95f, 0.8f, 2, 4},
    {0.17f, 0.25f, -0.95f, 0.65f, 0, 3},
}};

// Points are fractions of the guide box, indexed by rune and then by variant. The third row's
// paths end on their own first point, which is what lets _evaluate_rune compare that rune from
// shifted starting points.
const std::array<std::array<StrokePath, 2>, RUNE_COUNT> SymbolRecognizer::TEMPLATE_POINTS{{
    {{{{0.28f, 0.08f}, {0.28f, 0.92f}, {0.7f, 0.34f}, {0.28f, 0.5f}, {0.7f, 0.92f}},
      {{0.32f, 0.08f}, {0.32f, 0.9f}, {0.74f, 0.36f}, {0.34f, 0.5f}, {0.68f, 0.88f}}}},
    {{{{0.68f, 0.08f}, {0.36f, 0.36f}, {0.64f, 0.42f}, {0.3f, 0.72f}, {0.6f, 0.92f}},
      {{0.62f, 0.08f}, {0.34f, 0.34f}, {0.7f, 0.44f}, {0.36f, 0.74f}, {0.64f, 0.92f}}}},
    {{{{0.16f, 0.12f}, {0.84f, 0.12f}, {0.16f, 0.88f}, {0.84f, 0.88f}, {0.16f, 0.12f}},
      {{0.84f, 0.12f}, {0.16f, 0.12f}, {0.84f, 0.88f}, {0.16f, 0.88f}, {0.84f, 0.12f}}}},
    {{{{0.15f, 0.1f}, {0.85f, 0.9f}, {0.5f, 0.5f}, {0.85f, 0.1f}, {0.15f, 0.9f}},
      {{0.85f, 0.1f}, {0.15f, 0.9f}, {0.5f, 0.5f}, {0.15f, 0.1f}, {0.85f, 0.9f}}}},
    {{{{0.3f, 0.08f}, {0.3f, 0.92f}, {0.72f, 0.58f}, {0.42f, 0.42f}, {0.76f, 0.18f}},
      {{0.34f, 0.08f}, {0.34f, 0.9f}, {0.72f, 0.6f}, {0.44f, 0.44f}, {0.78f, 0.2f}}}},
    {{{{0.68f, 0.1f}, {0.28f, 0.5f}, {0.68f, 0.9f}}, {{0.72f, 0.1f}, {0.3f, 0.5f}, {0.72f, 0.9f}}}},
}};

SymbolRecognizer::SymbolRecognizer() {
    _build_templates();
}

void SymbolRecognizer::_build_templates() {
    for (std::size_t r = 0; r < RUNE_COUNT; ++r)
        for (std::size_t v = 0; v < 2; ++v)
            _templates[r][v] = _template_from_points(TEMPLATE_POINTS[r][v]);
}

float SymbolRecognizer::_path_length(const StrokePath& source) {
    float length = 0.0f;
    for (std::size_t i = 1; i < source.size(); ++i)
        length += glm::distance(source[i - 1], source[i]);
    return length;
}

// For a pad_size of 1280 x 720 the pad box is 960 x 619.2, the guide area 836 x 297.2 and the
// guide box about 434.7 x 225.9. On small screens the subtractions can go negative, so each side
// is held to at least 1 and can be divided by.
glm::vec2 SymbolRecognizer::guide_box(glm::vec2 pad_size) {
    const glm::vec2 pad_box(std::min(0.82f * pad_size.x, 960.0f), std::min(0.86f * pad_size.y, 650.0f));
    const glm::vec2 guide_area(pad_box.x - 124.0f, pad_box.y - 322.0f);
    return {std::max(0.52f * guide_area.x, 1.0f), std::max(0.76f * guide_area.y, 1.0f)};
}

// Each axis is divided by its own side, so a stroke filling the oblong guide box becomes 1 x 1
// like the templates' space. The box's origin is not subtracted, because _normalize removes any
// offset.
StrokePath SymbolRecognizer::_points_in_guide_space(const StrokePath& source, glm::vec2 pad_size) {
    const glm::vec2 box = guide_box(pad_size);
    StrokePath out;
    out.reserve(source.size());
    for (const glm::vec2& p : source)
        out.push_back(p / box);
    return out;
}

// Walks the path and drops a point every `interval` of its length. Points at 0, 3 and 10 on a line
// with count 3 give an interval of 5 and the output 0, 5, 10. Returns nothing for fewer than two
// points or a path of almost no length; otherwise exactly `count` points.
StrokePath SymbolRecognizer::_resample(const StrokePath& source, int count) {
    if (source.size() < 2 || count < 1) return {};
    const float total = _path_length(source);
    if (total <= EPSILON_LENGTH) return {};
    const float interval = total / static_cast<float>(std::max(count - 1, 1));
    StrokePath out;
    out.reserve(static_cast<std::size_t>(count));
    out.push_back(source.front());
    glm::vec2 previous = source.front();
    std::size_t next = 1;
    float carried = 0.0f;
    while (next < source.size() && static_cast<int>(out.size()) < count) {
        const float segment = glm::distance(previous, source[next]);
        if (segment <= EPSILON_LENGTH) {
            previous = source[next];
            ++next;
        } else if (carried + segment >= interval) {
            // Only the part of the interval not yet carried over from earlier segments is still to
            // go. `next` stays put after a point is placed, as a long segment can hold several.
            const float t = (interval - carried) / segment;
            const glm::vec2 point = previous + (source[next] - previous) * t;
            out.push_back(point);
            previous = point;
            carried = 0.0f;
        } else {
            carried += segment;
            previous = source[next];
            ++next;
        }
    }
    // Rounding and skipped tiny segments can leave the walk short of the end; padding keeps the
    // size fixed, and _path_distance_variant needs equal sizes.
    while (static_cast<int>(out.size()) < count)
        out.push_back(source.back());
    return out;
}

StrokePath SymbolRecognizer::_normalize(const StrokePath& source) {
    StrokePath samples = _resample(source, SAMPLE_COUNT);
    if (samples.empty()) return samples;
    const Box box = bounds(samples);
    // One scale for both axes keeps the proportions that _log_aspect measures later; the longer
    // side becomes 1.
    const float scale = std::max({box.size().x, box.size().y, 0.001f});
    glm::vec2 mean(0.0f);
    for (glm::vec2& p : samples) {
        p = (p - box.min) / scale;
        mean += p;
    }
    mean /= static_cast<float>(samples.size());
    for (glm::vec2& p : samples)
        p -= mean;
    return samples;
}

// Mean distance between paired samples, b's index being offset by `shift` and running backwards if
// `reverse`. Empty or unequal paths give 999, too far to match.
float SymbolRecognizer::_path_distance_variant(const StrokePath& a, const StrokePath& b, int shift,
                                               bool reverse) {
    const int n = static_cast<int>(a.size());
    if (n == 0 || b.size() != a.size()) return 999.0f;
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) {
        int k = reverse ? (shift - i) % n : (i + shift) % n;
        // The remainder keeps the sign of a negative dividend: with n = 48, shift 0 and reverse, i
        // = 1 gives -1, which becomes 47.
        if (k < 0) k += n;
        sum += glm::distance(a[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(k)]);
    }
    return sum / static_cast<float>(n);
}

float SymbolRecognizer::_best_path_distance(const StrokePath& candidate, const StrokePath& template_points,
                                            bool cyclic) {
    float best = std::min(_path_distance_variant(candidate, template_points, 0, false),
                          _path_distance_variant(candidate, template_points, 0, true));
    if (cyclic) {
        const int n = static_cast<int>(candidate.size());
        // 48 samples give a step of 4, so 12 starting points are tried in both directions. The
        // floor of 1 keeps the loop moving for short paths.
        const int step = std::max(1, n / 12);
        for (int shift = 0; shift < n; shift += step)
            best = std::min({best, _path_distance_variant(candidate, template_points, shift, false),
                             _path_distance_variant(candidate, template_points, shift, true)});
    }
    return best;
}

// Ratio of the narrow to the wide spread, from the eigenvalues h - r and h + r of the scatter
// matrix: 0 for a straight line, 1 for equal spread all round, whatever the rotation. The points
// must be centred on their mean, as _normalize leaves them.
float SymbolRecognizer::_stroke_spread(const StrokePath& centred) {
    float sxx = 0.0f, syy = 0.0f, sxy = 0.0f;
    for (const glm::vec2& p : centred) {
        sxx += p.x * p.x;
        syy += p.y * p.y;
        sxy += p.x * p.y;
    }
    const float h = (sxx + syy) / 2.0f;
    const float r = std::sqrt(std::max(0.0f, h * h - (sxx * syy - sxy * sxy)));
    return std::sqrt(std::max(0.0f, h - r) / std::max(h + r, 0.000001f));
}

// The logarithm makes wide and tall symmetric: twice as wide is +0.69, twice as tall -0.69. The
// 0.02 floor keeps a flat or upright line finite.
float SymbolRecognizer::_log_aspect(const StrokePath& shape) {
    if (shape.empty()) return 0.0f;
    const glm::vec2 size = bounds(shape).size();
    return std::log(std::max(size.x, 0.02f) / std::max(size.y, 0.02f));
}

// Measures the turn between the chords before and after each sample, then keeps the sharpest turns
// that lie far enough apart. Samples within CORNER_WINDOW of either end are not tested, so the
// joint of a closed stroke adds no corner.
int SymbolRecognizer::_corner_count(const StrokePath& sampled) {
    struct Candidate {
        float angle;
        int index;
    };
    std::vector<Candidate> candidates;
    const int n = static_cast<int>(sampled.size());
    for (int i = CORNER_WINDOW; i + CORNER_WINDOW < n; ++i) {
        const glm::vec2 before =
            sampled[static_cast<std::size_t>(i)] - sampled[static_cast<std::size_t>(i - CORNER_WINDOW)];
        const glm::vec2 after =
            sampled[static_cast<std::size_t>(i + CORNER_WINDOW)] - sampled[static_cast<std::size_t>(i)];
        // A zero-length chord means the path came back to the same spot, so it counts as a full
        // reversal; atan2 of two zeros would read as straight.
        float angle = 180.0f;
        if (glm::length(before) >= 0.000001f && glm::length(after) >= 0.000001f) {
            const float cross = before.x * after.y - before.y * after.x;
            angle = std::abs(glm::degrees(std::atan2(cross, glm::dot(before, after))));
        }
        if (angle >= CORNER_ANGLE) candidates.push_back({angle, i});
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.angle != b.angle ? a.angle > b.angle : a.index < b.index;
    });
    std::vector<int> kept;
    // Several neighbouring samples of one bend can pass the angle test. Going from the sharpest
    // down, each kept corner shuts out its neighbours, so the bend counts once.
    for (const Candidate& c : candidates) {
        const bool apart = std::all_of(kept.begin(), kept.end(),
                                       [&](int k) { return std::abs(c.index - k) > CORNER_WINDOW + 1; });
        if (apart) kept.push_back(c.index);
    }
    return static_cast<int>(kept.size());
}

// Averages the k largest distances from the points to the other path, k being at least 1. With k =
// 3, distances 0.4, 0.3, 0.2 and 0.1 give 0.3. This shows a local slip that the overall mean
// hides: one sample of 48 off by 0.48 adds only 0.01 there.
float SymbolRecognizer::_worst_directed(const StrokePath& from_points, const StrokePath& to_path) {
    if (from_points.empty() || to_path.empty()) return 0.0f;
    std::vector<float> distances;
    distances.reserve(from_points.size());
    for (const glm::vec2& p : from_points) {
        float nearest = glm::distance(p, to_path.front());
        for (std::size_t i = 1; i < to_path.size(); ++i)
            nearest = std::min(nearest, distance_to_segment(p, to_path[i - 1], to_path[i]));
        distances.push_back(nearest);
    }
    std::sort(distances.begin(), distances.end(), std::greater<>());
    const std::size_t k = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::lround(static_cast<float>(from_points.size()) * WORST_POINT_SHARE)));
    float sum = 0.0f;
    for (std::size_t i = 0; i < k && i < distances.size(); ++i)
        sum += distances[i];
    return sum / static_cast<float>(std::min(k, distances.size()));
}

// Both directions are needed: an extra loop lies far from the template, while a part left out
// shows only from the template's side.
float SymbolRecognizer::_worst_deviation(const StrokePath& candidate, const StrokePath& template_points) {
    return std::max(_worst_directed(candidate, template_points), _worst_directed(template_points, candidate));
}

// Accuracy is filled in even when a gate fails, so finish_stroke can tell a wrong shape from a
// poor match. The aspect and deviation gates compare with the closest variant only.
RuneJudgement SymbolRecognizer::_evaluate_rune(RuneId rune, const StrokePath& candidate) const {
    const auto& variants = _templates[rune_index(rune)];
    if (candidate.empty() || variants[0].empty()) return {};
    const bool cyclic = rune == RuneId::Circle;
    float distance = 999.0f;
    const StrokePath* closest = nullptr;
    for (const StrokePath& variant : variants) {
        const float d = _best_path_distance(candidate, variant, cyclic);
        if (closest == nullptr || d < distance) {
            distance = d;
            closest = &variant;
        }
    }
    RuneJudgement result;
    result.accuracy =
        std::pow(std::clamp(1.0f - distance / ACCURACY_DISTANCE_SCALE, 0.0f, 1.0f), ACCURACY_CURVE);
    const ShapeGate& gate = SHAPE_GATES[rune_index(rune)];
    if (result.accuracy < MIN_ACCURACY || distance > gate.max_distance) return result;
    if (_stroke_spread(candidate) < MIN_STROKE_SPREAD) return result;
    const float aspect_offset = _log_aspect(candidate) - _log_aspect(*closest);
    if (aspect_offset < gate.min_aspect_offset || aspect_offset > gate.max_aspect_offset) return result;
    const int corners = _corner_count(candidate);
    if (corners < gate.min_corners || corners > gate.max_corners) return result;
    if (_worst_deviation(candidate, *closest) > gate.max_worst_deviation) return result;
    result.passed = true;
    return result;
}

// `raw` is in pad pixels. `opening` is read only in free draw, when no card is picked. Outcomes
// that return before last_accuracy is set leave the previous stroke's value in place.
StrokeOutcome SymbolRecognizer::finish_stroke(const StrokePath& raw, glm::vec2 pad_size,
                                              std::optional<RuneId> picked, const PadOpening& opening) {
    StrokeOutcome out;
    // Must come before normalising, which scales a tiny scribble up to full size.
    if (_path_length(raw) < MIN_DRAW_DISTANCE) {
        out.kind = StrokeOutcome::Kind::TooShort;
        out.message = "TOO SHORT \u2014 TRY AGAIN";
        return out;
    }
    StrokePath points = _normalize(_points_in_guide_space(raw, pad_size));

    RuneId rune{};
    RuneJudgement judged;
    if (!picked) {
        std::array<RuneJudgement, RUNE_COUNT> all;
        float closest = 0.0f;
        for (std::size_t r = 0; r < RUNE_COUNT; ++r) {
            all[r] = _evaluate_rune(static_cast<RuneId>(r), points);
            closest = std::max(closest, all[r].accuracy);
        }
        // `closest` includes runes that failed their gates, so a rune that passed is still refused
        // when it trails a better match by more than the allowed gap.
        const float needed = std::max(FREE_DRAW_MIN_ACCURACY, closest - FREE_DRAW_MAX_FALLBACK_GAP);
        std::optional<RuneId> winner;
        for (std::size_t r = 0; r < RUNE_COUNT; ++r) {
            if (!all[r].passed || all[r].accuracy < needed) continue;
            // The strict comparison leaves a tie with the earlier rune.
            if (!winner || all[r].accuracy > all[rune_index(*winner)].accuracy)
                winner = static_cast<RuneId>(r);
        }
        if (!winner) {
            out.kind = StrokeOutcome::Kind::NoRune;
            out.message = "NO RUNE RECOGNISED - TRY AGAIN";
            return out;
        }
        const std::string_view name = rune_name(*winner);
        // A locked winner ends the stroke here; the next best rune is not tried in its place.
        if (opening.locked.test(rune_index(*winner))) {
            out.kind = StrokeOutcome::Kind::Locked;
            out.rune = winner;
            out.message = _glyph_prompt_text(name) + " - BRUSH ONLY";
            return out;
        }
        if (!_can_afford_symbol(name, opening.available_ki)) {
            out.kind = StrokeOutcome::Kind::NotEnoughKi;
            out.rune = winner;
            out.message =
                format_text("%s - NOT ENOUGH KI (%d)", _glyph_prompt_text(name), _glyph_cost_value(name));
            return out;
        }
        rune = *winner;
        judged = all[rune_index(rune)];
    } else {
        rune = *picked;
        judged = _evaluate_rune(rune, points);
    }

    last_accuracy = judged.accuracy;
    out.rune = rune;
    out.accuracy = judged.accuracy;
    const std::string prompt = _glyph_prompt_text(rune_name(rune));
    if (!judged.passed) {
        out.kind = StrokeOutcome::Kind::WrongTrace;
        out.message = judged.accuracy >= MIN_ACCURACY
                          ? prompt + "  WRONG SHAPE \u2014 TRY AGAIN"
                          : format_text("%s  %d%% \u2014 TRY AGAIN", prompt, whole_percent(judged.accuracy));
        return out;
    }
    out.kind = StrokeOutcome::Kind::Accepted;
    out.message = format_text("%s  %d%%", prompt, whole_percent(judged.accuracy));
    out.points = std::move(points);
    return out;
}

std::string SymbolRecognizer::_glyph_prompt_text(std::string_view symbol_name) {
    const RuneRow* row = row_named(symbol_name);
    return std::string(row ? row->prompt : "RUNE");
}

std::string SymbolRecognizer::_glyph_description(std::string_view symbol_name) {
    const RuneRow* row = row_named(symbol_name);
    return std::string(row ? row->description : "");
}

std::string SymbolRecognizer::_glyph_cost_text(std::string_view symbol_name) {
    const RuneRow* row = row_named(symbol_name);
    return row ? std::to_string(row->cost) + " KI" : std::string();
}

// The high cost for an unknown name makes _can_afford_symbol refuse it at any ordinary ki.
int SymbolRecognizer::_glyph_cost_value(std::string_view symbol_name) {
    const RuneRow* row = row_named(symbol_name);
    return row ? row->cost : 9999;
}

bool SymbolRecognizer::_can_afford_symbol(std::string_view symbol_name, float available_ki) {
    // The small tolerance lets 29.9995 ki pay for a cost of 30.
    return available_ki + 0.001f >= static_cast<float>(_glyph_cost_value(symbol_name));
}

}  // namespace vantrel
