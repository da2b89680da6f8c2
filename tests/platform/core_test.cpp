// The object tree: order of callbacks, pause modes, deferred frees, weak handles, signals, timers,
// tweens, tasks, the fixed-step accumulator, services and Euler bases.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/app/app.h"
#include "platform/core/log.h"
#include "platform/core/node3d.h"
#include "platform/core/scene_tree.h"
#include "platform/core/value.h"
#include "platform/core/value_index.h"

using namespace platform;

namespace {

// Records every callback it gets in a shared journal.
class Probe : public Node {
public:
    Probe(std::string name, std::vector<std::string>* journal, bool consume = false)
        : Node(std::move(name)), journal_(journal), consume_(consume) {}
    void enter_tree() override { journal_->push_back("enter:" + name()); }
    void ready() override { journal_->push_back("ready:" + name()); }
    void exit_tree() override { journal_->push_back("exit:" + name()); }
    void process(double) override { journal_->push_back("process:" + name()); }
    void physics_process(double) override { journal_->push_back("physics:" + name()); }
    void unhandled_input(InputEvent& e) override {
        journal_->push_back("input:" + name());
        if (consume_) e.handled = true;
    }

private:
    std::vector<std::string>* journal_;
    bool consume_;
};

struct TestEvent : InputEvent {
    std::unique_ptr<InputEvent> clone() const override { return std::make_unique<TestEvent>(*this); }
};

std::vector<std::string> only(const std::vector<std::string>& j, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& s : j)
        if (s.rfind(prefix, 0) == 0) out.push_back(s.substr(prefix.size()));
    return out;
}

class TreeTest : public ::testing::Test {
protected:
    // root
    //   A
    //     A1
    //     A2
    //   B
    void SetUp() override {
        auto root = std::make_unique<Probe>("root", &journal);
        auto* a = root->make_child<Probe>("A", &journal);
        a->make_child<Probe>("A1", &journal);
        a->make_child<Probe>("A2", &journal);
        root->make_child<Probe>("B", &journal);
        tree.set_root(std::move(root));
    }
    std::vector<std::string> journal;  // outlives the tree, whose nodes write to it as they leave
    SceneTree tree;
};

}  // namespace

TEST_F(TreeTest, CallbacksRunParentFirstInChildOrder) {
    EXPECT_EQ(only(journal, "enter:"), (std::vector<std::string>{"root", "A", "A1", "A2", "B"}));
    EXPECT_EQ(only(journal, "ready:"), (std::vector<std::string>{"A1", "A2", "A", "B", "root"}));
    journal.clear();
    tree.process_frame(0.016);
    tree.physics_step();
    EXPECT_EQ(only(journal, "process:"), (std::vector<std::string>{"root", "A", "A1", "A2", "B"}));
    EXPECT_EQ(only(journal, "physics:"), (std::vector<std::string>{"root", "A", "A1", "A2", "B"}));
}

TEST_F(TreeTest, UnhandledInputGoesLastAddedFirstChildrenBeforeParents) {
    TestEvent e;
    tree.push_input(e);
    EXPECT_EQ(only(journal, "input:"), (std::vector<std::string>{"B", "A2", "A1", "A", "root"}));
}

TEST_F(TreeTest, ConsumedInputStopsDispatch) {
    tree.root()->get_node("A")->make_child<Probe>("A3", &journal, true);
    journal.clear();
    TestEvent e;
    tree.push_input(e);
    EXPECT_EQ(only(journal, "input:"), (std::vector<std::string>{"B", "A3"}));
    EXPECT_TRUE(e.handled);
}

TEST_F(TreeTest, GuiHandlerSeesInputBeforeUnhandled) {
    tree.set_gui_input_handler([&](InputEvent& e) {
        journal.push_back("input:gui");
        e.handled = true;
    });
    TestEvent e;
    tree.push_input(e);
    EXPECT_EQ(only(journal, "input:"), (std::vector<std::string>{"gui"}));
}

TEST_F(TreeTest, PauseModes) {
    Node* a = tree.root()->get_node("A");
    a->get_node("A1")->set_process_mode(ProcessMode::Always);
    tree.root()->get_node("B")->set_process_mode(ProcessMode::Disabled);
    tree.set_paused(true);
    journal.clear();
    tree.process_frame(0.016);
    EXPECT_EQ(only(journal, "process:"), (std::vector<std::string>{"A1"}));
    tree.set_paused(false);
    journal.clear();
    tree.process_frame(0.016);
    EXPECT_EQ(only(journal, "process:"), (std::vector<std::string>{"root", "A", "A1", "A2"}));
    // A disabled parent stops its children too, even those that inherit.
    a->set_process_mode(ProcessMode::Disabled);
    journal.clear();
    tree.process_frame(0.016);
    EXPECT_EQ(only(journal, "process:"), (std::vector<std::string>{"root"}));
}

TEST_F(TreeTest, FindByNameAndPath) {
    EXPECT_EQ(tree.root()->find_child("A2")->name(), "A2");
    EXPECT_EQ(tree.root()->find_child("A2", false), nullptr);
    EXPECT_EQ(tree.root()->get_node("A/A1")->name(), "A1");
    EXPECT_EQ(tree.root()->get_node("A/A1/../../B")->name(), "B");
    EXPECT_EQ(tree.root()->get_node("A/missing"), nullptr);
    EXPECT_EQ(tree.root()->get_node("A/A2")->path(), "/root/A/A2");
}

TEST_F(TreeTest, QueueFreeWaitsForTheFrameEndAndTakesChildren) {
    Node* a = tree.root()->get_node("A");
    Ref<Node> ra(a), ra1(a->get_node("A1"));
    a->queue_free();
    a->queue_free();  // twice is harmless
    EXPECT_TRUE(ra);
    tree.process_frame(0.016);
    EXPECT_TRUE(ra) << "freed before the frame ended";
    tree.flush_deletions();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(ra1);
    EXPECT_EQ(only(journal, "exit:"), (std::vector<std::string>{"A2", "A1", "A"}));
    EXPECT_EQ(tree.root()->child_count(), 1u);
}

TEST_F(TreeTest, GroupsFollowTreeMembership) {
    Node* a1 = tree.root()->get_node("A/A1");
    Node* b = tree.root()->get_node("B");
    b->add_to_group("climbable");
    a1->add_to_group("climbable");
    EXPECT_EQ(tree.nodes_in_group("climbable"), (std::vector<Node*>{b, a1}));
    auto detached = tree.root()->get_node("A")->remove_child(a1);
    EXPECT_EQ(tree.nodes_in_group("climbable"), (std::vector<Node*>{b}));
    EXPECT_TRUE(detached->is_in_group("climbable"));
    tree.root()->add_child(std::move(detached));
    EXPECT_EQ(tree.group_size("climbable"), 2u);
}

TEST(Signals, ConnectionsDieWithTheirOwnerAndSurviveEmitChanges) {
    SceneTree tree;
    auto* root = tree.set_root(std::make_unique<Node>("root"));
    auto* listener = root->make_child<Node>("listener");
    Signal<int> sig;
    int owned = 0, free_calls = 0, late = 0;
    sig.connect(listener, [&](int v) { owned += v; });
    Connection c = sig.connect([&](int v) {
        free_calls += v;
        sig.connect([&](int) { ++late; });  // joins from the next emission
    });
    sig.emit(2);
    EXPECT_EQ(owned, 2);
    EXPECT_EQ(free_calls, 2);
    EXPECT_EQ(late, 0);
    c.disconnect();
    EXPECT_FALSE(c.connected());
    listener->queue_free();
    tree.flush_deletions();
    sig.emit(5);
    EXPECT_EQ(owned, 2);
    EXPECT_EQ(free_calls, 2);
    EXPECT_EQ(late, 1);
}

