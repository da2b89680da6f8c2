// Input: the action map's per-step sampling (the just-pressed latch), bindings and strengths, key
// names under a layout, and SDL's events through the bridge into the tree's dispatch order: keys,
// mouse and wheel, text, touch and pinch, focus loss, and controllers (SDL virtual joysticks)
// plugged in and out mid-run, with rumble.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/display.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/input/input_events.h"
#include "platform/input/sdl_input.h"

using namespace platform;

namespace {

// The frame lengths in these tests are multiples or fractions of this, so the number of fixed
// steps a frame runs can be read off: STEP * 3 gives three, STEP / 4 gives one every fourth frame.
// The expected lists depend on the tree stepping at the same rate.
constexpr double STEP = 1.0 / 60.0;

// The keycode comes from keycode_for_physical, so the event agrees with itself; a test that wants
// a layout mismatch overwrites keycode afterwards. The pressed flag may be false even when the
// event only serves as a binding.
KeyEvent key_event(int physical, bool pressed, bool repeat = false) {
    KeyEvent e;
    e.physical_key = physical;
    e.keycode = Input::keycode_for_physical(physical);
    e.pressed = pressed;
    e.repeat = repeat;
    return e;
}

// Counts, in every fixed step, what the action map says about one action.
class StepProbe : public Node {
public:
    // Holds a reference to the Input, not a copy, so the Input has to stay alive for as long as
    // the probe is being stepped.
    StepProbe(Input& in, std::string action) : Node("probe"), in_(in), action_(std::move(action)) {}
    void process(double) override {
        // Counted before the query, so recorded frame numbers start at 1. A frame too short to run
        // a fixed step still counts here, which is why frames and steps drift apart.
        ++frames;
        if (in_.is_action_just_pressed(action_)) frame_just.push_back(frames);
    }
    void physics_process(double) override {
        // Step numbers also start at 1 and count from when this probe first runs, so a probe added
        // later has its own numbering.
        ++steps;
        if (in_.is_action_just_pressed(action_)) just.push_back(steps);
        if (in_.is_action_pressed(action_)) pressed.push_back(steps);
        if (in_.is_action_just_released(action_)) released.push_back(steps);
    }
    int steps = 0, frames = 0;
    std::vector<int> just, pressed, released;
    std::vector<int> frame_just;  // as a per-frame reader sees it

private:
    Input& in_;
    std::string action_;
};

// One tree with a "jump" action on the space bar and a probe watching it. The probe is in the tree
// before any frame runs, so its step and frame numbers match the tree's from the start.
class InputTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The root has to exist first, because the probe is attached under it. The tree owns the
        // probe; the raw pointer is only for reading its records.
        tree.set_root(std::make_unique<Node>("root"));
        input = &Input::of(tree);
        input->add_action("jump");
        KeyEvent space;
        space.physical_key = key::SPACE;
        input->action_add_event("jump", space);
        probe = tree.root()->make_child<StepProbe>(*input, "jump");
    }
    SceneTree tree;
    Input* input = nullptr;
    StepProbe* probe = nullptr;
};

// ---------------------------------------------------------------- the per-step latch

TEST_F(InputTreeTest, AShortPressIsSeenInExactlyOneStepWhateverTheStepsPerFrame) {
    // Both halves of the tap arrive before the first frame, so the key is already up when a step
    // first looks. The latch must still show step 1 as pressed and just pressed, and move the
    // release to step 2. In the second row a quarter-step frame runs no step, so the latch has to
    // survive it; in the third, steps 2 and 3 share the frame but must not see the press again.
    struct Case {
        const char* name;
        std::vector<double> frames;  // frame lengths after the press and release
        std::vector<int> just, pressed, released;
    } cases[] = {
        {"one step", {STEP, STEP}, {1}, {1}, {2}},
        {"no step, then one", {STEP * 0.25, STEP * 0.75, STEP}, {1}, {1}, {2}},
        {"three steps in one frame", {STEP * 3}, {1}, {1}, {2}},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh tree, so step numbers restart at 1 and no latch or leftover frame
        // time carries over.
        SceneTree t;
        t.set_root(std::make_unique<Node>("root"));
        Input& in = Input::of(t);
        in.add_action("jump");
        // A released key event works as the binding: the key is what counts, not the state the
        // event carries.
        in.action_add_event("jump", key_event(key::SPACE, false));
        auto* p = t.root()->make_child<StepProbe>(in, "jump");
        in.parse_input_event(key_event(key::SPACE, true));
        in.parse_input_event(key_event(key::SPACE, false));
        for (double f : c.frames)
            t.advance_frame(f);
        EXPECT_EQ(p->just, c.just) << c.name;
        EXPECT_EQ(p->pressed, c.pressed) << c.name;
        EXPECT_EQ(p->released, c.released) << c.name;
    }
}

