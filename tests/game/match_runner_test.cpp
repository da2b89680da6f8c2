// The headless match runner: one whole short duel between two AIs through the real round flow, its
// report, and the same seed giving the same match.
#include <gtest/gtest.h>

#include "game/main/match_runner.h"

namespace {

using namespace vantrel;

TEST(MatchRunnerTest, ADuelBetweenTwoAisEndsWithAWinnerAndAReport) {
    MatchRunOptions o;
    o.seed = 1;
    o.styles = {AiStyle::Duelist, AiStyle::Counter};
    o.max_match_seconds = 240.0;
    const auto r = run_headless_match(o);
    ASSERT_TRUE(r.has_value());
    // A duel is first to three knock-outs; the loser has fewer.
    ASSERT_NE(r->winner, "none") << "no side won in 240 s of play";
    const size_t w = r->winner == "player" ? 0 : 1;
    EXPECT_EQ(r->scores[w], 3);
    EXPECT_LT(r->scores[1 - w], 3);
    EXPECT_EQ(r->rounds, r->scores[0] + r->scores[1]);
    EXPECT_EQ(r->kos[w], 3);
    // It was fought: more hits than knock-outs, and ink on the floor.
    EXPECT_GT(r->hits_landed[0] + r->hits_landed[1], 3);
    EXPECT_GT(r->marks_painted, 0);
    EXPECT_GT(r->match_time, 5.0);
    EXPECT_GE(r->simulated_seconds, r->match_time);
    // Neither AI stood idle with its rival in reach for more than 3 s.
    EXPECT_LT(r->longest_idle_in_reach[0], 3.0);
    EXPECT_LT(r->longest_idle_in_reach[1], 3.0);
    // Nor did the duel stall: hits kept coming.
    EXPECT_GT(r->longest_without_hit, 0.0);
    EXPECT_LT(r->longest_without_hit, 30.0);
    EXPECT_GT(r->steps_per_second, 0.0);
    EXPECT_GT(r->peak_memory_kb, 0);

    const platform::Value v = match_report_value(*r);
    EXPECT_EQ(v["winner"], r->winner);
    EXPECT_EQ(v["styles"][1], "counter");
    EXPECT_EQ(v["scores"][0], r->scores[0]);
    EXPECT_EQ(v["steps"], r->steps);
    for (const char* key : {"mode", "rounds", "match_time", "hits_landed", "kos", "marks_painted", "steps_per_second",
                            "longest_without_hit", "peak_memory_kb"})
        EXPECT_TRUE(v.contains(key)) << key;

    // The same seed plays the same match.
    const auto again = run_headless_match(o);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->steps, r->steps);
    EXPECT_EQ(again->scores, r->scores);
    EXPECT_EQ(again->hits_landed, r->hits_landed);
    EXPECT_EQ(again->marks_painted, r->marks_painted);
}

// Run unseen, the match skips the poses, the interface, the view and the effects' drawing; none of
// them may decide anything in it: the same seed plays the same match as on screen.
TEST(MatchRunnerTest, TheUnseenRunPlaysTheMatchAGameOnScreenPlays) {
    for (const uint64_t seed : {5u}) {
        MatchRunOptions o;
        o.seed = seed;
        o.styles = {AiStyle::Counter, AiStyle::Duelist};
        o.max_match_seconds = 45.0;
        o.presented = true;
        const auto shown = run_headless_match(o);
        o.presented = false;
        const auto unseen = run_headless_match(o);
        ASSERT_TRUE(shown.has_value() && unseen.has_value());
        EXPECT_EQ(unseen->steps, shown->steps) << "seed " << seed;
        EXPECT_EQ(unseen->scores, shown->scores) << "seed " << seed;
        EXPECT_EQ(unseen->winner, shown->winner) << "seed " << seed;
        EXPECT_EQ(unseen->hits_landed, shown->hits_landed) << "seed " << seed;
        EXPECT_EQ(unseen->kos, shown->kos) << "seed " << seed;
        EXPECT_EQ(unseen->marks_painted, shown->marks_painted) << "seed " << seed;
        EXPECT_DOUBLE_EQ(unseen->match_time, shown->match_time) << "seed " << seed;
        EXPECT_GT(unseen->hits_landed[0] + unseen->hits_landed[1], 0) << "seed " << seed;
        EXPECT_GT(unseen->cpu_seconds, 0.0);
    }
}

TEST(MatchRunnerTest, AModeWithoutRulesIsRefused) {
    MatchRunOptions o;
    o.mode = GameMode::Wells;
    EXPECT_FALSE(match_runner_supports(GameMode::Wells));
    EXPECT_FALSE(run_headless_match(o).has_value());
    EXPECT_TRUE(match_runner_supports(GameMode::Duel));
}

}  // namespace