// Slots made during an emission wait for the next one, an emission inside the callback included
// (it calls what was made before it began), and all keep the order they were made in.
TEST(Signals, SlotsMadeWhileEmittingWaitAndKeepTheirOrderEvenInNestedEmissions) {
    Signal<> sig;
    std::string log;
    int depth = 0;
    bool a_done = false, c_done = false;
    Connection c_conn;
    sig.connect([&] {
        log += "A";
        if (depth > 0 || a_done) return;
        a_done = true;
        c_conn = sig.connect([&] {
            log += "C";
            if (c_done) return;
            c_done = true;
            sig.connect([&] { log += "D"; });
            sig.connect_once(nullptr, [&] { log += "O"; });
        });
        ++depth;
        sig.emit();
        --depth;
    });
    sig.connect([&] { log += "B"; });
    sig.emit();
    EXPECT_EQ(log, "AABCB");
    EXPECT_EQ(sig.connection_count(), 5u);
    EXPECT_TRUE(c_conn.connected());
    log.clear();
    sig.emit();
    EXPECT_EQ(log, "ABCDO");
    log.clear();
    sig.emit();
    EXPECT_EQ(log, "ABCD");
    // Cut by a slot after it, a slot still runs in that emission and in none after.
    sig.connect([&] { c_conn.disconnect(); });
    log.clear();
    sig.emit();  // C runs before the cut
    sig.emit();
    EXPECT_EQ(log, "ABCDABD");
    EXPECT_FALSE(c_conn.connected());
    EXPECT_EQ(sig.connection_count(), 4u);
}

// A callback keeps its own state from one emission to the next.
TEST(Signals, ACallbackKeepsItsOwnStateBetweenEmissions) {
    Signal<int> sig;
    std::vector<int> seen;
    sig.connect([&seen, calls = 0](int v) mutable { seen.push_back(v * 10 + ++calls); });
    for (int v = 1; v <= 3; ++v) sig.emit(v);
    EXPECT_EQ(seen, (std::vector<int>{11, 22, 33}));
}

TEST(Signals, ConnectOnceFiresOnce) {
    Signal<> sig;
    int n = 0;
    sig.connect_once(nullptr, [&] { ++n; });
    sig.emit();
    sig.emit();
    EXPECT_EQ(n, 1);
    EXPECT_EQ(sig.connection_count(), 0u);
}

namespace {
class Sequencer : public Node {
public:
    std::vector<std::string> log;
    int gen = 0;
    Task run() {
        log.push_back("start");
        co_await wait_seconds(0.5);
        log.push_back("waited");
        co_await next_physics_step();
        log.push_back("stepped");
        co_await next_frame();
        log.push_back("framed");
    }
    Task guarded() {
        const int mine = gen;
        co_await wait_seconds(0.1);
        if (mine != gen) co_return;
        log.push_back("guarded ran");
    }
};
}  // namespace

TEST(Tasks, WaitTimersStepsAndFramesInOrder) {
    SceneTree tree;
    auto* s = tree.set_root(std::make_unique<Sequencer>());
    TestDriver drive(tree);
    s->start_task(s->run());
    EXPECT_EQ(s->log, (std::vector<std::string>{"start"}));
    drive.run_for(0.45);
    EXPECT_EQ(s->log.size(), 1u);
    drive.run_for(0.1);
    ASSERT_GE(s->log.size(), 2u);
    drive.steps(2);
    EXPECT_EQ(s->log, (std::vector<std::string>{"start", "waited", "stepped", "framed"}));
    EXPECT_EQ(s->running_task_count(), 0u);
}

TEST(Tasks, FreeingTheNodeDestroysItsTaskWithoutResuming) {
    SceneTree tree;
    auto* root = tree.set_root(std::make_unique<Node>("root"));
    auto* s = root->make_child<Sequencer>();
    std::vector<std::string>* log = &s->log;
    s->start_task(s->run());
    Ref<Sequencer> ref(s);
    s->queue_free();
    TestDriver(tree).run_for(1.0);
    EXPECT_FALSE(ref);
    (void)log;  // the node and its log are gone; reaching here without ASan errors is the test
    EXPECT_EQ(tree.active_timer_count(), 0u);
}

TEST(Tasks, GenerationCheckAbandonsTheSequence) {
    SceneTree tree;
    auto* s = tree.set_root(std::make_unique<Sequencer>());
    s->start_task(s->guarded());
    s->gen++;
    TestDriver(tree).run_for(0.2);
    EXPECT_TRUE(s->log.empty());
}

TEST(Tasks, PausedOwnerKeepsWaiting) {
    SceneTree tree;
    auto* s = tree.set_root(std::make_unique<Sequencer>());
    s->start_task(s->guarded());
    tree.set_paused(true);
    TestDriver(tree).run_for(0.5);
    EXPECT_TRUE(s->log.empty());
    tree.set_paused(false);
    TestDriver(tree).run_for(0.2);
    EXPECT_EQ(s->log, (std::vector<std::string>{"guarded ran"}));
}

struct TimerCase {
    const char* name;
    double time_scale;
    bool paused;
    TimerOptions options;
    double run_seconds;
    bool fired;
};