TEST_F(InputTreeTest, AHeldKeyIsJustPressedOnceAndRepeatsDoNotPressAgain) {
    input->parse_input_event(key_event(key::SPACE, true));
    tree.advance_frame(STEP * 3);
    // The repeat arrives between steps 3 and 4. Step 4 must list the key as pressed, but not as
    // just pressed.
    input->parse_input_event(key_event(key::SPACE, true, true));
    tree.advance_frame(STEP);
    EXPECT_EQ(probe->just, std::vector<int>{1});
    EXPECT_EQ(probe->pressed, (std::vector<int>{1, 2, 3, 4}));
    input->parse_input_event(key_event(key::SPACE, false));
    // Released and pressed again before the next step: a new press, held on.
    input->parse_input_event(key_event(key::SPACE, true));
    // This is step 5. The key was down at the end of step 4 and is down again now, so comparing
    // the two states would show no change; the press is found only because the events themselves
    // are latched.
    tree.advance_frame(STEP);
    EXPECT_EQ(probe->just, (std::vector<int>{1, 5}));
    // A step sampled while nothing happened keeps the state.
    tree.advance_frame(STEP);
    EXPECT_EQ(probe->just, (std::vector<int>{1, 5}));
    EXPECT_TRUE(input->is_action_pressed("jump"));
}

TEST_F(InputTreeTest, PerFrameReadersSeeEachPressOnceAtAnyFrameRate) {
    // 240 frames a second: a fixed step every fourth frame.
    input->parse_input_event(key_event(key::SPACE, true));
    // Eight quarter-step frames make two fixed steps. The per-frame reader must see the press in
    // frame 1, before any step has run, and not again in frames 2 to 8; the step reader still gets
    // it once.
    for (int i = 0; i < 8; ++i)
        tree.advance_frame(STEP / 4);
    EXPECT_EQ(probe->frame_just, std::vector<int>{1});
    EXPECT_EQ(probe->just.size(), 1u);
    input->parse_input_event(key_event(key::SPACE, false));
    // 20 frames a second: three steps a frame.
    input->parse_input_event(key_event(key::SPACE, true));
    input->parse_input_event(key_event(key::SPACE, false));
    // This is frame 9, after the eight short ones. The tap is over before it starts, yet it must
    // show once to the frame reader and in just one of the three steps. Frame 10 then shows
    // nothing, which gives {1, 9}.
    tree.advance_frame(STEP * 3);
    tree.advance_frame(STEP * 3);
    EXPECT_EQ(probe->frame_just, (std::vector<int>{1, 9}));
    EXPECT_EQ(probe->just.size(), 2u);
    // A press during frames nobody reads is old news by the time someone asks.
    auto* late = tree.root()->make_child<StepProbe>(*input, "jump");
    // While disabled, this probe misses frame 11, the one in which the press is new. It wakes in
    // frame 12, where the press must no longer count as new although the key is still held and
    // this reader never saw it.
    late->set_process_mode(ProcessMode::Disabled);
    input->parse_input_event(key_event(key::SPACE, true));
    tree.advance_frame(STEP / 4);
    late->set_process_mode(ProcessMode::Inherit);
    tree.advance_frame(STEP / 4);
    EXPECT_TRUE(late->frame_just.empty());
    EXPECT_EQ(probe->frame_just, (std::vector<int>{1, 9, 11}));
}

TEST_F(InputTreeTest, CodePressesAndTheWheelLatchLikeKeys) {
    input->add_action("zoom");
    // The binding is added before pressed is set, so the same event object can serve first as the
    // binding and then as both halves of the notch.
    MouseButtonEvent wheel;
    wheel.button = MOUSE_WHEEL_UP;
    input->action_add_event("zoom", wheel);
    auto* zoom = tree.root()->make_child<StepProbe>(*input, "zoom");
    // A wheel notch is a press and a release at once.
    wheel.pressed = true;
    input->parse_input_event(wheel);
    wheel.pressed = false;
    input->parse_input_event(wheel);
    // A touch button presses from code and lets go between two steps.
    input->action_press("jump");
    input->action_release("jump");
    // Two steps are needed: the first takes the latched press, the second the release that was
    // held back for it. Both probes joined before any step ran, so both count from 1.
    tree.advance_frame(STEP * 2);
    EXPECT_EQ(zoom->just, std::vector<int>{1});
    EXPECT_EQ(probe->just, std::vector<int>{1});
    EXPECT_EQ(probe->released, std::vector<int>{2});
    // Held from code and by the key at once: released only when both let go.
    input->action_press("jump", 0.4f);
    input->parse_input_event(key_event(key::SPACE, true));
    tree.advance_frame(STEP);
    // With two sources holding the action, the stronger one gives the strength: 1.0 from the key
    // beats 0.4 from code. Once the key lifts, the 0.4 shows again.
    EXPECT_FLOAT_EQ(input->get_action_strength("jump"), 1.0f);
    input->parse_input_event(key_event(key::SPACE, false));
    tree.advance_frame(STEP);
    EXPECT_TRUE(input->is_action_pressed("jump"));
    EXPECT_FLOAT_EQ(input->get_action_strength("jump"), 0.4f);
    input->action_release("jump");
    tree.advance_frame(STEP);
    EXPECT_FALSE(input->is_action_pressed("jump"));
}

