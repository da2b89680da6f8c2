/*
 * Feeds made-up strokes straight to SymbolRecognizer, with no pad or input events, and checks the
 * outcome's kind, message and accuracy. finish_stroke takes the raw points, the pad size, an
 * optional picked rune and the opening's ki and locks; with no pick it looks for a rune itself,
 * with one it judges the stroke against that rune. A parameterised suite runs the same checks for
 * the listed runes, and the later tests cover refusals and the static helpers. The recogniser
 * keeps last_accuracy between strokes, and which outcomes may change it is part of what is tested.
 */
#include "game/input/symbol_recognizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace vantrel {
namespace {

constexpr glm::vec2 PAD{1280.0f, 720.0f};

// A rune's guide as a player traces it on the pad: the unit-square points laid into the displayed
// guide box at `offset`, stretched by `stretch`, with `steps` points along each edge.
StrokePath traced(const StrokePath& guide, int steps, glm::vec2 offset = {300.0f, 120.0f},
                  glm::vec2 stretch = {1.0f, 1.0f}) {
    const glm::vec2 box = SymbolRecognizer::guide_box(PAD) * stretch;
    StrokePath out;
    // Each edge adds its start and inner points but not its end, which the next edge adds as its
    // start, so no point is doubled. The guide's last point follows after the loop. A guide of 3
    // points with 4 steps gives 2 * 4 + 1 = 9 points, and 1 step gives just the guide's own
    // points.
    for (std::size_t i = 0; i + 1 < guide.size(); ++i)
        for (int s = 0; s < steps; ++s)
            out.push_back(offset + glm::mix(guide[i], guide[i + 1], static_cast<float>(s) / steps) * box);
    out.push_back(offset + guide.back() * box);
    return out;
}

StrokePath reversed(StrokePath path) {
    std::reverse(path.begin(), path.end());
    return path;
}

// Enough ki for the dearest rune, which costs 100, and nothing locked, so a refusal under this
// opening is about the stroke itself.
const PadOpening FULL_KI{100.0f, {}};

struct RuneCase {
    RuneId rune;
    float reversed_accuracy;  // the guide drawn from its last point back to its first
};

class EveryRune : public ::testing::TestWithParam<RuneCase> {};

TEST_P(EveryRune, ItsGuideTracedAtAnySpacingWinsFreeDrawNearlyPerfect) {
    const RuneCase c = GetParam();
    SymbolRecognizer pad;
    // From bare corners to a dense trail: the score must not depend on how often the pointer was
    // sampled, since strokes are resampled before they are compared.
    for (int steps : {1, 3, 17}) {
        const StrokeOutcome out =
            pad.finish_stroke(traced(pad.guide_path(c.rune), steps), PAD, std::nullopt, FULL_KI);
        ASSERT_EQ(out.kind, StrokeOutcome::Kind::Accepted)
            << rune_name(c.rune) << " at " << steps << ": " << out.message;
        EXPECT_EQ(out.rune, c.rune);
        EXPECT_GT(out.accuracy, 0.95f) << rune_name(c.rune);
        EXPECT_FLOAT_EQ(pad.last_accuracy, out.accuracy);
        EXPECT_EQ(out.points.size(), 48u);
        // Rounded to the nearest whole percent as the message is, so an accuracy of 0.957 reads as
        // 96%.
        const std::string percent = std::to_string(static_cast<int>(std::lround(out.accuracy * 100.0f)));
        EXPECT_EQ(out.message,
                  SymbolRecognizer::_glyph_prompt_text(rune_name(c.rune)) + "  " + percent + "%");
    }
}

TEST_P(EveryRune, ItsGuideDrawnBackwardsIsStillReadWithALowerAccuracy) {
    const RuneCase c = GetParam();
    SymbolRecognizer pad;
    const StrokeOutcome out =
        pad.finish_stroke(reversed(traced(pad.guide_path(c.rune), 5)), PAD, std::nullopt, FULL_KI);
    ASSERT_EQ(out.kind, StrokeOutcome::Kind::Accepted) << out.message;
    // Direction costs accuracy but must not change which rune wins, even for Bind, the lowest of
    // them at about 0.75.
    EXPECT_EQ(out.rune, c.rune);
    EXPECT_NEAR(out.accuracy, c.reversed_accuracy, 0.015f) << rune_name(c.rune);
}

TEST_P(EveryRune, ItsTemplatesHaveThreeCornersAndTheChevronOne) {
    const RuneCase c = GetParam();
    SymbolRecognizer pad;
    // Corner counts set the chevron apart from the other five runes, so a change to a guide or to
    // the corner rule that alters a count shows up here.
    const int expected = c.rune == RuneId::Projectile ? 1 : 3;
    for (const StrokePath& variant : pad.templates(c.rune)) {
        ASSERT_EQ(variant.size(), 48u);
        EXPECT_EQ(SymbolRecognizer::_corner_count(variant), expected) << rune_name(c.rune);
    }
}

INSTANTIATE_TEST_SUITE_P(SymbolRecognizer, EveryRune,
                         ::testing::Values(RuneCase{RuneId::Slash, 0.87f}, RuneCase{RuneId::Lightning, 0.85f},
                                           RuneCase{RuneId::Circle, 0.77f}, RuneCase{RuneId::Bind, 0.75f},
                                           RuneCase{RuneId::Wave, 0.85f},
                                           RuneCase{RuneId::Projectile, 0.87f}),
                         [](const auto& param_info) {
                             // The rune's name becomes the end of the test's name. GoogleTest
                             // wants these unique and free of spaces and punctuation.
                             return std::string(rune_name(param_info.param.rune));
                         });

TEST(SymbolRecognizer, AStraightLineIsNoRune) {
    SymbolRecognizer pad;
    const StrokePath line{{200.0f, 200.0f}, {500.0f, 420.0f}};
    // Every point of a straight line lies along one direction, so almost no spread is left for a
    // rune to match.
    EXPECT_LT(SymbolRecognizer::_stroke_spread(SymbolRecognizer::_normalize(line)), 0.01f);
    // A value that is not zero, so an accuracy left alone can be told from one that was reset.
    pad.last_accuracy = 0.4f;
    const StrokeOutcome out = pad.finish_stroke(line, PAD, std::nullopt, FULL_KI);
    EXPECT_EQ(out.kind, StrokeOutcome::Kind::NoRune);
    EXPECT_EQ(out.message, "NO RUNE RECOGNISED - TRY AGAIN");
    EXPECT_FLOAT_EQ(pad.last_accuracy, 0.4f) << "a free-draw refusal keeps the last accuracy";
}

TEST(SymbolRecognizer, AStrokeUnderSeventyPixelsIsTooShortBeforeAnyRuneIsTried) {
    SymbolRecognizer pad;
    pad.last_accuracy = 0.3f;
    // The projectile chevron, scaled down until its length is 69 pixels.
    const StrokePath chevron{{100.0f, 100.0f}, {75.6f, 124.4f}, {100.0f, 148.8f}};
    ASSERT_NEAR(SymbolRecognizer::_path_length(chevron), 69.0f, 0.05f);
    // Free draw and a picked card must both stop at the length check, before any accuracy is
    // stored.
    for (std::optional<RuneId> picked :
         {std::optional<RuneId>{}, std::optional<RuneId>{RuneId::Projectile}}) {
        const StrokeOutcome out = pad.finish_stroke(chevron, PAD, picked, FULL_KI);
        EXPECT_EQ(out.kind, StrokeOutcome::Kind::TooShort);
        EXPECT_EQ(out.message, "TOO SHORT \u2014 TRY AGAIN");
        EXPECT_FLOAT_EQ(pad.last_accuracy, 0.3f);
    }
    const StrokePath longer{{100.0f, 100.0f}, {75.0f, 125.0f}, {100.0f, 150.0f}};
    EXPECT_NE(pad.finish_stroke(longer, PAD, std::nullopt, FULL_KI).kind, StrokeOutcome::Kind::TooShort);
}

TEST(SymbolRecognizer, FreeDrawRefusesALockedRuneAndOneTheKiCannotPay) {
    SymbolRecognizer pad;
    const StrokePath shots = traced(pad.guide_path(RuneId::Projectile), 4);
    struct Case {
        PadOpening opening;
        StrokeOutcome::Kind kind;
        const char* message;
    };
    RuneSet projectile_locked;
    projectile_locked.set(rune_index(RuneId::Projectile));
    // The chevron is drawn well each time, so only the opening decides. Ki of 44 misses the price
    // of 45, while 44.9995 passes because the price check allows a tiny shortfall. The locked case
    // has ample ki, so only the lock can refuse it.
    for (const Case& c :
         {Case{{44.0f, {}}, StrokeOutcome::Kind::NotEnoughKi, "RUNE SHOTS - NOT ENOUGH KI (45)"},
          Case{{44.9995f, {}}, StrokeOutcome::Kind::Accepted, nullptr},
          Case{{100.0f, projectile_locked}, StrokeOutcome::Kind::Locked, "RUNE SHOTS - BRUSH ONLY"}}) {
        pad.last_accuracy = 0.0f;
        const StrokeOutcome out = pad.finish_stroke(shots, PAD, std::nullopt, c.opening);
        EXPECT_EQ(out.kind, c.kind) << c.opening.available_ki;
        if (c.message) {
            EXPECT_EQ(out.message, c.message);
            // The rune was recognised, yet a refusal over ki or a lock leaves the stored accuracy
            // as it was.
            EXPECT_FLOAT_EQ(pad.last_accuracy, 0.0f);
        } else {
            EXPECT_GT(pad.last_accuracy, 0.95f);
        }
    }
}

TEST(SymbolRecognizer, TheChevronStretchedWidePassesUntilTheAspectGateStopsIt) {
    SymbolRecognizer pad;
    const StrokePath& guide = pad.guide_path(RuneId::Projectile);
    // Width alone is doubled, which lowers the accuracy to about 0.70 but still passes.
    const StrokeOutcome twice =
        pad.finish_stroke(traced(guide, 4, {100.0f, 120.0f}, {2.0f, 1.0f}), PAD, RuneId::Projectile, FULL_KI);
    EXPECT_EQ(twice.kind, StrokeOutcome::Kind::Accepted);
    EXPECT_NEAR(twice.accuracy, 0.70f, 0.015f);

    const StrokePath wider = traced(guide, 4, {100.0f, 120.0f}, {2.2f, 1.0f});
    const StrokeOutcome traced_wide = pad.finish_stroke(wider, PAD, RuneId::Projectile, FULL_KI);
    EXPECT_EQ(traced_wide.kind, StrokeOutcome::Kind::WrongTrace);
    // Only about 0.02 below the accepted stroke, so it is the proportions that refuse it and not a
    // poor score, and the message therefore speaks of the shape.
    EXPECT_NEAR(traced_wide.accuracy, 0.68f, 0.015f);
    EXPECT_EQ(traced_wide.message, "RUNE SHOTS  WRONG SHAPE \u2014 TRY AGAIN");
    EXPECT_FLOAT_EQ(pad.last_accuracy, traced_wide.accuracy) << "a refused trace still sets the accuracy";
    // Measured against the closest template, the slightly wider variant B.
    const StrokePath normalised =
        SymbolRecognizer::_normalize(SymbolRecognizer::_points_in_guide_space(wider, PAD));
    // Widening by 2.2 adds ln 2.2, about 0.79, to the log aspect. The difference is 0.74 because
    // variant B is itself about 0.05 wider than the guide. The accepted stroke, at ln 2 or about
    // 0.69, comes to roughly 0.64 on the same measure.
    EXPECT_NEAR(SymbolRecognizer::_log_aspect(normalised) -
                    SymbolRecognizer::_log_aspect(pad.templates(RuneId::Projectile)[1]),
                0.74f, 0.02f);
    // The same stroke without a pick has no rune to be wrong about, so the refusal is NoRune
    // instead of WrongTrace.
    EXPECT_EQ(pad.finish_stroke(wider, PAD, std::nullopt, FULL_KI).kind, StrokeOutcome::Kind::NoRune);
}

TEST(SymbolRecognizer, ARefusedTraceSaysItsPercentBelowTheLowestAccuracyElseTheWrongShape) {
    SymbolRecognizer pad;
    // Other runes' guides traced against a picked rune: each is refused, some far off, some close.
    int percent_messages = 0, shape_messages = 0;
    for (const RuneRow& drawn : RUNE_ROWS)
        for (const RuneRow& picked : RUNE_ROWS) {
            if (drawn.id == picked.id) continue;
            const StrokeOutcome out =
                pad.finish_stroke(traced(pad.guide_path(drawn.id), 4), PAD, picked.id, FULL_KI);
            // A guide close enough to another rune may pass as it. Such pairs are left out because
            // only the wording of refusals is tested here.
            if (out.kind == StrokeOutcome::Kind::Accepted) continue;
            ASSERT_EQ(out.kind, StrokeOutcome::Kind::WrongTrace);
            const std::string prompt(picked.prompt);
            // From this accuracy up the number alone would not explain the refusal, so the message
            // names the shape. Below it the percent is shown: 0.18 reads as "18%".
            if (out.accuracy >= 0.215f) {
                EXPECT_EQ(out.message, prompt + "  WRONG SHAPE \u2014 TRY AGAIN");
                ++shape_messages;
            } else {
                const int percent = static_cast<int>(std::lround(out.accuracy * 100.0f));
                EXPECT_EQ(out.message, prompt + "  " + std::to_string(percent) + "% \u2014 TRY AGAIN");
                ++percent_messages;
            }
        }
    // Both wordings must have come up at least once, or the loop could pass without having tested
    // one of them.
    EXPECT_GT(percent_messages, 0);
    EXPECT_GT(shape_messages, 0);
}

TEST(SymbolRecognizer, CornersCloserThanTheWindowAndOneCountAsOne) {
    // A straight run of samples with a sharp kink at two indices; nothing else turns far enough.
    const auto kinked = [](int a, int b) {
        StrokePath samples;
        for (int i = 0; i < 48; ++i)
            samples.emplace_back(static_cast<float>(i), i == a || i == b ? 3.0f : 0.0f);
        return samples;
    };
    // Five samples apart the two kinks merge into one corner, and at six they count separately.
    EXPECT_EQ(SymbolRecognizer::_corner_count(kinked(20, 25)), 1);
    EXPECT_EQ(SymbolRecognizer::_corner_count(kinked(20, 26)), 2);
    // With 48 samples, indices 2 and 45 are each two steps from an end, too near for a full window
    // on both sides.
    EXPECT_EQ(SymbolRecognizer::_corner_count(kinked(2, 45)), 0)
        << "no corner within the window of either end";
}

TEST(SymbolRecognizer, ResamplingSpacesFortyEightPointsEvenlyAndIgnoresRepeats) {
    // Holds an exact repeat and a step of 0.0005, both of which must be passed over without
    // upsetting the spacing. The length is about 20, so the 47 intervals are about 0.43 each.
    const StrokePath path{{0.0f, 0.0f}, {0.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, 0.0005f}, {10.0f, 10.0f}};
    const StrokePath samples = SymbolRecognizer::_resample(path, 48);
    ASSERT_EQ(samples.size(), 48u);
    const float interval = SymbolRecognizer::_path_length(path) / 47.0f;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        // Along the path, not the chord: only the sample that turns the corner is closer.
        const float along =
            std::abs(samples[i].x - samples[i - 1].x) + std::abs(samples[i].y - samples[i - 1].y);
        EXPECT_NEAR(along, interval, 0.01f) << i;
    }
    EXPECT_NEAR(glm::distance(samples.back(), glm::vec2(10.0f, 10.0f)), 0.0f, 0.01f);
    // A path with no real length has nothing to space points along, so the result is empty and not
    // 48 copies of one point. _normalize passes emptiness on in the same way, so whatever uses the
    // samples must accept an empty path.
    EXPECT_TRUE(SymbolRecognizer::_resample({{1.0f, 1.0f}}, 48).empty());
    EXPECT_TRUE(SymbolRecognizer::_resample({{1.0f, 1.0f}, {1.0005f, 1.0f}}, 48).empty());
    EXPECT_TRUE(SymbolRecognizer::_normalize({}).empty());
}