class TimerTable : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimerTable, FiresAsTheClockOfItsKindSays) {
    const TimerCase& c = GetParam();
    SceneTree tree;
    tree.set_root(std::make_unique<Node>("root"));
    tree.set_time_scale(c.time_scale);
    tree.set_paused(c.paused);
    bool fired = false;
    tree.create_timer(1.0, c.options)->timeout.connect([&] { fired = true; });
    TestDriver(tree).run_for(c.run_seconds);
    EXPECT_EQ(fired, c.fired) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Core, TimerTable,
    ::testing::Values(TimerCase{"plain", 1.0, false, {}, 1.02, true},
                      TimerCase{"plain early", 1.0, false, {}, 0.95, false},
                      TimerCase{"half speed not yet", 0.5, false, {}, 1.5, false},
                      TimerCase{"half speed", 0.5, false, {}, 2.05, true},
                      TimerCase{"real time ignores scale", 0.1, false, {true, false}, 1.02, true},
                      TimerCase{"paused stops", 1.0, true, {}, 3.0, false},
                      TimerCase{"process always runs paused", 1.0, true, {false, true}, 1.02, true}),
    [](const auto& test_info) {
        std::string n = test_info.param.name;
        for (auto& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(Tweens, SequenceParallelAndEasing) {
    SceneTree tree;
    auto* root = tree.set_root(std::make_unique<Node>("root"));
    double a = 0, b = 0;
    int calls = 0;
    auto tw = root->create_tween();
    tw->tween_method<double>([&](double v) { a = v; }, 0.0, 10.0, 1.0);
    tw->parallel().tween_method<double>([&](double v) { b = v; }, 0.0, 1.0, 0.5);
    tw->tween_callback([&] { ++calls; });
    bool finished = false;
    tw->finished.connect([&] { finished = true; });
    TestDriver drive(tree);
    drive.run_for(0.5);
    EXPECT_NEAR(a, 5.0, 0.2);
    EXPECT_NEAR(b, 1.0, 1e-9);
    EXPECT_EQ(calls, 0);
    drive.run_for(0.6);
    EXPECT_DOUBLE_EQ(a, 10.0);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(finished);
    EXPECT_EQ(tree.active_tween_count(), 0u);
}

TEST(Tweens, EaseCurvesMeetTheirEnds) {
    for (Trans t : {Trans::Linear, Trans::Sine, Trans::Quad, Trans::Cubic, Trans::Quart, Trans::Expo, Trans::Back,
                    Trans::Elastic}) {
        for (Ease e : {Ease::In, Ease::Out, Ease::InOut}) {
            EXPECT_NEAR(ease_value(t, e, 0.0), 0.0, 1e-3);
            EXPECT_NEAR(ease_value(t, e, 1.0), 1.0, 1e-3);
        }
    }
    EXPECT_LT(ease_value(Trans::Back, Ease::In, 0.2), 0.0) << "back overshoots below the start";
    EXPECT_GT(ease_value(Trans::Elastic, Ease::Out, 0.15), 1.0) << "elastic overshoots past the end";
    EXPECT_LT(ease_value(Trans::Quad, Ease::In, 0.5), 0.5);
    EXPECT_GT(ease_value(Trans::Quad, Ease::Out, 0.5), 0.5);
}

TEST(Tweens, PauseTimeScaleAndOwnerDeath) {
    SceneTree tree;
    auto* root = tree.set_root(std::make_unique<Node>("root"));
    auto* owner = root->make_child<Node>("owner");
    double scaled = 0, real = 0, paused_runner = 0, dead = 0;
    root->create_tween()->tween_method<double>([&](double v) { scaled = v; }, 0, 1, 1.0);
    root->create_tween()->set_ignore_time_scale().tween_method<double>([&](double v) { real = v; }, 0, 1, 1.0);
    auto always = tree.create_tween();
    always->set_pause_mode(TweenPauseMode::Process).tween_method<double>([&](double v) { paused_runner = v; }, 0, 1, 1.0);
    owner->create_tween()->tween_method<double>([&](double v) { dead = v; }, 0, 1, 1.0);
    owner->queue_free();
    tree.flush_deletions();
    tree.set_time_scale(0.5);
    TestDriver drive(tree);
    drive.run_for(0.5);
    EXPECT_NEAR(scaled, 0.25, 0.03);
    EXPECT_NEAR(real, 0.5, 0.03);
    EXPECT_DOUBLE_EQ(dead, 0.0);
    tree.set_paused(true);
    const double before = scaled;
    drive.run_for(0.3);
    EXPECT_DOUBLE_EQ(scaled, before);
    EXPECT_NEAR(paused_runner, 0.4, 0.03);  // scaled time, but running through the pause
}

struct AccumulatorCase {
    double frame_seconds;
    int steps;
};
class AccumulatorTable : public ::testing::TestWithParam<AccumulatorCase> {};

TEST_P(AccumulatorTable, StepsPerFrame) {
    SceneTree tree;
    tree.set_root(std::make_unique<Node>("root"));
    EXPECT_EQ(tree.advance_frame(GetParam().frame_seconds), GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(Core, AccumulatorTable,
                         ::testing::Values(AccumulatorCase{0.0, 0}, AccumulatorCase{1.0 / 60.0, 1},
                                           AccumulatorCase{3.0 / 60.0, 3}, AccumulatorCase{1.0, 8},
                                           AccumulatorCase{-1.0, 0}));

TEST(Accumulator, KeepsTheRemainderAsTheInterpolationFraction) {
    SceneTree tree;
    tree.set_root(std::make_unique<Node>("root"));
    EXPECT_EQ(tree.advance_frame(1.5 / 60.0), 1);
    EXPECT_NEAR(tree.physics_interpolation_fraction(), 0.5, 1e-6);
    EXPECT_EQ(tree.advance_frame(0.6 / 60.0), 1);
    EXPECT_NEAR(tree.physics_interpolation_fraction(), 0.1, 1e-6);
    // A stall beyond eight steps drops the rest instead of running a burst of steps later.
    EXPECT_EQ(tree.advance_frame(1.0), 8);
    EXPECT_LT(tree.physics_interpolation_fraction(), 1.0);
    EXPECT_EQ(tree.advance_frame(0.0), 0);
}

TEST(Node3DTest, GlobalTransformsAndInterpolation) {
    SceneTree tree;
    auto* root = tree.set_root(std::make_unique<Node3D>("root"));
    auto* body = root->make_child<Node3D>("body");
    auto* hand = body->make_child<Node3D>("hand");
    root->set_position({1, 0, 0});
    body->set_position({0, 2, 0});
    hand->set_position({0, 0, 3});
    EXPECT_EQ(hand->global_position(), glm::vec3(1, 2, 3));
    body->rotate_y(glm::radians(90.0f));
    glm::vec3 g = hand->global_position();
    EXPECT_NEAR(g.x, 4.0f, 1e-5);  // +z turns toward +x
    EXPECT_NEAR(g.z, 0.0f, 1e-5);
    hand->set_global_position({0, 0, 0});
    EXPECT_NEAR(glm::length(hand->global_position()), 0.0f, 1e-5);

    // Drawn halfway between the last two steps, or snapped after a reset.
    body->set_transform(Transform3D::from_position({0, 0, 0}));
    tree.physics_step();
    body->set_position({10, 0, 0});
    EXPECT_NEAR(body->interpolated_global_transform(0.5).origin.x, 1.0f + 5.0f, 1e-4);
    body->reset_physics_interpolation();
    EXPECT_NEAR(body->interpolated_global_transform(0.5).origin.x, 11.0f, 1e-4);
}

TEST(ValueTest, KeepsIntegersAndRealsApartAndNeverThrows) {
    Value v = Value::parse(R"({"i": 1, "r": 1.0, "s": "x", "v": [1, 2, 3]})");
    EXPECT_TRUE(v["i"].is_number_integer());
    EXPECT_TRUE(v["r"].is_number_float());
    EXPECT_EQ(value::dump(v), R"({"i":1,"r":1.0,"s":"x","v":[1,2,3]})");
    EXPECT_EQ(value::get_int(v, "s", 7), 7);
    EXPECT_EQ(value::get_string(v, "missing", "fb"), "fb");
    EXPECT_EQ(value::to_vec3(v["v"]).value(), glm::vec3(1, 2, 3));
    EXPECT_FALSE(value::to_vec3(v["s"]).has_value());
    EXPECT_FALSE(value::parse("{broken").has_value());
    EXPECT_EQ(value::dump(Value(std::string("bad \xff utf8"))), "\"bad \xEF\xBF\xBD utf8\"");
}

// The index finds what the map's own lookup finds, in small maps and large, and stays right when the
// map is changed directly.
TEST(KeyIndexTest, FindsAndSetsLikeTheMapItIndexes) {
    for (int count : {3, 40}) {
        SCOPED_TRACE(count);
        KeyIndex index;
        Value map;  // null becomes a map on the first set
        for (int i = 0; i < count; ++i)
            index.set(map, "k" + std::to_string(i), i);
        index.set(map, "k1", "again");  // a repeated key keeps its place and takes the new value
        ASSERT_EQ(map.size(), size_t(count));
        EXPECT_EQ(map.begin().key(), "k0");
        EXPECT_EQ(map["k1"], "again");
        for (int i = 2; i < count; ++i)
            ASSERT_EQ(*index.find(map, "k" + std::to_string(i)), i);
        EXPECT_EQ(index.find(map, "k" + std::to_string(count)), nullptr);

        map.erase("k0");  // behind the index's back: every entry moves up one place
        EXPECT_EQ(index.find(map, "k0"), nullptr);
        EXPECT_EQ(*index.find(map, "k2"), 2);
        map["late"] = 1;  // and one added behind its back
        EXPECT_EQ(*index.find(std::as_const(map), "late"), 1);
        index.set(map, "k0", 0);
        EXPECT_EQ(std::prev(map.end()).key(), "k0");
    }
    Value not_a_map = Value::array({1});
    KeyIndex index;
    EXPECT_EQ(index.find(not_a_map, "0"), nullptr);
}

TEST(RandomTest, SeedsRepeatAndRangesHold) {
    Random a(42), b(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.next_u32(), b.next_u32());
    for (int i = 0; i < 1000; ++i) {
        int r = a.randi_range(-2, 3);
        EXPECT_GE(r, -2);
        EXPECT_LE(r, 3);
        double f = a.randf_range(1.0, 2.0);
        EXPECT_GE(f, 1.0);
        EXPECT_LT(f, 2.0);
    }
}

TEST(LogTest, CaptureSeesWarnings) {
    LogCapture cap;
    log_warn(strformat("Settings not saved: writing %s failed (%s).", "a.tmp", "denied"));
    EXPECT_TRUE(cap.contains("writing a.tmp failed (denied)"));
    EXPECT_EQ(cap.warnings().size(), 1u);
}

namespace {
// Builds its children while it enters the tree, as Main does.
class Builder : public Probe {
public:
    using Probe::Probe;
    void enter_tree() override {
        Probe::enter_tree();
        auto* kid = make_child<Probe>("kid", journal_ptr);
        kid->add_to_group("kids");
    }
    std::vector<std::string>* journal_ptr = nullptr;
};
}  // namespace

TEST(TreeBuild, ChildrenMadeInEnterTreeEnterOnceAndJoinGroupsOnce) {
    std::vector<std::string> journal;
    SceneTree tree;
    auto root = std::make_unique<Builder>("root", &journal);
    root->journal_ptr = &journal;
    tree.set_root(std::move(root));
    EXPECT_EQ(only(journal, "enter:"), (std::vector<std::string>{"root", "kid"}));
    EXPECT_EQ(only(journal, "ready:"), (std::vector<std::string>{"kid", "root"}));
    EXPECT_EQ(tree.nodes_in_group("kids").size(), 1u);
}

// ---------------------------------------------------------------- hook lists

namespace {

// A probe that runs an action once, the next time one of its hooks is called (after journaling it).
class Actor : public Probe {
public:
    using Probe::Probe;
    std::function<void()> on_process;
    std::function<void()> on_input;
    void process(double d) override {
        Probe::process(d);
        if (auto act = std::exchange(on_process, nullptr)) act();
    }
    void unhandled_input(InputEvent& e) override {
        Probe::unhandled_input(e);
        if (auto act = std::exchange(on_input, nullptr)) act();
    }
};

// root
//   A
//     A1
//     A2
//   B
struct ActorTree {
    ActorTree() {
        auto r = std::make_unique<Actor>("root", &journal);
        root = r.get();
        A = root->make_child<Actor>("A", &journal);
        A1 = A->make_child<Actor>("A1", &journal);
        A2 = A->make_child<Actor>("A2", &journal);
        B = root->make_child<Actor>("B", &journal);
        tree.set_root(std::move(r));
    }
    std::vector<std::string> frame(const std::string& prefix = "process:") {
        journal.clear();
        tree.process_frame(0.016);
        tree.flush_deletions();
        return only(journal, prefix);
    }
    std::vector<std::string> journal;
    std::vector<std::unique_ptr<Node>> taken;  // nodes taken out of the tree, kept alive
    SceneTree tree;
    Actor *root, *A, *A1, *A2, *B;
};

using Names = std::vector<std::string>;

}  // namespace

TEST(HookLists, OnlyNodesWithAHookAreVisitedInTreeOrder) {
    std::vector<std::string> journal;
    SceneTree tree;
    // root(plain) > P1(probe) > [plain > P2(probe)], plain3d > P3(probe)
    auto* root = tree.set_root(std::make_unique<Node>("root"));
    auto* p1 = root->make_child<Probe>("P1", &journal);
    p1->make_child<Node>("plain")->make_child<Probe>("P2", &journal);
    root->make_child<Node3D>("plain3d")->make_child<Probe>("P3", &journal);
    for (int i = 0; i < 2; ++i) {
        tree.process_frame(0.016);
        tree.physics_step();
        TestEvent e;
        tree.push_input(e);
    }
    auto names = [&](NodeHook h) {
        Names out;
        for (Node* n : tree._hook_nodes(h)) out.push_back(n->name());
        return out;
    };
    const Names probes{"P1", "P2", "P3"};
    EXPECT_EQ(names(NodeHook::Process), probes);
    EXPECT_EQ(names(NodeHook::PhysicsProcess), probes);
    EXPECT_EQ(names(NodeHook::UnhandledInput), probes);
    EXPECT_TRUE(names(NodeHook::Input).empty()) << "no probe has input()";
    EXPECT_EQ(only(journal, "process:"), (Names{"P1", "P2", "P3", "P1", "P2", "P3"}));
    EXPECT_EQ(only(journal, "input:"), (Names{"P3", "P2", "P1", "P3", "P2", "P1"}));
    // The lists follow the tree: a plain node's new probe child is visited in its place.
    root->get_node("P1/plain")->make_child<Probe>("P2b", &journal);
    EXPECT_EQ(names(NodeHook::Process), (Names{"P1", "P2", "P2b", "P3"}));
}

TEST(HookLists, ChangesDuringAFrameFollowTheTreeOrder) {
    // Who acts during its process, what it does, then the order of the calls in that frame and in
    // the next. A node added after the one acting (in tree order) runs in the same frame; one added
    // before it waits; a node that left or was freed is not called; no node runs twice.
    struct Case {
        const char* what;
        std::function<void(ActorTree&)> arm;
        Names this_frame;
        Names next_frame;
    } cases[] = {
        {"A adds a child",
         [](ActorTree& t) { t.A->on_process = [&t] { t.A->make_child<Actor>("A3", &t.journal); }; },
         {"root", "A", "A1", "A2", "A3", "B"}, {"root", "A", "A1", "A2", "A3", "B"}},
        {"B adds a child to A, behind it",
         [](ActorTree& t) { t.B->on_process = [&t] { t.A->make_child<Actor>("A3", &t.journal); }; },
         {"root", "A", "A1", "A2", "B"}, {"root", "A", "A1", "A2", "A3", "B"}},
        {"A1 takes A2 out",
         [](ActorTree& t) { t.A1->on_process = [&t] { t.taken.push_back(t.A->remove_child(t.A2)); }; },
         {"root", "A", "A1", "B"}, {"root", "A", "A1", "B"}},
        {"A1 frees A2",
         [](ActorTree& t) { t.A1->on_process = [&t] { t.A2->queue_free(); }; },
         {"root", "A", "A1", "B"}, {"root", "A", "A1", "B"}},
        {"A frees itself: its children still run this frame",
         [](ActorTree& t) { t.A->on_process = [&t] { t.A->queue_free(); }; },
         {"root", "A", "A1", "A2", "B"}, {"root", "B"}},
        {"A1 takes its own parent out",
         [](ActorTree& t) { t.A1->on_process = [&t] { t.taken.push_back(t.root->remove_child(t.A)); }; },
         {"root", "A", "A1", "B"}, {"root", "B"}},
        {"A1 moves B first",
         [](ActorTree& t) { t.A1->on_process = [&t] { t.root->move_child(t.B, 0); }; },
         {"root", "A", "A1", "A2"}, {"root", "B", "A", "A1", "A2"}},
        {"A1 reparents B under A2",
         [](ActorTree& t) {
             t.A1->on_process = [&t] { t.A2->add_child(t.root->remove_child(t.B)); };
         },
         {"root", "A", "A1", "A2", "B"}, {"root", "A", "A1", "A2", "B"}},
        {"A1 reparents itself under B",
         [](ActorTree& t) {
             t.A1->on_process = [&t] { t.B->add_child(t.A->remove_child(t.A1)); };
         },
         {"root", "A", "A1", "A2", "B"}, {"root", "A", "A2", "B", "A1"}},
        {"A disables itself",
         [](ActorTree& t) { t.A->on_process = [&t] { t.A->set_process_mode(ProcessMode::Disabled); }; },
         {"root", "A", "B"}, {"root", "B"}},
        {"A2 pauses the tree; B runs always",
         [](ActorTree& t) {
             t.B->set_process_mode(ProcessMode::Always);
             t.A2->on_process = [&t] { t.tree.set_paused(true); };
         },
         {"root", "A", "A1", "A2", "B"}, {"B"}},
        {"A1 puts A2 back in first place",
         [](ActorTree& t) {
             t.A1->on_process = [&t] {
                 Node* a2 = t.A->add_child(t.A->remove_child(t.A2));
                 t.A->move_child(a2, 0);
             };
         },
         {"root", "A", "A1", "B"}, {"root", "A", "A2", "A1", "B"}},
    };
    for (const auto& c : cases) {
        ActorTree t;
        t.frame();  // every hook list is settled
        c.arm(t);
        EXPECT_EQ(t.frame(), c.this_frame) << c.what;
        EXPECT_EQ(t.frame(), c.next_frame) << c.what;
    }
}

TEST(HookLists, InputChangesDuringDispatchFollowTheInputOrder) {
    // Input runs last-added first, children before parents; the same rules hold mid-dispatch.
    struct Case {
        const char* what;
        std::function<void(ActorTree&)> arm;
        Names this_event;
        Names next_event;
    } cases[] = {
        {"B adds a child to A, which comes after B",
         [](ActorTree& t) { t.B->on_input = [&t] { t.A->make_child<Actor>("A3", &t.journal); }; },
         {"B", "A3", "A2", "A1", "A", "root"}, {"B", "A3", "A2", "A1", "A", "root"}},
        {"A1 adds a child to B, already past",
         [](ActorTree& t) { t.A1->on_input = [&t] { t.B->make_child<Actor>("B1", &t.journal); }; },
         {"B", "A2", "A1", "A", "root"}, {"B1", "B", "A2", "A1", "A", "root"}},
        {"A2 frees A1",
         [](ActorTree& t) { t.A2->on_input = [&t] { t.A1->queue_free(); }; },
         {"B", "A2", "A", "root"}, {"B", "A2", "A", "root"}},
        {"A2 takes itself out: its parent still hears it",
         [](ActorTree& t) { t.A2->on_input = [&t] { t.taken.push_back(t.A->remove_child(t.A2)); }; },
         {"B", "A2", "A1", "A", "root"}, {"B", "A1", "A", "root"}},
    };
    for (const auto& c : cases) {
        ActorTree t;
        auto event = [&t] {
            t.journal.clear();
            TestEvent e;
            t.tree.push_input(e);
            t.tree.flush_deletions();
            return only(t.journal, "input:");
        };
        event();
        c.arm(t);
        EXPECT_EQ(event(), c.this_event) << c.what;
        EXPECT_EQ(event(), c.next_event) << c.what;
    }
}

TEST(Node3DTest, InterpolationFollowsOnlyWhatMovedEachStep) {
    // A body and its child; each step the body moves (or not), and the drawing halfway through the
    // next frame lies halfway between the body's positions at the last two steps.
    SceneTree tree;
    auto* root = tree.set_root(std::make_unique<Node3D>("root"));
    auto* body = root->make_child<Node3D>("body");
    auto* hand = body->make_child<Node3D>("hand");
    hand->set_position({0, 1, 0});
    auto* still = root->make_child<Node3D>("still");
    still->set_position({5, 0, 0});
    tree.physics_step();
    struct Step {
        float body_x;  // where the body is after the step (set during it)
        float drawn_x;  // halfway from the last step's place
    } steps[] = {{0, 0}, {4, 2}, {4, 4}, {4, 4}, {10, 7}, {2, 6}, {2, 2}};
    for (const auto& s : steps) {
        tree.physics_step();
        if (body->position().x != s.body_x) body->set_position({s.body_x, 0, 0});
        EXPECT_NEAR(body->interpolated_global_transform(0.5).origin.x, s.drawn_x, 1e-5) << s.body_x;
        EXPECT_NEAR(hand->interpolated_global_transform(0.5).origin.x, s.drawn_x, 1e-5) << "child follows";
        EXPECT_NEAR(hand->interpolated_global_transform(0.5).origin.y, 1.0f, 1e-5);
        EXPECT_NEAR(still->interpolated_global_transform(0.5).origin.x, 5.0f, 1e-5);
    }
    // A node moved while out of the tree and put back starts where it is, without gliding.
    auto owned = root->remove_child(still);
    still->set_position({9, 0, 0});
    root->add_child(std::move(owned));
    tree.physics_step();
    EXPECT_NEAR(still->interpolated_global_transform(0.5).origin.x, 9.0f, 1e-5);
}

// ---------------------------------------------------------------- quiet subtrees

namespace {

// root
//   A
//   P (plain)
//     C
//     Q (plain) > Q1 (plain) > Q2 (plain)
//   B
struct QuietTree {
    QuietTree() {
        auto r = std::make_unique<Actor>("root", &journal);
        root = r.get();
        A = root->make_child<Actor>("A", &journal);
        P = root->make_child<Node>("P");
        C = P->make_child<Actor>("C", &journal);
        Q = P->make_child<Node>("Q");
        Q2 = Q->make_child<Node>("Q1")->make_child<Node>("Q2");
        B = root->make_child<Actor>("B", &journal);
        tree.set_root(std::move(r));
        frame();  // the plain nodes drop their hooks
        // A short-lived node enters and leaves: the walks after it find the plain subtrees quiet.
        root->make_child<Node>("spark")->queue_free();
        frame();
        frame();
    }
    Names frame() {
        journal.clear();
        tree.process_frame(0.016);
        tree.flush_deletions();
        return only(journal, "process:");
    }
    std::vector<std::string> journal;
    std::vector<std::unique_ptr<Node>> taken;
    SceneTree tree;
    Actor *root, *A, *C, *B;
    Node *P, *Q, *Q2;
};

}  // namespace

TEST(QuietSubtrees, ChangesInsideAQuietSubtreeStillReachTheLists) {
    struct Case {
        const char* what;
        std::function<void(QuietTree&)> act;  // between frames
        Names next_frame;
        Names after;  // the frame after, once more acted on (empty act: none)
        std::function<void(QuietTree&)> act2 = nullptr;
    } cases[] = {
        {"a hooked node enters deep in a quiet subtree",
         [](QuietTree& t) { t.Q2->make_child<Actor>("Q3", &t.journal); },
         {"root", "A", "C", "Q3", "B"}, {"root", "A", "C", "Q3", "B"}},
        {"a plain node enters, then a hooked one below it",
         [](QuietTree& t) { t.Q2->make_child<Node>("plain")->make_child<Actor>("Q4", &t.journal); },
         {"root", "A", "C", "Q4", "B"}, {"root", "A", "C", "Q4", "B"}},
        {"a quiet subtree gains a hooked node while out of the tree",
         [](QuietTree& t) {
             auto q = t.P->remove_child(t.Q);
             t.Q2->make_child<Actor>("Q3", &t.journal);
             t.B->add_child(std::move(q));
         },
         {"root", "A", "C", "B", "Q3"}, {"root", "A", "C", "B", "Q3"}},
        {"a node of a quiet subtree is disabled, then gains a hooked child, then is enabled",
         [](QuietTree& t) {
             t.Q->set_process_mode(ProcessMode::Disabled);
             t.Q2->make_child<Actor>("Q3", &t.journal);
         },
         {"root", "A", "C", "B"}, {"root", "A", "C", "Q3", "B"},
         [](QuietTree& t) { t.Q->set_process_mode(ProcessMode::Inherit); }},
        {"a node of a quiet subtree runs always while the tree is paused",
         [](QuietTree& t) {
             t.Q->set_process_mode(ProcessMode::Always);
             t.Q2->make_child<Actor>("Q3", &t.journal);
             t.tree.set_paused(true);
         },
         {"Q3"}, {"root", "A", "C", "Q3", "B"},
         [](QuietTree& t) { t.tree.set_paused(false); }},
        {"the last hooked node leaves a subtree, which turns quiet, and one comes back",
         [](QuietTree& t) { t.taken.push_back(t.P->remove_child(t.C)); },
         {"root", "A", "B"}, {"root", "A", "C", "B"},
         [](QuietTree& t) { t.P->add_child(std::move(t.taken.back())); }},
    };
    for (const auto& c : cases) {
        QuietTree t;
        c.act(t);
        EXPECT_EQ(t.frame(), c.next_frame) << c.what;
        t.frame();  // settled again
        if (c.act2) c.act2(t);
        EXPECT_EQ(t.frame(), c.after) << c.what;
    }
}

TEST(QuietSubtrees, APassWhosePlaceTurnedQuietGoesOnFromIt) {
    // C takes itself out, so the pass goes on from C's old place in P; the lists are rebuilt (P has
    // nothing hooked left and is found quiet), nodes enter before and after that place, and the lists
    // are rebuilt again with P quiet. The node added before the place waits; the one after runs.
    QuietTree t;
    t.C->on_process = [&t] {
        t.taken.push_back(t.P->remove_child(t.C));
        EXPECT_EQ(t.tree._hook_nodes(NodeHook::Process), (std::vector<Node*>{t.root, t.A, t.B}));
        t.A->make_child<Actor>("A1", &t.journal);
        t.B->make_child<Actor>("B1", &t.journal);
        EXPECT_EQ(t.tree._hook_nodes(NodeHook::Process).size(), 5u);
    };
    EXPECT_EQ(t.frame(), (Names{"root", "A", "C", "B", "B1"}));
    EXPECT_EQ(t.frame(), (Names{"root", "A", "A1", "B", "B1"}));
    // Input runs backwards. A takes itself out (its place: the first slot of the root), a hooked
    // node enters P, which the event has passed, and A1 moves to the end, which it has passed too:
    // with the lists rebuilt twice, only the root is left to hear the event.
    t.A->on_input = [&t] {
        t.taken.push_back(t.root->remove_child(t.A));
        (void)t.tree._hook_nodes(NodeHook::UnhandledInput);
        t.Q2->make_child<Actor>("Q3", &t.journal);  // inside P, before A's old place: already passed
        t.taken.push_back(t.A->remove_child(t.A->child(0)));
        t.root->add_child(std::move(t.taken.back()));  // A1 moves to the end, already passed
        t.taken.pop_back();
        (void)t.tree._hook_nodes(NodeHook::UnhandledInput);
    };
    auto event = [&t] {
        t.journal.clear();
        TestEvent e;
        t.tree.push_input(e);
        t.tree.flush_deletions();
        return only(t.journal, "input:");
    };
    EXPECT_EQ(event(), (Names{"B1", "B", "A1", "A", "root"}));
    EXPECT_EQ(event(), (Names{"A1", "B1", "B", "Q3", "root"}));
}

TEST(QuietSubtrees, ManyNodesEnterAndLeaveInOnePass) {
    // root > row (plain) > S0..S19, each with a quiet pad below. During the frame each even S takes
    // its next sibling out and adds a hooked child K after its pad, which therefore runs at once.
    std::vector<std::string> journal;
    SceneTree tree;
    auto* root = tree.set_root(std::make_unique<Node>("root"));
    auto* row = root->make_child<Node>("row");
    std::vector<Actor*> s;
    for (int i = 0; i < 20; ++i) {
        s.push_back(row->make_child<Actor>("S" + std::to_string(i), &journal));
        s.back()->make_child<Node>("pad")->make_child<Node3D>("pad3d");
    }
    std::vector<std::unique_ptr<Node>> taken;
    auto frame = [&] {
        journal.clear();
        tree.process_frame(0.016);
        tree.flush_deletions();
        return only(journal, "process:");
    };
    frame();
    frame();
    for (int i = 0; i < 20; i += 2) {
        s[i]->on_process = [&, i] {
            taken.push_back(row->remove_child(s[i + 1]));
            s[i]->make_child<Actor>("K" + std::to_string(i), &journal);
        };
    }
    Names expected;
    for (int i = 0; i < 20; i += 2) {
        expected.push_back("S" + std::to_string(i));
        expected.push_back("K" + std::to_string(i));
    }
    EXPECT_EQ(frame(), expected);
    EXPECT_EQ(frame(), expected);
    EXPECT_EQ(tree._hook_nodes(NodeHook::Process).size(), 20u);
}

TEST(QuietSubtrees, ARebuildVisitsWhatChangedNotTheTree) {
    // 1250 nodes: ten branches of 124 plain leaves, one hooked node at the end of the first branch.
    // Once the leaves are found quiet, a leaf entering costs a walk of a handful of nodes.
    std::vector<std::string> journal;
    SceneTree tree;
    auto* root = tree.set_root(std::make_unique<Node>("root"));
    std::vector<Node*> branches;
    for (int b = 0; b < 10; ++b) {
        branches.push_back(root->make_child<Node3D>("branch"));
        for (int i = 0; i < 124; ++i) branches.back()->make_child<Node3D>("leaf");
    }
    branches[0]->make_child<Probe>("hooked", &journal);
    // The base hooks run (and drop) in the first frame; the walk after the next change (a leaf
    // leaving at the end of the second) finds what is quiet.
    tree.advance_frame(tree.physics_step_seconds());
    branches[3]->child(0)->queue_free();
    for (int i = 0; i < 2; ++i) tree.advance_frame(tree.physics_step_seconds());
    const uint64_t rebuilds = tree._hook_rebuilds(), visits = tree._hook_walk_visits();
    auto* leaf = branches[6]->make_child<Node3D>("new leaf");
    journal.clear();
    tree.advance_frame(tree.physics_step_seconds());
    EXPECT_EQ(journal, (Names{"physics:hooked", "process:hooked"}));
    EXPECT_EQ(tree._hook_rebuilds(), rebuilds + 1);
    // root, the first branch and its hooked node, the changed branch and the new leaf.
    EXPECT_EQ(tree._hook_walk_visits() - visits, 5u);
    // After a leaf leaves, a hooked leaf entering the same branch is still found.
    leaf->queue_free();
    tree.advance_frame(tree.physics_step_seconds());
    branches[6]->make_child<Probe>("late", &journal);
    journal.clear();
    tree.advance_frame(tree.physics_step_seconds());
    EXPECT_EQ(journal, (Names{"physics:hooked", "physics:late", "process:hooked", "process:late"}));
}

// ---------------------------------------------------------------- transforms set to what they are

namespace {

class WatchedNode : public Node3D {
public:
    using Node3D::Node3D;
    int changes = 0;

protected:
    void transform_changed() override { ++changes; }
};

}  // namespace

TEST(Node3DTest, SettingTheSameTransformChangesNothingAnyChangeReachesTheSubtree) {
    struct Case {
        const char* what;
        std::function<void(Node3D&)> set;
        bool changes;
    } cases[] = {
        {"same position", [](Node3D& n) { n.set_position({0, 2, 3}); }, false},
        {"same rotation", [](Node3D& n) { n.set_rotation({0, 0, 0}); }, false},
        {"same scale", [](Node3D& n) { n.set_scale({1, 1, 1}); }, false},
        {"same transform", [](Node3D& n) { n.set_transform(n.transform()); }, false},
        {"same basis", [](Node3D& n) { n.set_basis(glm::mat3(1.0f)); }, false},
        {"no turn", [](Node3D& n) { n.rotate_y(0.0f); }, false},
        {"new position", [](Node3D& n) { n.set_position({0, 2, 4}); }, true},
        {"a zero of the other sign", [](Node3D& n) { n.set_position({-0.0f, 2, 3}); }, true},
        {"new rotation", [](Node3D& n) { n.set_rotation({0, 0.75f, 0}); }, true},
        {"new scale", [](Node3D& n) { n.set_scale({2, 2, 2}); }, true},
        {"a turn", [](Node3D& n) { n.rotate_y(0.1f); }, true},
        {"new transform", [](Node3D& n) { n.set_transform(Transform3D::from_position({5, 0, 0})); }, true},
    };
    for (const auto& c : cases) {
        SceneTree tree;
        auto* root = tree.set_root(std::make_unique<Node3D>("root"));
        auto* body = root->make_child<WatchedNode>("body");
        body->set_position({0, 2, 3});
        auto* hand = body->make_child<WatchedNode>("hand");
        hand->set_position({0, 0, 1});
        tree.physics_step();
        const uint64_t version = hand->transform_version();
        body->changes = hand->changes = 0;
        (void)hand->global_transform();
        c.set(*body);
        EXPECT_EQ(body->changes > 0, c.changes) << c.what;
        EXPECT_EQ(hand->changes > 0, c.changes) << c.what;
        EXPECT_EQ(hand->transform_version() != version, c.changes) << c.what;
        // Whatever happened, the hand sits where its body puts it.
        const Transform3D want = body->transform() * hand->transform();
        const Transform3D got = hand->global_transform();
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got.origin[k], want.origin[k], 1e-6f) << c.what;
        EXPECT_NEAR(got.basis[0][0], want.basis[0][0], 1e-6f) << c.what;
    }
}

// In a tree that keeps no previous transforms, a plain leaf already marked and not read since is
// not marked again; it still sits where its parent puts it, a reader of its version sees a change,
// and a leaf that takes notice of moves, or one with children, hears of every move.
TEST(Node3DTest, AnUnreadLeafIsMarkedOnceAndStillFollowsItsParent) {
    for (const bool recorded : {false, true}) {
        SceneTree tree;
        tree.set_interpolation_wanted(recorded);
        auto* root = tree.set_root(std::make_unique<Node3D>("root"));
        auto* body = root->make_child<Node3D>("body");
        auto* plain = body->make_child<Node3D>("plain");
        plain->set_position({0, 1, 0});
        auto* watched = body->make_child<WatchedNode>("watched");
        auto* branch = body->make_child<Node3D>("branch");
        auto* tip = branch->make_child<WatchedNode>("tip");
        tip->set_position({0, 0, 2});
        tree.physics_step();
        (void)plain->global_transform();
        (void)tip->global_transform();
        const uint64_t seen = plain->transform_version();
        watched->changes = tip->changes = 0;
        for (int i = 1; i <= 3; ++i) {
            body->set_position({float(i), 0, 0});
            body->rotate_y(0.25f);
        }
        EXPECT_NE(plain->transform_version(), seen) << "recorded " << recorded;
        EXPECT_EQ(watched->changes, 6) << "recorded " << recorded;
        EXPECT_EQ(tip->changes, 6) << "recorded " << recorded;
        const Transform3D want = body->global_transform() * plain->transform();
        const Transform3D got = plain->global_transform();
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(got.origin[k], want.origin[k], 1e-6f) << "recorded " << recorded;
            EXPECT_NEAR(got.basis[0][k], want.basis[0][k], 1e-6f) << "recorded " << recorded;
        }
        EXPECT_NEAR(tip->global_transform().origin.x, (body->global_transform() * tip->transform()).origin.x, 1e-6f);
        // Read again, the leaf hears of the next move.
        const uint64_t read = plain->transform_version();
        body->set_position({9, 0, 0});
        EXPECT_NE(plain->transform_version(), read);
        EXPECT_NEAR(plain->global_transform().origin.x, body->global_transform().origin.x, 1e-6f);
        // Drawn between steps, a recorded leaf moves from where the step began.
        if (recorded) {
            tree.physics_step();
            body->set_position({10, 0, 0});
            body->set_position({11, 0, 0});
            tree.physics_step();
            EXPECT_NEAR(plain->previous_global_transform().origin.x, 11.0f, 1e-5f);
        }
    }
}

TEST(Node3DTest, ABodySetToWhereItIsEveryStepIsDrawnWhereItWas) {
    // As move_and_slide does: the body's place is set in every step, moved or not.
    SceneTree tree;
    auto* root = tree.set_root(std::make_unique<Node3D>("root"));
    auto* body = root->make_child<Node3D>("body");
    auto* hand = body->make_child<Node3D>("hand");
    hand->set_position({0, 1, 0});
    tree.physics_step();
    struct Step {
        float body_x;
        float drawn_x;
    } steps[] = {{0, 0}, {4, 2}, {4, 4}, {4, 4}, {10, 7}, {10, 10}, {2, 6}, {2, 2}};
    for (const auto& s : steps) {
        tree.physics_step();
        body->set_position({s.body_x, 0, 0});
        EXPECT_NEAR(body->interpolated_global_transform(0.5).origin.x, s.drawn_x, 1e-5) << s.body_x;
        EXPECT_NEAR(hand->interpolated_global_transform(0.5).origin.x, s.drawn_x, 1e-5) << s.body_x;
    }
}

// ---------------------------------------------------------------- services

namespace {

struct Ledger : TreeService {
    explicit Ledger(std::vector<std::string>* out = nullptr, std::string name = "ledger") : gone(out), tag(std::move(name)) {}
    ~Ledger() override {
        if (gone) gone->push_back(tag);
    }
    std::vector<std::string>* gone;
    std::string tag;
};
struct Mixer : TreeService {
    int level = 3;
};
// A type no tree asks for before the test's second tree does.
struct LateService : TreeService {};

}  // namespace

TEST(SceneTreeServicesTest, OneServicePerTypeAndTreeMadeOnFirstUseOrInstalledOnce) {
    std::vector<std::string> gone;
    {
        SceneTree a, b;
        EXPECT_EQ(a.find_service<Ledger>(), nullptr);
        EXPECT_EQ(a.find_service<Mixer>(), nullptr);
        Mixer& m = a.service<Mixer>();
        m.level = 7;
        EXPECT_EQ(&a.service<Mixer>(), &m) << "made once";
        EXPECT_EQ(a.find_service<Mixer>(), &m);
        EXPECT_EQ(a.find_service<Ledger>(), nullptr) << "another type stays absent";
        EXPECT_EQ(b.find_service<Mixer>(), nullptr) << "each tree has its own";
        EXPECT_EQ(b.service<Mixer>().level, 3);

        Ledger& first = a.set_service(std::make_unique<Ledger>(&gone, "first"));
        {
            LogCapture cap;
            a.set_service(std::make_unique<Ledger>(&gone, "second"));
            EXPECT_EQ(cap.warnings().size(), 1u) << "a second install is reported";
        }
        EXPECT_EQ(gone, std::vector<std::string>{"second"}) << "the refused one is freed at once";
        EXPECT_EQ(a.find_service<Ledger>(), &first);
        EXPECT_EQ(&a.service<Ledger>(), &first);
        a.set_service(std::make_unique<Ledger>(&gone, "x"));  // still refused
        gone.clear();

        // A type first asked for now, after both trees made their tables.
        EXPECT_EQ(a.find_service<LateService>(), nullptr);
        LateService& late = b.service<LateService>();
        EXPECT_EQ(b.find_service<LateService>(), &late);
        EXPECT_EQ(a.find_service<LateService>(), nullptr);
        b.set_service(std::make_unique<Ledger>(&gone, "b"));
    }
    // Trees go in reverse order of declaration; each frees its services newest first.
    EXPECT_EQ(gone, (std::vector<std::string>{"b", "first"}));
}

TEST(TransformTest, EulerAnglesTurnYawThenPitchThenRoll) {
    const float q = glm::radians(90.0f);
    // Quarter turns: where each local axis ends up.
    struct Case {
        glm::vec3 euler, x, y, z;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, q, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},   // yaw: +z toward +x
        {{q, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // pitch: +y toward +z
        {{0, 0, q}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},   // roll: +x toward +y
        {{q, q, 0}, {0, 0, -1}, {1, 0, 0}, {0, -1, 0}},  // pitch in the yawed frame
        {{0, q, q}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},    // roll in the yawed frame
    };
    for (const Case& c : cases) {
        const glm::mat3 b = basis_from_euler(c.euler);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(b[0][k], c.x[k], 1e-6f) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
            EXPECT_NEAR(b[1][k], c.y[k], 1e-6f) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
            EXPECT_NEAR(b[2][k], c.z[k], 1e-6f) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
        }
    }
    // Any angles: the product of the three turns about the fixed axes, a rotation, read back whole.
    for (const glm::vec3 e : {glm::vec3(0.3f, 1.1f, -0.4f), glm::vec3(-1.2f, -2.9f, 2.0f), glm::vec3(0.7f, 3.1f, 0.05f)}) {
        const glm::mat3 b = basis_from_euler(e);
        const glm::mat3 want = glm::mat3_cast(glm::angleAxis(e.y, glm::vec3(0, 1, 0)) *
                                              glm::angleAxis(e.x, glm::vec3(1, 0, 0)) *
                                              glm::angleAxis(e.z, glm::vec3(0, 0, 1)));
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) EXPECT_NEAR(b[c][r], want[c][r], 2e-6f) << c << r;
        EXPECT_NEAR(glm::determinant(b), 1.0f, 1e-5f);
        const glm::vec3 back = euler_from_basis(b);
        EXPECT_NEAR(back.x, e.x, 1e-4f);
        EXPECT_NEAR(back.y, e.y, 1e-4f);
        EXPECT_NEAR(back.z, e.z, 1e-4f);
    }
}

TEST(TransformTest, EulerBasisIsTheChainOfAxisTurnsToTheBit) {
    // A node set to the rotation it has must be found unchanged, whichever way the basis was built.
    for (const glm::vec3 e : {glm::vec3(0, 0.75f, 0), glm::vec3(0, -2.5f, 0), glm::vec3(0.3f, 1.1f, -0.4f),
                              glm::vec3(-1.2f, -2.9f, 2.0f), glm::vec3(-0.0f, 0, 0), glm::vec3(1e-20f, 3.0f, -1e-8f)}) {
        glm::mat4 m(1.0f);
        m = glm::rotate(m, e.y, glm::vec3(0, 1, 0));
        m = glm::rotate(m, e.x, glm::vec3(1, 0, 0));
        m = glm::rotate(m, e.z, glm::vec3(0, 0, 1));
        const glm::mat3 want(m);
        const glm::mat3 got = basis_from_euler(e);
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << e.x << "," << e.y << "," << e.z;
    }
}

// Turns by +0 are left out of the chain; the basis must still be the full chain's to the bit, for
// yaws all round the circle and beyond, the zero and NaN corners, and pitches or rolls of -0.
TEST(TransformTest, EulerBasisWithoutPitchOrRollIsTheFullChainToTheBit) {
    auto chain = [](const glm::vec3& e) {
        glm::mat4 m(1.0f);
        m = glm::rotate(m, e.y, glm::vec3(0, 1, 0));
        m = glm::rotate(m, e.x, glm::vec3(1, 0, 0));
        m = glm::rotate(m, e.z, glm::vec3(0, 0, 1));
        return glm::mat3(m);
    };
    std::vector<float> yaws{0.0f, -0.0f, 1e-30f, -1e-30f, 1e-8f, 3.14159265f, -3.14159265f, 1.5707964f,
                            -1.5707964f, 1e6f, -7e5f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min()};
    for (int i = -4000; i <= 4000; ++i) yaws.push_back(float(i) * 0.00157f);
    int failures = 0;
    for (const float yaw : yaws) {
        for (const glm::vec3 e : {glm::vec3(0, yaw, 0), glm::vec3(-0.0f, yaw, 0), glm::vec3(0, yaw, -0.0f),
                                  glm::vec3(0.25f, yaw, 0), glm::vec3(0, yaw, -0.5f)}) {
            const glm::mat3 want = chain(e);
            const glm::mat3 got = basis_from_euler(e);
            if (std::memcmp(&got, &want, sizeof got) != 0 && ++failures <= 5)
                ADD_FAILURE() << "euler " << e.x << "," << e.y << "," << e.z;
        }
    }
    EXPECT_EQ(failures, 0);
}

// ---------------------------------------------------------------- previous transforms not recorded

namespace {

// body > hand > tip, body > gap (plain) > ring, still; a spark enters under the hand later.
struct MovingScene {
    explicit MovingScene(bool wanted) {
        tree.set_interpolation_wanted(wanted);
        root = tree.set_root(std::make_unique<Node3D>("root"));
        body = root->make_child<Node3D>("body");
        hand = body->make_child<Node3D>("hand");
        hand->set_position({0, 1, 0.5f});
        tip = hand->make_child<Node3D>("tip");
        tip->set_position({0.25f, 0, 0.7f});
        ring = body->make_child<Node>("gap")->make_child<Node3D>("ring");
        still = root->make_child<Node3D>("still");
        still->set_position({5, 0, 0});
    }
    std::vector<Node3D*> nodes() const {
        std::vector<Node3D*> v{root, body, hand, tip, ring, still};
        if (spark) v.push_back(spark);
        return v;
    }
    // What happens in step i (during the step, or between it and the next when `between`).
    void act(int i, bool between) {
        const float f = float(i);
        if (between) {
            if (i % 4 == 1) body->set_position({f, 0.5f, -f});  // moved outside the step
            if (i == 9) root->set_rotation({0, 0.3f, 0});
            return;
        }
        if (i % 3 != 2) body->set_position({0.5f * f, 0, 0.1f * f * f});
        if (i % 2 == 0) hand->rotate_y(0.2f + 0.01f * f);
        body->set_rotation({0.05f * f, 0.3f * f, -0.02f * f});
        ring->set_position({0, 0.1f * f, 0});
        if (i == 4) tip->set_scale({1.5f, 1.5f, 1.5f});
        if (i == 5) {
            body->reset_physics_interpolation();  // a snap, then one more move in the same step
            body->set_position({-3, 0, 2});
        }
        if (i == 6) {
            spark = hand->make_child<Node3D>("spark");
            spark->set_position({0, 0, 1});
        }
        if (i == 7) {  // the tip moves to the root
            auto owned = hand->remove_child(tip);
            root->add_child(std::move(owned));
            tip->set_position({1, 2, 3});
        }
        if (i >= 7) spark->set_position({0, 0, 1.0f + f});
    }
    SceneTree tree;
    Node3D *root, *body, *hand, *tip, *ring, *still, *spark = nullptr;
};

bool same_transform(const Transform3D& a, const Transform3D& b) {
    return std::memcmp(&a.basis, &b.basis, sizeof a.basis) == 0 && std::memcmp(&a.origin, &b.origin, sizeof a.origin) == 0;
}

}  // namespace

TEST(Node3DTest, PreviousTransformsAreTheSameWhetherOrNotTheTreeRecordsThem) {
    MovingScene recorded(true), unrecorded(false), toggled(true);
    EXPECT_FALSE(unrecorded.tree.interpolation_wanted());
    auto compare = [&](const char* when, int i) {
        const auto a = recorded.nodes(), b = unrecorded.nodes(), c = toggled.nodes();
        ASSERT_EQ(a.size(), b.size());
        for (size_t k = 0; k < a.size(); ++k) {
            EXPECT_TRUE(same_transform(a[k]->previous_global_transform(), b[k]->previous_global_transform()))
                << when << " step " << i << " " << a[k]->name();
            EXPECT_TRUE(same_transform(a[k]->previous_global_transform(), c[k]->previous_global_transform()))
                << when << " step " << i << " " << a[k]->name() << " (toggled)";
            EXPECT_TRUE(same_transform(a[k]->interpolated_global_transform(0.25), b[k]->interpolated_global_transform(0.25)))
                << when << " step " << i << " " << a[k]->name();
        }
    };
    compare("entered", -1);
    for (int i = 0; i < 12; ++i) {
        // Off in the middle of step 3, back on between steps 8 and 9.
        for (MovingScene* s : {&recorded, &unrecorded, &toggled}) {
            s->tree.physics_step();
            s->act(i, false);
            if (s == &toggled && i == 3) s->tree.set_interpolation_wanted(false);
        }
        compare("in the step", i);
        for (MovingScene* s : {&recorded, &unrecorded, &toggled}) {
            s->act(i, true);
            if (s == &toggled && i == 8) s->tree.set_interpolation_wanted(true);
        }
        compare("between steps", i);
        EXPECT_EQ(unrecorded.tree._moved_count(), 0u) << "nothing is listed";
        EXPECT_GT(recorded.tree._moved_count(), 0u);
        EXPECT_EQ(toggled.tree._moved_count() == 0, i >= 3 && i < 8) << i;
    }
    // The body really was drawn between two places (the comparison is not between constants).
    recorded.tree.physics_step();
    unrecorded.tree.physics_step();
    recorded.body->set_position({40, 0, 0});
    unrecorded.body->set_position({40, 0, 0});
    EXPECT_NEAR(unrecorded.body->interpolated_global_transform(0.5).origin.x,
                0.5f * (recorded.body->previous_global_transform().origin.x + recorded.body->global_position().x), 1e-4f);
    EXPECT_GT(std::abs(unrecorded.body->previous_global_transform().origin.x - unrecorded.body->global_position().x), 1.0f);
}