// ---------------------------------------------------------------- bindings and strength

TEST(InputActions, AxisBindingsGiveStrengthPastTheDeadZoneAndVectorsStayShort) {
    // This Input stands alone without a tree, so nothing drives its steps; the test calls
    // begin_step itself.
    Input in;
    const int pad = in.connect_controller("Test Pad", "00000000000000000000000000000001");
    for (const char* a : {"left", "right", "up", "down"})
        in.add_action(a, 0.2f);
    // Device -1 binds the axis on any controller, and the sign of value picks which half of the
    // axis counts. That lets "left" and "right" share LeftX without both firing.
    auto bind_axis = [&](const char* action, PadAxis axis, float sign) {
        PadAxisEvent e;
        e.device = -1;
        e.axis = axis;
        e.value = sign;
        EXPECT_TRUE(in.action_add_event(action, e));
    };
    bind_axis("left", PadAxis::LeftX, -1.0f);
    bind_axis("right", PadAxis::LeftX, 1.0f);
    bind_axis("up", PadAxis::LeftY, -1.0f);
    bind_axis("down", PadAxis::LeftY, 1.0f);
    auto move = [&](PadAxis axis, float v) {
        PadAxisEvent e;
        e.device = pad;
        e.axis = axis;
        e.value = v;
        in.parse_input_event(e);
    };
    // Strength is rescaled past the dead zone of 0.2, so it starts at 0 at the edge and reaches 1
    // at full travel. The order of the rows matters: the NAN row follows one that left LeftX at
    // 1.0, so it passes only if NAN recentres the axis, not if the event is merely dropped.
    struct Case {
        float x, y;
        glm::vec2 expect;
    } cases[] = {
        {0.1f, 0.0f, {0.0f, 0.0f}},  // inside the dead zone
        {0.6f, 0.0f, {0.5f, 0.0f}},  // (0.6 - 0.2) / 0.8
        {-1.0f, 0.0f, {-1.0f, 0.0f}},
        {1.0f, 1.0f, {0.7071f, 0.7071f}},  // a full diagonal is limited to length 1
        {NAN, 0.0f, {0.0f, 0.0f}},         // garbage reads as centred
    };
    for (const auto& c : cases) {
        move(PadAxis::LeftX, c.x);
        move(PadAxis::LeftY, c.y);
        // Called after both axes have moved, so the step sees the pair together and not one new
        // value with one old.
        in.begin_step();
        const glm::vec2 v = in.get_vector("left", "right", "up", "down");
        EXPECT_NEAR(v.x, c.expect.x, 1e-3) << c.x << "," << c.y;
        EXPECT_NEAR(v.y, c.expect.y, 1e-3) << c.x << "," << c.y;
    }
    // Events that cannot be bindings are refused.
    EXPECT_FALSE(in.action_add_event("left", MouseMotionEvent()));
    // A default key event names no key, so there is nothing to match against.
    EXPECT_FALSE(in.action_add_event("left", KeyEvent()));
    // Here the event itself could be bound; it is refused because no action called "nothing" was
    // added.
    EXPECT_FALSE(in.action_add_event("nothing", key_event(key::A, true)));
}