TEST(SymbolRecognizer, PathsOfDifferentLengthsAreFarApart) {
    SymbolRecognizer pad;
    const StrokePath& a = pad.templates(RuneId::Wave)[0];
    // One point short: paths of unequal size get a fixed huge distance instead of being compared
    // point by point, so they can never be the closest match.
    EXPECT_FLOAT_EQ(SymbolRecognizer::_path_distance_variant(a, StrokePath(a.begin(), a.end() - 1), 0, false),
                    999.0f);
    EXPECT_FLOAT_EQ(SymbolRecognizer::_path_distance_variant(a, a, 0, false), 0.0f);
    // An empty path, as a stroke without length gives, must fail the rune.
    EXPECT_FALSE(pad._evaluate_rune(RuneId::Wave, {}).passed);
}

TEST(SymbolRecognizer, CardTextsForEveryRuneAndAnUnknownOne) {
    struct Case {
        const char* name;
        const char* prompt;
        const char* description;
        const char* cost_text;
        int cost;
    };
    // The last name is no rune. It gets a general prompt, empty texts and a cost of 9999, where a
    // lookup that failed outright would break the card.
    for (const Case& c : {
             Case{"circle", "RUNE SHIELD", "Rune shield - parries 1st hit", "50 KI", 50},
             Case{"lightning", "LIGHTNING", "Dash-strike through your path", "70 KI", 70},
             Case{"slash", "ULT CANNON", "4 cannon runes + final blast", "100 KI", 100},
             Case{"bind", "BIND", "Ink rings lock the target", "60 KI", 60},
             Case{"wave", "WAVE", "Rolling ink wave, knocks down", "65 KI", 65},
             Case{"projectile", "RUNE SHOTS", "2-4 aimed rune shots", "45 KI", 45},
             Case{"sowilo", "RUNE", "", "", 9999},
         }) {
        EXPECT_EQ(SymbolRecognizer::_glyph_prompt_text(c.name), c.prompt);
        EXPECT_EQ(SymbolRecognizer::_glyph_description(c.name), c.description);
        EXPECT_EQ(SymbolRecognizer::_glyph_cost_text(c.name), c.cost_text);
        EXPECT_EQ(SymbolRecognizer::_glyph_cost_value(c.name), c.cost);
    }
    // The cost of 9999 keeps an unknown name out of reach even with 1000 ki.
    EXPECT_FALSE(SymbolRecognizer::_can_afford_symbol("sowilo", 1000.0f));
    // The allowed shortfall lies between these two lines: 0.0005 under the price of 50 is
    // forgiven, 0.002 is not.
    EXPECT_TRUE(SymbolRecognizer::_can_afford_symbol("circle", 49.9995f));
    EXPECT_FALSE(SymbolRecognizer::_can_afford_symbol("circle", 49.998f));
}

}  // namespace
}  // namespace vantrel
