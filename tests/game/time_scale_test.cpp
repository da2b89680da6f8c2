// The time-scale owner and the hit tiers: every request holds its own scale, and ending one gives back
// what the others still ask for.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/rules/hit_feedback.h"
#include "game/rules/time_scale.h"
#include "platform/core/scene_tree.h"

namespace {

using namespace vantrel;

// A bare tree with the owner; frames of 1/240 s of real time. A timed request ends on the first fixed
// step (1/60 s) at or after its time, wherever the frames fall: a 0.105 s hit-stop ends at the 7th
// step, 0.117 s after it began.
struct TimeFixture {
    // Must be declared before the pointer below: the constructor hands the root to the tree, and
    // ts points at a node under it, so it is valid only while the tree lives.
    platform::SceneTree tree;
    TimeScale* ts = nullptr;
    // Real time fed to the tree so far. It moves only together with advance_frame, so tests must
    // step through run_to to keep the two in line.
    double now = 0.0;
    static constexpr double FRAME = 1.0 / 240.0;
    TimeFixture() {
        auto root = std::make_unique<platform::Node>("Root");
        platform::Node* r = tree.set_root(std::move(root));
        ts = r->make_child<TimeScale>();
    }
    void run_to(double t) {
        // Stops at the frame boundary nearest to t. The half frame of slack keeps rounding in the
        // summed now from adding or losing a frame: run_to(0.01) takes two frames and stops at
        // 0.00833. A time already reached runs no frame.
        while (now + FRAME * 0.5 < t) {
            tree.advance_frame(FRAME);
            now += FRAME;
        }
    }
};

TEST(TimeScale, EachRequestEndsOnlyItselfAndTheSlowestStillAskedForHolds) {
    struct Step {
        double at;  // s of real time
        std::function<void(TimeFixture&)> act;
    };
    struct Check {
        double at;
        double scale;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<Check> checks;
    };
    auto slow = [](double scale, double seconds) {
        // Captures by value, because the returned function runs long after the arguments of this
        // call are gone.
        return [=](TimeFixture& f) { f.ts->request_for(scale, seconds); };
    };
    auto hitstop = [](double seconds) {
        return [=](TimeFixture& f) { f.ts->request_for(HitFeedback::HITSTOP_SCALE, seconds); };
    };
    // Steps and checks must each be in rising order of time. Checks stay clear of the step on
    // which a request ends: 0.075 s is 4.5 fixed steps, so that hit-stop ends on the 5th, at 0.083
    // s, and is checked at 0.07 and 0.09.
    const std::vector<Case> cases{
        {"a knock-out: the KO slow motion, the killing hit's hit-stop inside it, full speed 0.7 s after",
         {{0.0, slow(0.18, 0.7)}, {0.0, hitstop(0.075)}},
         {{0.01, 0.03}, {0.07, 0.03}, {0.09, 0.18}, {0.68, 0.18}, {0.71, 1.0}}},
        {"a hit-stop during a slow motion returns to the slow motion",
         {{0.0, slow(0.35, 0.3)}, {0.1, hitstop(0.05)}},
         {{0.05, 0.35}, {0.12, 0.03}, {0.16, 0.35}, {0.29, 0.35}, {0.31, 1.0}}},
        {"a slow motion that starts during a hit-stop outlasts it",
         {{0.0, hitstop(0.105)}, {0.05, slow(0.18, 0.7)}},
         {{0.06, 0.03}, {0.12, 0.18}, {0.5, 0.18}, {0.74, 0.18}, {0.76, 1.0}}},
        {"two heavy hit-stops 0.05 s apart freeze until 0.105 s after the second",
         {{0.0, slow(0.5, 1.0)}, {0.1, hitstop(0.105)}, {0.15, hitstop(0.105)}},
         {{0.21, 0.03}, {0.26, 0.03}, {0.27, 0.5}, {0.99, 0.5}, {1.01, 1.0}}},
        {"a short slow motion ending inside a deeper one leaves the deeper one",
         {{0.0, slow(0.18, 0.7)}, {0.1, slow(0.35, 0.3)}},
         {{0.2, 0.18}, {0.41, 0.18}, {0.69, 0.18}, {0.71, 1.0}}},
        {"the drawing pad's slow time outlives a slow motion and a hit-stop",
         {{0.0, [](TimeFixture& f) { f.ts->request(0.2, false); }}, {0.1, slow(0.35, 0.3)}, {0.2, hitstop(0.05)}},
         {{0.15, 0.2}, {0.22, 0.03}, {0.26, 0.2}, {0.5, 0.2}, {2.0, 0.2}}},
        {"the timers count real time while the game is paused",
         {{0.0, slow(0.18, 0.7)}, {0.1, [](TimeFixture& f) { f.tree.set_paused(true); }}},
         {{0.5, 0.18}, {0.71, 1.0}}},
    };
    for (const Case& c : cases) {
        // A new tree for each case, so no request or elapsed time carries over.
        TimeFixture f;
        size_t next = 0;
        for (const Check& check : c.checks) {
            // Runs the steps due by this check first, each at its own time. Two steps at the same
            // time act in their listed order with no frame between them.
            while (next < c.steps.size() && c.steps[next].at <= check.at) {
                f.run_to(c.steps[next].at);
                c.steps[next].act(f);
                ++next;
            }
            f.run_to(check.at);
            // Reads the scale from the tree, not from the owner, so this also proves that the
            // owner passes its result on.
            EXPECT_NEAR(f.tree.time_scale(), check.scale, 1e-9) << c.what << ", at " << check.at << " s";
        }
    }
}

TEST(TimeScale, ReleaseEndsOneTokenOnceAndANewMatchEndsOnlyTheMatchRequests) {
    TimeFixture f;
    // The false sets this request apart from the two below: end_match_requests leaves it running
    // and ends those made with the default.
    const int pad = f.ts->request(0.2, false);
    const int slow = f.ts->request(0.18);
    const int stop = f.ts->request(0.03);
    // No frame is advanced anywhere in this test, so the scale must change within the request or
    // release call itself.
    EXPECT_DOUBLE_EQ(f.tree.time_scale(), 0.03);
    f.ts->release(stop);
    f.ts->release(stop);  // a second release of the same token takes nothing else with it
    EXPECT_DOUBLE_EQ(f.tree.time_scale(), 0.18);
    EXPECT_TRUE(f.ts->is_active(slow));
    // Neither NO_TOKEN nor a number that was never handed out may end anything: pad and slow are
    // the two still active.
    f.ts->release(TimeScale::NO_TOKEN);
    f.ts->release(12345);
    EXPECT_EQ(f.ts->active_count(), 2u);
    f.ts->end_match_requests();
    EXPECT_DOUBLE_EQ(f.tree.time_scale(), 0.2) << "the open pad keeps its slow time";
    EXPECT_TRUE(f.ts->is_active(pad));
    f.ts->release(slow);  // already ended by the new match
    EXPECT_DOUBLE_EQ(f.tree.time_scale(), 0.2);
    // Unlike end_match_requests, this ends the pad's request too, and with none left the scale is
    // back at 1.
    f.ts->clear();
    EXPECT_DOUBLE_EQ(f.tree.time_scale(), 1.0);
    // Out-of-range and non-numbers.
    EXPECT_EQ(f.ts->request(std::nan("")), TimeScale::NO_TOKEN);
    // Scales are held to the range 0 to 1: 4.0 cannot speed the game up, and -1.0 stops time
    // without running it backwards.
    f.ts->request(4.0);
    EXPECT_DOUBLE_EQ(f.tree.time_scale(), 1.0);
    f.ts->request(-1.0);
    EXPECT_DOUBLE_EQ(f.tree.time_scale(), 0.0);
    f.ts->clear();
    // A length that is no number or is zero starts no request, so the scale asserted below is
    // still 1.
    EXPECT_EQ(f.ts->request_for(0.5, std::nan("")), TimeScale::NO_TOKEN);
    EXPECT_EQ(f.ts->request_for(0.5, 0.0), TimeScale::NO_TOKEN);
    EXPECT_DOUBLE_EQ(f.tree.time_scale(), 1.0);
}

TEST(HitTiers, ABoundaryBelongsToTheHigherTier) {
    const struct {
        // A double, so that float literals keep their rounding. 0.095f is about 0.0949999988 and
        // 0.16f about 0.1599999964, both just under their boundary, yet they must land in the
        // higher tier, while 0.0949 and 0.1599 stay in the lower one.
        double strength;
        const char* tier;
        double hitstop;
        int splats;
        bool big;
    } cases[] = {
        {0.0, "light", 0.034, 0, false},       {0.085f, "light", 0.034, 0, false},
        {0.0949, "light", 0.034, 0, false},    {0.095, "medium", 0.05, 0, false},
        {0.095f, "medium", 0.05, 0, false},    {0.105f, "medium", 0.05, 0, false},
        {0.1149, "medium", 0.05, 0, false},    {0.115, "finisher", 0.075, 1, false},
        {0.115f, "finisher", 0.075, 1, false}, {0.125f, "finisher", 0.075, 1, false},
        {0.1599, "finisher", 0.075, 1, false}, {0.16, "heavy", 0.105, 2, true},
        {0.16f, "heavy", 0.105, 2, true},      {0.9, "heavy", 0.105, 2, true},
    };
    for (const auto& c : cases) {
        const HitTier& t = HitFeedback::hit_tier(c.strength);
        EXPECT_EQ(std::string(t.name), c.tier) << c.strength;
        EXPECT_DOUBLE_EQ(t.hitstop, c.hitstop) << c.strength;
        EXPECT_EQ(t.screen_splats, c.splats) << c.strength;
        EXPECT_EQ(t.big_frame, c.big) << c.strength;
    }
}

}  // namespace