TEST(InputActions, EventsMatchActionsByPhysicalKeyAndPadButtonsByDevice) {
    Input in;
    in.add_action("jump");
    KeyEvent space;
    space.physical_key = key::SPACE;
    in.action_add_event("jump", space);
    PadButtonEvent bottom;
    bottom.device = -1;
    bottom.button = PadButton::Bottom;
    in.action_add_event("jump", bottom);

    // Only the physical key and the keycode can differ here, so a match proves that the position
    // decides and the printed letter does not.
    KeyEvent other_layout = key_event(key::SPACE, true);
    other_layout.keycode = 'x';  // whatever the layout prints there
    EXPECT_TRUE(in.event_is_action(other_layout, "jump"));
    EXPECT_FALSE(in.event_is_action(key_event(key::S, true), "jump"));
    // The binding's device -1 matches an event from device 3. No controller is connected to this
    // Input, so the match looks at the event alone.
    PadButtonEvent from_pad3;
    from_pad3.device = 3;
    from_pad3.button = PadButton::Bottom;
    EXPECT_TRUE(in.event_is_action(from_pad3, "jump"));
    from_pad3.button = PadButton::Right;
    EXPECT_FALSE(in.event_is_action(from_pad3, "jump"));
    // An unknown action name gives a plain false, even for an event bound elsewhere.
    EXPECT_FALSE(in.event_is_action(space, "no_such_action"));
}

TEST(InputKeyNames, NamesFollowTheLayoutAtAPosition) {
    EXPECT_EQ(Input::physical_key_name(key::A), "A");
    EXPECT_EQ(Input::physical_key_name(key::SPACE), "Space");
    EXPECT_EQ(Input::physical_key_name(key::LEFT_SHIFT), "Left Shift");
    EXPECT_EQ(Input::physical_key_name(key::F2), "F2");
    // Zero and numbers beyond the key table both give an empty name rather than failing.
    EXPECT_EQ(Input::physical_key_name(0), "");
    EXPECT_EQ(Input::physical_key_name(100000), "");
    // A French keyboard puts Q where a US one has A, and Z where it has W.
    Input::set_layout_override([](int physical) -> int32_t {
        if (physical == key::A) return 'q';
        if (physical == key::W) return 'z';
        // Returning 0 means the override has no answer for this key, so the ordinary name is used;
        // that is why S stays "S" below. The letters are returned in lower case and the name comes
        // out in upper case.
        return 0;
    });
    EXPECT_EQ(Input::physical_key_name(key::A), "Q");
    EXPECT_EQ(Input::physical_key_name(key::W), "Z");
    EXPECT_EQ(Input::physical_key_name(key::S), "S");
    // The override is static and so shared by every Input in the process. Left in place, it would
    // change key names in tests that run later.
    Input::set_layout_override(nullptr);
    EXPECT_EQ(Input::physical_key_name(key::A), "A");
}

TEST(InputDevices, MouseCaptureGoesThroughTheDisplayAndVibrationThroughThePlatformsVibrator) {
    SceneTree tree;
    // The Display and the Input come from the same tree, so what one sets the other can see.
    Display& display = tree.service<Display>();
    Input& in = Input::of(tree);
    in.set_mouse_captured(true);
    EXPECT_TRUE(display.is_mouse_captured());
    EXPECT_TRUE(in.is_mouse_captured());
    // Focus lost: the pointer is let go while the wish stays; it comes back with the focus.
    display._set_focused(false);
    // The wish and the actual capture are two separate states. Only the actual one drops with the
    // focus, which is what allows the capture to return without being asked for again.
    EXPECT_FALSE(in.is_mouse_captured());
    EXPECT_TRUE(display.is_mouse_capture_wanted());
    display._set_focused(true);
    EXPECT_TRUE(in.is_mouse_captured());
    // No wish, no capture when the focus returns.
    in.set_mouse_captured(false);
    display._set_focused(false);
    display._set_focused(true);
    EXPECT_FALSE(in.is_mouse_captured());

    in.vibrate_handheld(50);  // a desktop has no vibrator: nothing happens
    std::vector<int> buzzes;
    in.set_handheld_vibrator([&](int ms) { buzzes.push_back(ms); });
    // Zero and negative lengths never reach the vibrator, and a very long one is cut to 10000 ms,
    // so four calls leave two entries.
    for (int ms : {24, 0, -5, 1000000})
        in.vibrate_handheld(ms);
    EXPECT_EQ(buzzes, (std::vector<int>{24, 10000}));
}

// ---------------------------------------------------------------- SDL events through the dispatch

// Records the dispatch; optionally consumes in unhandled_input.
class Listener : public Node {
public:
    // The log is shared by several listeners through one pointer, so it records the order between
    // nodes, not just within one.
    Listener(std::string name, std::vector<std::string>* log, bool consume = false)
        : Node(std::move(name)), log_(log), consume_(consume) {}
    void input(InputEvent&) override { log_->push_back("input:" + name()); }
    void unhandled_input(InputEvent& e) override {
        log_->push_back("unhandled:" + name());
        if (consume_) e.handled = true;
        // The copy is taken after handled is set and keeps the event beyond the dispatch, so tests
        // can inspect it later through events.
        events.push_back(e.clone());
    }
    std::vector<std::unique_ptr<InputEvent>> events;

private:
    std::vector<std::string>* log_;
    bool consume_;
};

// Scancode and keycode are passed separately so a test can act out a foreign layout. Left Ctrl is
// set on each event, which lets the modifier translation be checked without extra setup.
SDL_Event sdl_key(SDL_Scancode sc, SDL_Keycode sym, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.mod = KMOD_LCTRL;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, not in pixels. The bridge has
// to scale them by the display size.
SDL_Event sdl_finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Node* root = tree.set_root(std::make_unique<Node>("root"));
        first = root->make_child<Listener>("first", &log);
        last = root->make_child<Listener>("last", &log);
        // Logs each event it is offered but takes only mouse buttons, and those only while
        // gui_takes_clicks is set. Keys, motion and touches go on to the unhandled hooks.
        tree.set_gui_input_handler([this](InputEvent& e) {
            log.push_back("gui");
            if (gui_takes_clicks && event_as<MouseButtonEvent>(e)) e.handled = true;
        });
        bridge = std::make_unique<SdlInputBridge>(tree);
        input = &Input::of(tree);
    }
    SceneTree tree;
    std::vector<std::string> log;
    Listener* first = nullptr;
    Listener* last = nullptr;
    bool gui_takes_clicks = false;
    // Declared after the tree, so it is destroyed first and never outlives the tree it was built
    // on.
    std::unique_ptr<SdlInputBridge> bridge;
    Input* input = nullptr;
};

TEST_F(BridgeTest, KeysGoThroughInputHooksThenTheUiThenUnhandledFromTheLastAdded) {
    // Scancode W with keycode z is the W position on a French keyboard. The two must stay apart:
    // the position goes to physical_key and the letter to keycode.
    EXPECT_TRUE(bridge->handle(sdl_key(SDL_SCANCODE_W, SDLK_z, true)));
    EXPECT_EQ(log, (std::vector<std::string>{"input:last", "input:first", "gui", "unhandled:last",
                                             "unhandled:first"}));
    ASSERT_EQ(last->events.size(), 1u);
    auto* k = event_as<KeyEvent>(*last->events[0]);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->physical_key, key::W);
    EXPECT_EQ(k->keycode, 'z');
    EXPECT_TRUE(k->pressed);
    EXPECT_FALSE(k->repeat);
    EXPECT_TRUE(k->mods.ctrl);
    EXPECT_TRUE(input->is_physical_key_pressed(key::W));
    // The same key-down again, now flagged as a repeat. It still travels the whole dispatch, since
    // it turns up as the second recorded event.
    bridge->handle(sdl_key(SDL_SCANCODE_W, SDLK_z, true, true));
    EXPECT_TRUE(event_as<KeyEvent>(*last->events[1])->repeat);
    bridge->handle(sdl_key(SDL_SCANCODE_W, SDLK_z, false));
    EXPECT_FALSE(input->is_physical_key_pressed(key::W));
}

TEST_F(BridgeTest, AClickTheUiTakesStopsThereButStillMovesTheActions) {
    input->add_action("attack");
    MouseButtonEvent left;
    left.button = MOUSE_LEFT;
    input->action_add_event("attack", left);
    gui_takes_clicks = true;
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 50;
    e.button.clicks = 2;
    bridge->handle(e);
    // "gui" being the last entry means no unhandled hook ran after it. The input hooks come before
    // the UI and still saw the click.
    EXPECT_EQ(log.back(), "gui");
    EXPECT_TRUE(last->events.empty());
    // The button state and the action change although the UI took the event, so a consumed click
    // does not leave the Input out of step with the mouse.
    EXPECT_TRUE(input->is_mouse_button_pressed(MOUSE_LEFT));
    tree.advance_frame(STEP);
    EXPECT_TRUE(input->is_action_just_pressed("attack"));

    // SDL's right button is 3; ours is 2.
    gui_takes_clicks = false;
    // The event is reused, so the position and the click count of 2 carry over; that count is what
    // makes double_click true below.
    e.button.button = SDL_BUTTON_RIGHT;
    bridge->handle(e);
    auto* mb = event_as<MouseButtonEvent>(*last->events.back());
    ASSERT_TRUE(mb);
    EXPECT_EQ(mb->button, MOUSE_RIGHT);
    EXPECT_TRUE(mb->double_click);
    EXPECT_EQ(mb->position, glm::vec2(100, 50));
    // The left button was never released, so the mask must hold both buttons, including the one
    // this event reports.
    EXPECT_EQ(mb->button_mask, mouse_button_bit(MOUSE_LEFT) | mouse_button_bit(MOUSE_RIGHT));

    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = 110;
    m.motion.y = 40;
    m.motion.xrel = 10;
    m.motion.yrel = -10;
    bridge->handle(m);
    auto* mm = event_as<MouseMotionEvent>(*last->events.back());
    ASSERT_TRUE(mm);
    EXPECT_EQ(mm->relative, glm::vec2(10, -10));
    EXPECT_EQ(input->mouse_position(), glm::vec2(110, 40));
}

TEST_F(BridgeTest, WheelTurnsArePressReleasePairsWithTheirAmount) {
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    // A turn of two notches makes one press and release pair with factor 2, not two pairs, hence
    // exactly two events below.
    w.wheel.y = -2;
    w.wheel.preciseY = -2.0f;
    bridge->handle(w);
    ASSERT_EQ(last->events.size(), 2u);
    auto* a = event_as<MouseButtonEvent>(*last->events[0]);
    auto* b = event_as<MouseButtonEvent>(*last->events[1]);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->button, MOUSE_WHEEL_DOWN);
    EXPECT_TRUE(a->pressed);
    EXPECT_FALSE(b->pressed);
    EXPECT_FLOAT_EQ(a->factor, 2.0f);
    // A flipped wheel reports its direction reversed, so the same -2 now means up. Index 2 is the
    // press half of the second turn, after the first turn's pair.
    w.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    bridge->handle(w);
    EXPECT_EQ(event_as<MouseButtonEvent>(*last->events[2])->button, MOUSE_WHEEL_UP);
}

TEST_F(BridgeTest, TextArrivesOnlyWhileTextInputIsOn) {
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    // SDL's text field is a fixed array inside the event; snprintf bounds the copy and adds the
    // terminator. The accented letter takes more than one byte, so the text must come through
    // whole.
    std::snprintf(t.text.text, sizeof t.text.text, "%s", "é");
    bridge->handle(t);
    EXPECT_TRUE(last->events.empty());
    input->set_text_input(true);
    bridge->handle(t);
    ASSERT_EQ(last->events.size(), 1u);
    EXPECT_EQ(event_as<TextEvent>(*last->events[0])->text, "é");
    input->set_text_input(false);
}

TEST_F(BridgeTest, FingersAreNumberedFromZeroReusedAndPinchFromTheFirstTwo) {
    tree.service<Display>();  // 1280 x 720 by default
    // SDL's finger ids are arbitrary, here 77 and 78, while touch events carry small indexes from
    // 0. At 1280 x 720, the first lands at 0.25 * 1280 = 320 and 0.5 * 720 = 360.
    bridge->handle(sdl_finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f));
    bridge->handle(sdl_finger(SDL_FINGERDOWN, 78, 0.75f, 0.5f));
    auto* t0 = event_as<TouchEvent>(*last->events[0]);
    auto* t1 = event_as<TouchEvent>(*last->events[1]);
    ASSERT_TRUE(t0 && t1);
    EXPECT_EQ(t0->index, 0);
    EXPECT_EQ(t1->index, 1);
    EXPECT_TRUE(t0->pressed);
    EXPECT_EQ(t0->position, glm::vec2(320, 360));

    // Finger 1 moves away from finger 0: a drag of finger 1, then a pinch opening by the ratio.
    bridge->handle(sdl_finger(SDL_FINGERMOTION, 78, 1.0f, 0.5f));
    auto* drag = event_as<DragEvent>(*last->events[2]);
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->index, 1);
    EXPECT_EQ(drag->relative, glm::vec2(320, 0));
    auto* pinch = event_as<PinchEvent>(*last->events[3]);
    ASSERT_TRUE(pinch);
    EXPECT_NEAR(pinch->factor, 960.0f / 640.0f, 1e-4);
    EXPECT_EQ(pinch->position, glm::vec2(800, 360));

    // Finger 0 lifts; the next finger down takes index 0 again while finger 1 keeps 1.
    bridge->handle(sdl_finger(SDL_FINGERUP, 77, 0.25f, 0.5f));
    bridge->handle(sdl_finger(SDL_FINGERDOWN, 90, 0.1f, 0.1f));
    EXPECT_FALSE(event_as<TouchEvent>(*last->events[4])->pressed);
    EXPECT_EQ(event_as<TouchEvent>(*last->events[5])->index, 0);
    // An unknown finger's motion or lift is ignored.
    const size_t n = last->events.size();
    bridge->handle(sdl_finger(SDL_FINGERMOTION, 5, 0.5f, 0.5f));
    bridge->handle(sdl_finger(SDL_FINGERUP, 5, 0.5f, 0.5f));
    EXPECT_EQ(last->events.size(), n);

    // Losing the focus cancels the touches and lets go of held keys.
    bridge->handle(sdl_key(SDL_SCANCODE_A, SDLK_a, true));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // The bridge acts on the lost focus but still returns false, so the caller goes on to treat
    // the window event as its own.
    EXPECT_FALSE(bridge->handle(focus)) << "window events stay the app's";
    EXPECT_FALSE(input->is_physical_key_pressed(key::A));
    int canceled = 0;
    for (const auto& e : last->events)
        if (auto* t = event_as<TouchEvent>(*e); t && t->canceled) ++canceled;
    // Two fingers are down at this point: 78 with index 1 and 90 with index 0. Finger 77 lifted
    // normally earlier, so its touch is not among the canceled ones.
    EXPECT_EQ(canceled, 2);
}

// ---------------------------------------------------------------- controllers (SDL virtual joysticks)

struct Rumbles {
    int calls = 0;
    Uint16 low = 0, high = 0;
};

// SDL calls this through a C function pointer, so it needs SDLCALL, and it finds its record
// through the userdata pointer set in attach(). Returning 0 reports success.
int SDLCALL on_rumble(void* user, Uint16 low, Uint16 high) {
    auto* r = static_cast<Rumbles*>(user);
    ++r->calls;
    r->low = low;
    r->high = high;
    return 0;
}

// Runs the bridge on SDL's real event queue, with virtual joysticks in place of hardware. Each
// helper changes a device and then pumps, so the bridge has handled the result by the time the
// helper returns.
class ControllerTest : public BridgeTest {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, so where SDL cannot start its controller support no
        // bridge or connection is made.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) GTEST_SKIP() << SDL_GetError();
        BridgeTest::SetUp();
        input->controller_connection_changed.connect(
            [this](int id, bool on) { connections.push_back((on ? "+" : "-") + std::to_string(id)); });
    }
    void TearDown() override {
        // The bridge goes first, so it handles none of the removals below. The loop counts down
        // because detaching a device shifts the indexes above it, and it touches virtual devices
        // only, leaving real controllers alone.
        bridge.reset();
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    }
    int attach(const char* name, Rumbles* rumble = nullptr) {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = name;
        d.userdata = rumble;
        d.Rumble = rumble ? on_rumble : nullptr;
        const int index = SDL_JoystickAttachVirtualEx(&d);
        EXPECT_GE(index, 0) << SDL_GetError();
        pump();
        // The device index can shift when another joystick goes away; the instance id stays with
        // this device, so tests keep that.
        return SDL_JoystickGetDeviceInstanceID(index);
    }
    void detach(int instance) {
        // Detaching takes a device index, so the instance id has to be looked up again each time.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == instance) SDL_JoystickDetachVirtual(i);
        pump();
    }
    void pump() {
        SDL_Event e;
        // Polling also makes SDL update its joysticks, which is when a changed virtual button or
        // axis turns into an event. Without a pump, the setters below would have no visible
        // effect.
        while (SDL_PollEvent(&e))
            bridge->handle(e);
    }
    // SDL finds only joysticks that are open, so this works once the bridge has opened the device
    // while handling its arrival.
    SDL_Joystick* joy(int instance) { return SDL_JoystickFromInstanceID(instance); }
    void set_button(int instance, SDL_GameControllerButton b, bool down) {
        // The controller button value doubles as the raw button index; attach() declares as many
        // buttons and axes as the enums have.
        SDL_JoystickSetVirtualButton(joy(instance), b, down ? 1 : 0);
        pump();
    }
    void set_axis(int instance, SDL_GameControllerAxis a, Sint16 v) {
        SDL_JoystickSetVirtualAxis(joy(instance), a, v);
        pump();
    }
    std::vector<std::string> connections;
};

TEST_F(ControllerTest, APluggedPadIsListedWithNameGuidAndMappingAndReadsByPosition) {
    input->add_action("jump");
    PadButtonEvent bottom;
    bottom.device = -1;
    bottom.button = PadButton::Bottom;
    input->action_add_event("jump", bottom);
    Rumbles rumble;
    const int inst = attach("Virtual Pad", &rumble);
    ASSERT_EQ(connections, std::vector<std::string>{"+0"});
    const int id = bridge->controller_id(inst);
    ASSERT_EQ(id, 0);
    EXPECT_EQ(input->connected_controllers(), std::vector<int>{0});
    EXPECT_EQ(input->controller_name(id), "Virtual Pad");
    EXPECT_EQ(input->controller_guid(id).size(), 32u);
    EXPECT_FALSE(input->controller_mapping(id).empty());

    set_button(inst, SDL_CONTROLLER_BUTTON_A, true);
    // The button state is up to date as soon as the event is handled, while the action's
    // just-pressed answer is asked for only after a step has sampled it.
    EXPECT_TRUE(input->is_pad_button_pressed(id, PadButton::Bottom));
    tree.advance_frame(STEP);
    EXPECT_TRUE(input->is_action_just_pressed("jump"));
    auto* b = last->events.empty() ? nullptr : event_as<PadButtonEvent>(*last->events.back());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->device, id);
    EXPECT_EQ(b->button, PadButton::Bottom);

    set_axis(inst, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    // The negative end of the range is one larger than the positive, so dividing by 32767 alone
    // would give slightly less than -1. The result must be exactly -1.
    EXPECT_FLOAT_EQ(input->pad_axis(id, PadAxis::LeftY), -1.0f);
    // A trigger counts as its button just past half travel, and sends that button's event.
    // (SDL maps a virtual trigger's full axis range onto 0 to 1.)
    set_axis(inst, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -100);
    EXPECT_NEAR(input->pad_axis(id, PadAxis::TriggerRight), 0.4985f, 0.001f);
    EXPECT_FALSE(input->is_pad_button_pressed(id, PadButton::RightTrigger));
    set_axis(inst, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 100);
    EXPECT_TRUE(input->is_pad_button_pressed(id, PadButton::RightTrigger));
    auto* t = event_as<PadButtonEvent>(*last->events.back());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->button, PadButton::RightTrigger);
    EXPECT_TRUE(t->pressed);

    // The weaker motor's strength comes first, then the stronger one's. SDL takes 16-bit values:
    // 0.25 * 65535 = 16383.75 rounds to 0x4000, and 1.0 becomes 0xFFFF.
    EXPECT_TRUE(input->start_rumble(id, 0.25f, 1.0f, 0.2));
    EXPECT_EQ(rumble.calls, 1);
    EXPECT_EQ(rumble.low, 0xFFFF) << "the strong motor is SDL's low-frequency one";
    EXPECT_EQ(rumble.high, 0x4000);
    // No controller has id 7, so the request is refused instead of reaching some other pad.
    EXPECT_FALSE(input->start_rumble(7, 1.0f, 1.0f, 0.2));
}

TEST_F(ControllerTest, HotPluggingMidRunKeepsIdsAndLetsGoOfWhatAPadHeld) {
    input->add_action("jump");
    PadButtonEvent bottom;
    bottom.device = -1;
    bottom.button = PadButton::Bottom;
    input->action_add_event("jump", bottom);
    const int a = attach("Pad A");
    tree.advance_frame(STEP);
    const int b = attach("Pad B");
    EXPECT_EQ(connections, (std::vector<std::string>{"+0", "+1"}));
    set_button(a, SDL_CONTROLLER_BUTTON_A, true);
    tree.advance_frame(STEP);
    EXPECT_TRUE(input->is_action_pressed("jump"));

    // No button-up is ever sent for this pad, so the release must come from the disconnection
    // itself; otherwise "jump" would stay held for good.
    detach(a);  // mid-press
    EXPECT_EQ(connections.back(), "-0");
    EXPECT_EQ(input->connected_controllers(), std::vector<int>{1});
    tree.advance_frame(STEP);
    EXPECT_FALSE(input->is_action_pressed("jump"));
    EXPECT_TRUE(input->is_action_just_released("jump"));
    // Pad B keeps id 1 although it is now the only one. Ids do not close up when another pad
    // leaves, so a player's pad stays the same.
    EXPECT_EQ(bridge->controller_id(b), 1);

    const int c = attach("Pad C");
    EXPECT_EQ(connections.back(), "+0") << "the lowest free id is reused";
    EXPECT_EQ(input->controller_name(bridge->controller_id(c)), "Pad C");
    EXPECT_EQ(input->connected_controllers(), (std::vector<int>{0, 1}));
    // Opening what is already open changes nothing.
    bridge->open_connected_controllers();
    // Four entries in all: +0, +1, -0 and the +0 of Pad C. A fifth would mean that the repeated
    // open announced a pad again.
    EXPECT_EQ(connections.size(), 4u);
}

}  // namespace
