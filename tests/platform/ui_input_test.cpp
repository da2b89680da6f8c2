// Input dispatch: hit testing, mouse filters, layers, buttons, focus navigation, sliders, text fields.
#include <gtest/gtest.h>

#include <numbers>

#include "platform/input/input.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/button.h"
#include "platform/ui/containers.h"
#include "platform/ui/control_tween.h"
#include "platform/ui/line_edit.h"
#include "platform/ui/slider.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

// Counts the events that reach a node's input hooks.
class Listener : public Node {
public:
    explicit Listener(bool eat_before_gui = false) : Node("listener"), eat_(eat_before_gui) {}
    void input(InputEvent& e) override {
        ++before_gui;
        if (eat_) e.handled = true;
    }
    void unhandled_input(InputEvent&) override { ++unhandled; }
    int before_gui = 0;
    int unhandled = 0;

private:
    bool eat_;
};

class Recorder : public Control {
public:
    using Control::Control;
    void gui_input(InputEvent& e) override {
        if (auto* mb = event_as<MouseButtonEvent>(e)) {
            ++clicks;
            if (!mb->pressed && mb->canceled) ++releases_canceled;
        }
        if (auto* t = event_as<TouchEvent>(e)) {
            if (t->pressed) ++touches_down;
            if (!t->pressed && t->canceled) ++touches_canceled;
        }
        if (handle) e.handled = true;
    }
    int clicks = 0;
    int releases_canceled = 0;
    int touches_down = 0;
    int touches_canceled = 0;
    bool handle = false;
};

using UiInput = UiTest;

TEST_F(UiInput, HitTestFollowsMouseFiltersAndLayers) {
    // A full-screen backdrop, a panel on it, a label on the panel; a higher layer with a small box.
    auto* backdrop = add<Recorder>(root, "backdrop");
    backdrop->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    auto* panel = add<Recorder>(backdrop, "panel");
    panel->set_rect({100, 100, 400, 300});
    auto* label = add<Recorder>(panel, "label");
    label->set_rect({10, 10, 200, 40});
    auto* layer = add<CanvasLayer>(root, "overlay", 5);
    auto* top = add<Recorder>(layer, "top");
    top->set_rect({150, 150, 50, 50});
    // A lower layer's control added later must still lose against the higher layer.
    auto* below = add<CanvasLayer>(root, "below", -1);
    auto* low = add<Recorder>(below, "low");
    low->set_rect({0, 0, 1280, 720});

    struct Case {
        const char* what;
        MouseFilter label_filter, panel_filter;
        glm::vec2 at;
        Control* want;
    };
    const Case cases[] = {
        {"label stops", MouseFilter::Stop, MouseFilter::Stop, {120, 120}, label},
        {"label passes (still hit)", MouseFilter::Pass, MouseFilter::Stop, {120, 120}, label},
        {"label ignored, panel under it", MouseFilter::Ignore, MouseFilter::Stop, {120, 120}, panel},
        {"both ignored, backdrop", MouseFilter::Ignore, MouseFilter::Ignore, {120, 120}, backdrop},
        {"higher layer first", MouseFilter::Stop, MouseFilter::Stop, {160, 160}, top},
        {"outside the panel", MouseFilter::Stop, MouseFilter::Stop, {900, 600}, backdrop},
    };
    for (const Case& c : cases) {
        label->set_mouse_filter(c.label_filter);
        panel->set_mouse_filter(c.panel_filter);
        EXPECT_EQ(gui.control_at(c.at), c.want) << c.what;
    }
    layer->hide();
    EXPECT_EQ(gui.control_at({160, 160}), panel) << "a hidden layer is not hit";
    backdrop->hide();
    EXPECT_EQ(gui.control_at({160, 160}), low) << "a hidden control is not hit, nor its children";
}

// A button turned a quarter about its centre is hit, and pressed, where it now lies, not where its
// unturned rectangle was.
TEST_F(UiInput, ATurnedButtonIsHitWhereItIsDrawn) {
    auto* b = add<Button>(root, "b", "TURN");
    b->set_rect({400, 300, 200, 40});  // centre (500, 320)
    b->set_pivot_offset({100, 20});
    b->set_rotation(std::numbers::pi_v<float> / 2);
    int presses = 0;
    b->pressed.connect([&] { ++presses; });
    EXPECT_EQ(gui.control_at({500, 400}), b) << "90 px below the centre: inside the turned button";
    EXPECT_EQ(gui.control_at({580, 320}), nullptr) << "80 px right of the centre: no longer inside";
    click({505, 240});
    EXPECT_EQ(presses, 1);
    click({420, 320});
    EXPECT_EQ(presses, 1);
}

TEST_F(UiInput, PassHandsTheEventToParentsAndStopEndsIt) {
    auto* listener = add<Listener>(root);
    auto* panel = add<Recorder>(root, "panel");
    panel->set_rect({0, 0, 400, 400});
    auto* child = add<Recorder>(panel, "child");
    child->set_rect({0, 0, 100, 100});

    child->set_mouse_filter(MouseFilter::Pass);
    panel->set_mouse_filter(MouseFilter::Pass);
    EXPECT_FALSE(mouse_button({50, 50}, true));
    EXPECT_EQ(child->clicks, 1);
    EXPECT_EQ(panel->clicks, 1);
    EXPECT_EQ(listener->unhandled, 1) << "passed by everyone: the game sees it";

    panel->set_mouse_filter(MouseFilter::Stop);
    EXPECT_TRUE(mouse_button({50, 50}, false));
    EXPECT_EQ(panel->clicks, 2);
    EXPECT_EQ(listener->unhandled, 1);

    child->set_mouse_filter(MouseFilter::Stop);
    EXPECT_TRUE(mouse_button({50, 50}, true));
    EXPECT_EQ(child->clicks, 3);
    EXPECT_EQ(panel->clicks, 2) << "the child stopped it";

    child->set_mouse_filter(MouseFilter::Pass);
    child->handle = true;
    EXPECT_TRUE(mouse_button({50, 50}, false));
    EXPECT_EQ(panel->clicks, 2) << "a handled event goes no further";
    EXPECT_EQ(listener->unhandled, 1);
}

TEST_F(UiInput, PreGuiHookThatHandlesKeepsTheEventFromControls) {
    add<Listener>(root, true);
    auto* button = add<Button>(root, "b", "OK");
    button->set_rect({0, 0, 100, 40});
    int presses = 0;
    button->pressed.connect([&] { ++presses; });
    click({10, 10});
    EXPECT_EQ(presses, 0);
}

TEST_F(UiInput, ButtonPressesOnReleaseInsideOnly) {
    auto* b = add<Button>(root, "b", "PLAY");
    b->set_rect({100, 100, 200, 50});
    int presses = 0, downs = 0, ups = 0;
    b->pressed.connect([&] { ++presses; });
    b->button_down.connect([&] { ++downs; });
    b->button_up.connect([&] { ++ups; });

    click({150, 120});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_TRUE(b->has_focus()) << "a click focuses a button";

    mouse_button({150, 120}, true);
    EXPECT_TRUE(b->is_pressing());
    mouse_move({600, 600}, mouse_button_bit(MOUSE_LEFT));
    EXPECT_EQ(b->draw_mode(), BaseButton::DrawMode::Normal) << "held but off the button";
    mouse_button({600, 600}, false);
    EXPECT_EQ(presses, 1) << "released outside: no press";
    EXPECT_EQ(ups, 2);

    b->set_disabled(true);
    click({150, 120});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(b->draw_mode(), BaseButton::DrawMode::Disabled);
}

TEST_F(UiInput, AReleaseThatNeverCameEndsTheDragAtTheNextMotion) {
    auto* s = add<HSlider>(root);
    s->set_rect({0, 0, 216, 20});
    std::vector<bool> ended;
    s->drag_ended.connect([&](bool changed) { ended.push_back(changed); });
    mouse_button({108, 10}, true);
    ASSERT_TRUE(s->is_dragging());
    mouse_move({150, 10}, 0);  // the button is no longer held
    EXPECT_FALSE(s->is_dragging());
    EXPECT_EQ(ended.size(), 1u);
    const double v = s->value();
    mouse_move({200, 10}, 0);
    EXPECT_DOUBLE_EQ(s->value(), v) << "plain motion no longer drags";
}

// A screen closed by a key while the mouse holds one of its controls (Esc during a slider drag):
// the hold ends there, so after the screen opens again a bare release presses nothing and a bare
// pointer motion drags nothing.
TEST_F(UiInput, HidingAScreenMidPressEndsTheHold) {
    enum class HideBy { Control, Layer };
    for (HideBy how : {HideBy::Control, HideBy::Layer}) {
        SCOPED_TRACE(how == HideBy::Control ? "screen control hidden" : "canvas layer hidden");
        auto* layer = add<CanvasLayer>(root, "menu", 20);
        auto* screen = add<Control>(layer, "screen");
        screen->set_rect({0, 0, 640, 480});
        auto* b = add<Button>(screen, "b", "BACK");
        b->set_rect({100, 100, 200, 50});
        auto* s = add<HSlider>(screen, "volume");
        s->set_range(0, 10);
        s->set_step(1);
        s->set_rect({100, 200, 216, 20});
        int presses = 0;
        std::vector<bool> ended;
        b->pressed.connect([&] { ++presses; });
        s->drag_ended.connect([&](bool changed) { ended.push_back(changed); });
        auto hide = [&] { how == HideBy::Control ? screen->hide() : layer->hide(); };
        auto show = [&] { how == HideBy::Control ? screen->show() : layer->show(); };
        const glm::vec2 on_b = b->global_rect().center();
        const glm::vec2 on_s(208, 210);

        mouse_move(on_b);
        mouse_button(on_b, true);
        ASSERT_TRUE(b->is_pressing());
        hide();
        EXPECT_FALSE(b->is_pressing());
        show();
        mouse_button(on_b, false);  // the release of the old hold
        EXPECT_EQ(presses, 0) << "a hold ended by hiding never presses";
        EXPECT_EQ(b->draw_mode(), BaseButton::DrawMode::Hover);

        mouse_button(on_s, true);
        ASSERT_TRUE(s->is_dragging());
        mouse_move({248, 210}, mouse_button_bit(MOUSE_LEFT));
        EXPECT_DOUBLE_EQ(s->value(), 7.0);
        hide();
        EXPECT_FALSE(s->is_dragging());
        EXPECT_EQ(ended, (std::vector<bool>{true})) << "the drag ends, and says the value changed";
        show();
        mouse_move({120, 210}, 0);  // hovering, no button held
        EXPECT_DOUBLE_EQ(s->value(), 7.0) << "plain motion drags nothing";
        click(on_b);
        EXPECT_EQ(presses, 1) << "a whole click still presses";

        // A drawing surface held by the mouse, then by a finger: each hears its hold taken away
        // (marked canceled, so a stroke is dropped rather than finished), once.
        auto* pad = add<Recorder>(screen, "pad");
        pad->set_rect({400, 300, 120, 120});
        mouse_button({460, 360}, true);
        hide();
        EXPECT_EQ(pad->releases_canceled, 1);
        show();
        mouse_button({460, 360}, false);
        EXPECT_EQ(pad->releases_canceled, 1) << "the real release comes as it is";
        TouchEvent down;
        down.index = 0;
        down.position = {460, 360};
        down.pressed = true;
        push(down);
        ASSERT_EQ(pad->touches_down, 1);
        hide();
        EXPECT_EQ(pad->touches_canceled, 1) << "the held finger is let go";
        show();
        TouchEvent lift = down;
        lift.pressed = false;
        push(lift);
        EXPECT_EQ(pad->touches_canceled, 1);
        layer->queue_free();
        tree.flush_deletions();
    }
}

TEST_F(UiInput, ToggleButtonsAndQuietChanges) {
    auto* t = add<CheckButton>(root, "t", "Invert");
    t->set_rect({0, 0, 200, 40});
    std::vector<bool> seen;
    int presses = 0;
    t->toggled.connect([&](bool on) { seen.push_back(on); });
    t->pressed.connect([&] { ++presses; });
    click({10, 10});
    click({10, 10});
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_EQ(presses, 2);
    t->set_pressed_no_signal(true);
    EXPECT_TRUE(t->is_pressed());
    t->set_pressed(true);  // no change, no signal
    EXPECT_EQ(seen.size(), 2u);
    t->set_pressed(false);
    EXPECT_EQ(seen.back(), false);
    EXPECT_EQ(presses, 2) << "set_pressed is no press";
}

TEST_F(UiInput, HoverEntersAndExits) {
    auto* a = add<Button>(root, "a", "A");
    a->set_rect({0, 0, 100, 100});
    auto* b = add<Button>(root, "b", "B");
    b->set_rect({100, 0, 100, 100});
    std::vector<std::string> log;
    a->mouse_entered.connect([&] { log.push_back("+a"); });
    a->mouse_exited.connect([&] { log.push_back("-a"); });
    b->mouse_entered.connect([&] { log.push_back("+b"); });
    b->mouse_exited.connect([&] { log.push_back("-b"); });
    mouse_move({50, 50});
    mouse_move({60, 50});
    mouse_move({150, 50});
    mouse_move({500, 500});
    EXPECT_EQ(log, (std::vector<std::string>{"+a", "-a", "+b", "-b"}));
    mouse_move({50, 50});
    EXPECT_TRUE(a->is_hovered());
    EXPECT_EQ(b->local_mouse_position(), glm::vec2(-50, 50));
    EXPECT_EQ(a->draw_mode(), BaseButton::DrawMode::Hover);
    a->hide();
    EXPECT_EQ(gui.hovered(), nullptr) << "hiding drops the hover";
}

class UiFocusGrid : public UiTest {
protected:
    // A 3 x 3 grid of buttons, 100 x 40 with 20 px gaps.
    void SetUp() override {
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                auto* b = add<Button>(root, "b" + std::to_string(row) + std::to_string(col), "X");
                b->set_rect({200.0f + col * 120.0f, 100.0f + row * 60.0f, 100, 40});
                grid[row][col] = b;
            }
    }
    Button* grid[3][3] = {};
};

TEST_F(UiFocusGrid, ControllerDirectionsWalkTheGrid) {
    EXPECT_EQ(Gui::first_focusable(root), grid[0][0]);
    EXPECT_FALSE(pad(PadButton::DpadRight)) << "no focus owner yet: left to the game";
    grid[0][0]->grab_focus();
    struct Step {
        const char* what;
        std::function<bool()> input;
        Button* want;
    };
    const Step steps[] = {
        {"d-pad right", [&] { return pad(PadButton::DpadRight); }, grid[0][1]},
        {"d-pad down", [&] { return pad(PadButton::DpadDown); }, grid[1][1]},
        {"stick right", [&] { return stick(PadAxis::LeftX, 0.9f); }, grid[1][2]},
        {"stick held: no repeat", [&] { return stick(PadAxis::LeftX, 0.95f); }, grid[1][2]},
        {"stick back to rest", [&] { return stick(PadAxis::LeftX, 0.1f); }, grid[1][2]},
        {"stick down", [&] { return stick(PadAxis::LeftY, 0.8f); }, grid[2][2]},
        {"arrow key left", [&] { return key(key::LEFT); }, grid[2][1]},
        {"arrow key up", [&] { return key(key::UP); }, grid[1][1]},
        {"tab", [&] { return key(key::TAB); }, grid[1][2]},
        {"shift tab", [&] { return key(key::TAB, true, true); }, grid[1][1]},
    };
    for (const Step& s : steps) {
        s.input();
        EXPECT_EQ(gui.focus_owner(), s.want)
            << s.what << " -> " << (gui.focus_owner() ? gui.focus_owner()->name() : "none");
    }
    grid[1][0]->set_disabled(true);
    pad(PadButton::DpadLeft);
    EXPECT_EQ(gui.focus_owner(), grid[0][0])
        << "the disabled one is skipped for the nearest other to the left";
    grid[0][0]->hide();
    EXPECT_EQ(Gui::first_focusable(root), grid[0][1]) << "hidden and disabled controls are skipped";
}

TEST_F(UiFocusGrid, ClickFocusIsForThePointerOnlyAndNoneNeverTakesIt) {
    grid[0][1]->set_focus_mode(FocusMode::Click);
    grid[0][2]->set_focus_mode(FocusMode::None);
    grid[0][0]->grab_focus();
    pad(PadButton::DpadRight);
    EXPECT_EQ(gui.focus_owner(), grid[1][1]) << "navigation passes over click-only and unfocusable controls";
    click(grid[0][1]->global_rect().center());
    EXPECT_EQ(gui.focus_owner(), grid[0][1]);
    click(grid[0][2]->global_rect().center());
    EXPECT_EQ(gui.focus_owner(), grid[0][1])
        << "a click on an unfocusable button keeps the focus where it was";
    grid[0][1]->set_focus_mode(FocusMode::None);
    EXPECT_EQ(gui.focus_owner(), nullptr) << "turning focus off lets it go";
}

TEST_F(UiFocusGrid, AcceptPressesTheFocusedButtonAndNeighboursOverride) {
    int presses = 0;
    grid[1][1]->pressed.connect([&] { ++presses; });
    grid[1][1]->grab_focus();
    EXPECT_TRUE(pad(PadButton::Bottom));
    EXPECT_TRUE(key(key::ENTER));
    EXPECT_EQ(presses, 2);
    EXPECT_FALSE(pad(PadButton::Right)) << "cancel is left to the menus";

    grid[1][1]->set_focus_neighbor(FocusDirection::Up, grid[2][0]);
    key(key::UP);
    EXPECT_EQ(gui.focus_owner(), grid[2][0]);
}

TEST_F(UiFocusGrid, FocusStaysWithinTheFocusedLayerAndHidingDropsIt) {
    auto* layer = add<CanvasLayer>(root, "dialog", 10);
    auto* ok = add<Button>(layer, "ok", "OK");
    ok->set_rect({700, 100, 100, 40});
    grid[0][2]->grab_focus();
    pad(PadButton::DpadRight);
    EXPECT_EQ(gui.focus_owner(), grid[0][2]) << "another layer's button is not a neighbour";
    ok->grab_focus();
    pad(PadButton::DpadLeft);
    EXPECT_EQ(gui.focus_owner(), ok);
    layer->hide();
    EXPECT_FALSE(ok->can_take_focus());
    grid[0][0]->grab_focus();
    grid[0][0]->queue_free();
    tree.flush_deletions();
    EXPECT_EQ(gui.focus_owner(), nullptr) << "a freed control lets the focus go";
}

TEST(UiActions, KeysAndPadButtonsMapToMenuActions) {
    auto key_event = [](int physical, bool pressed, bool shift = false) {
        auto e = std::make_unique<KeyEvent>();
        e->physical_key = physical;
        e->pressed = pressed;
        e->mods.shift = shift;
        return std::unique_ptr<InputEvent>(std::move(e));
    };
    auto pad_event = [](PadButton b, bool pressed) {
        auto e = std::make_unique<PadButtonEvent>();
        e->button = b;
        e->pressed = pressed;
        return std::unique_ptr<InputEvent>(std::move(e));
    };
    struct Case {
        std::unique_ptr<InputEvent> event;
        UiAction want;
    };
    Case cases[] = {
        {key_event(key::UP, true), UiAction::Up},
        {key_event(key::UP, false), UiAction::None},
        {key_event(key::ENTER, true), UiAction::Accept},
        {key_event(key::KP_ENTER, true), UiAction::Accept},
        {key_event(key::SPACE, true), UiAction::Accept},
        {key_event(key::ESCAPE, true), UiAction::Cancel},
        {key_event(key::TAB, true), UiAction::FocusNext},
        {key_event(key::TAB, true, true), UiAction::FocusPrevious},
        {key_event(key::W, true), UiAction::None},
        {pad_event(PadButton::DpadLeft, true), UiAction::Left},
        {pad_event(PadButton::Bottom, true), UiAction::Accept},
        {pad_event(PadButton::Right, true), UiAction::Cancel},
        {pad_event(PadButton::Right, false), UiAction::None},
        {pad_event(PadButton::Start, true), UiAction::None},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ui_action_of(*cases[i].event), cases[i].want) << i;
}

TEST_F(UiInput, StickStateIsFollowedWhileASliderTakesIt) {
    auto* s = add<HSlider>(root);
    s->set_rect({0, 0, 200, 20});
    s->set_range(0, 10);
    auto* below = add<Button>(root, "below", "OK");
    below->set_rect({0, 60, 200, 40});
    auto* right = add<Button>(root, "right", "R");
    right->set_rect({300, 60, 100, 40});
    s->grab_focus();
    EXPECT_TRUE(stick(PadAxis::LeftX, 1.0f));
    EXPECT_DOUBLE_EQ(s->value(), 1.0);
    pad(PadButton::DpadDown);
    ASSERT_EQ(gui.focus_owner(), below);
    stick(PadAxis::LeftX, 0.9f);  // still held from the slider: no new crossing
    EXPECT_EQ(gui.focus_owner(), below);
    stick(PadAxis::LeftX, 0.0f);
    stick(PadAxis::LeftX, 0.9f);
    EXPECT_EQ(gui.focus_owner(), right);
}

TEST_F(UiInput, SliderDragsAndStepsWithKeys) {
    auto* s = add<HSlider>(root);
    s->set_range(0, 10);
    s->set_step(1);
    s->set_rect({100, 100, 216, 20});  // grabber radius 8: the track runs from x 108 to 308
    std::vector<double> values;
    std::vector<bool> ended;
    s->value_changed.connect([&](double v) { values.push_back(v); });
    s->drag_ended.connect([&](bool changed) { ended.push_back(changed); });

    mouse_button({208, 110}, true);  // the middle
    EXPECT_DOUBLE_EQ(s->value(), 5.0);
    EXPECT_TRUE(s->is_dragging());
    mouse_move({900, 110}, mouse_button_bit(MOUSE_LEFT));  // far off the slider: still dragging
    EXPECT_DOUBLE_EQ(s->value(), 10.0);
    mouse_move({150, 300}, mouse_button_bit(MOUSE_LEFT));  // 42 px of 200 = 2.1, snapped to 2
    EXPECT_DOUBLE_EQ(s->value(), 2.0);
    mouse_button({150, 300}, false);
    EXPECT_EQ(values, (std::vector<double>{5, 10, 2}));
    EXPECT_EQ(ended, (std::vector<bool>{true}));

    ASSERT_TRUE(s->has_focus());
    EXPECT_TRUE(key(key::RIGHT));
    EXPECT_TRUE(pad(PadButton::DpadRight));
    EXPECT_DOUBLE_EQ(s->value(), 4.0);
    key(key::LEFT);
    EXPECT_DOUBLE_EQ(s->value(), 3.0);
    s->set_value_no_signal(0);
    key(key::LEFT);
    EXPECT_DOUBLE_EQ(s->value(), 0.0) << "clamped at the minimum";
    EXPECT_EQ(values.size(), 6u) << "no signal for the quiet set or the clamped step";

    s->set_step(0);
    key(key::RIGHT);
    EXPECT_DOUBLE_EQ(s->value(), 0.5) << "without a step, a twentieth of the range";
    s->set_value(std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(s->value(), 0.0) << "NaN reads as the minimum";
}

TEST_F(UiInput, LineEditMaximumLengthAndCaret) {
    auto* field = add<LineEdit>(root);
    field->set_rect({0, 0, 300, 40});
    field->set_max_length(6);
    std::vector<std::string> changes, rejected, submitted;
    field->text_changed.connect([&](const std::string& t) { changes.push_back(t); });
    field->text_change_rejected.connect([&](const std::string& t) { rejected.push_back(t); });
    field->text_submitted.connect([&](const std::string& t) { submitted.push_back(t); });

    click({10, 10});
    ASSERT_TRUE(field->has_focus());
    EXPECT_TRUE(Input::of(tree).is_text_input_on()) << "focus turns text input on";
    type("ab");
    type("cdé");
    EXPECT_EQ(field->text(), "abcdé");
    EXPECT_EQ(field->caret_column(), 5) << "the caret counts characters, not bytes";
    type("xyz");
    EXPECT_EQ(field->text(), "abcdéx");
    EXPECT_EQ(rejected, (std::vector<std::string>{"yz"}));

    key(key::LEFT);
    key(key::LEFT);
    EXPECT_EQ(field->caret_column(), 4);
    key(key::BACKSPACE);
    EXPECT_EQ(field->text(), "abcéx");
    EXPECT_EQ(field->caret_column(), 3);
    type("Q");
    EXPECT_EQ(field->text(), "abcQéx");
    key(key::HOME);
    key(key::DELETE);
    EXPECT_EQ(field->text(), "bcQéx");
    key(key::END);
    EXPECT_EQ(field->caret_column(), 5);
    key(key::RIGHT);
    EXPECT_EQ(field->caret_column(), 5) << "no caret past the end";
    EXPECT_TRUE(key(key::ENTER));
    EXPECT_EQ(submitted, (std::vector<std::string>{"bcQéx"}));
    EXPECT_EQ(changes.size(), 6u);

    field->set_text("a\nb\tcdefghij");
    EXPECT_EQ(field->text(), "abcdef") << "control characters dropped, then cut to the maximum";
    field->set_max_length(3);
    EXPECT_EQ(field->text(), "abc");
    EXPECT_LE(field->caret_column(), 3);

    field->set_editable(false);
    EXPECT_FALSE(Input::of(tree).is_text_input_on());
    type("z");
    EXPECT_EQ(field->text(), "abc");
    field->release_focus();
    EXPECT_FALSE(Input::of(tree).is_text_input_on());
}

TEST_F(UiInput, WheelScrollsThroughButtonsButNotPastTheInterface) {
    auto* listener = add<Listener>(root);
    auto* scroll = add<ScrollContainer>(root);
    scroll->set_rect({0, 0, 200, 100});
    auto* list = add<VBoxContainer>(scroll);
    for (int i = 0; i < 8; ++i)
        add<Button>(list, "row", "Row")->set_custom_minimum_size({0, 40});
    gui.update_layout();
    ASSERT_GT(scroll->max_scroll(), 0.0f);
    mouse_button({50, 50}, true, MOUSE_WHEEL_DOWN);
    mouse_button({50, 50}, false, MOUSE_WHEEL_DOWN);
    EXPECT_FLOAT_EQ(scroll->scroll_vertical(), 40.0f);
    mouse_button({50, 50}, true, MOUSE_WHEEL_UP);
    EXPECT_FLOAT_EQ(scroll->scroll_vertical(), 0.0f);
    EXPECT_EQ(listener->unhandled, 0);

    // Dragging the bar: 8 px wide at the right.
    const float before = scroll->scroll_vertical();
    mouse_button({196, 5}, true);
    mouse_move({196, 45}, mouse_button_bit(MOUSE_LEFT));
    mouse_button({196, 45}, false);
    EXPECT_GT(scroll->scroll_vertical(), before);
}

TEST_F(UiInput, AFingerDraggedOverButtonsScrollsInsteadOfPressing) {
    auto* scroll = add<ScrollContainer>(root);
    scroll->set_rect({0, 0, 200, 100});
    auto* list = add<VBoxContainer>(scroll);
    std::vector<int> presses(8, 0);
    for (int i = 0; i < 8; ++i) {
        auto* b = add<Button>(list, "row", "Row");
        b->set_custom_minimum_size({0, 40});
        b->pressed.connect([&presses, i] { ++presses[size_t(i)]; });
    }
    gui.update_layout();
    // What the OS sends for a finger: the touch events and mouse copies of them.
    auto finger = [&](glm::vec2 at, bool down) {
        TouchEvent t;
        t.position = at;
        t.pressed = down;
        push(t);
        MouseButtonEvent m;
        m.position = at;
        m.button = MOUSE_LEFT;
        m.pressed = down;
        m.button_mask = down ? mouse_button_bit(MOUSE_LEFT) : 0;
        m.from_touch = true;
        push(m);
    };
    auto slide = [&](glm::vec2 to, glm::vec2 by) {
        DragEvent d;
        d.position = to;
        d.relative = by;
        push(d);
        MouseMotionEvent m;
        m.position = to;
        m.relative = by;
        m.button_mask = mouse_button_bit(MOUSE_LEFT);
        m.from_touch = true;
        push(m);
    };
    finger({50, 60}, true);
    slide({50, 50}, {0, -10});
    slide({50, 30}, {0, -20});
    finger({50, 30}, false);
    EXPECT_FLOAT_EQ(scroll->scroll_vertical(), 30.0f);
    EXPECT_EQ(presses, std::vector<int>(8, 0)) << "a scroll presses nothing";

    finger({50, 50}, true);  // a tap with a little slide
    slide({50, 48}, {0, -2});
    finger({50, 48}, false);
    EXPECT_FLOAT_EQ(scroll->scroll_vertical(), 32.0f) << "small slides still scroll";
    EXPECT_EQ(std::count(presses.begin(), presses.end(), 1), 1) << "but within the dead zone the tap presses";
}

TEST_F(UiInput, PausedTreeOnlyReachesLayersThatKeepRunning) {
    auto* world_ui = add<CanvasLayer>(root, "hud", 1);
    auto* hud_button = add<Button>(world_ui, "hud", "HUD");
    hud_button->set_rect({0, 0, 100, 100});
    auto* menu = add<CanvasLayer>(root, "menu", 20);
    menu->set_process_while_paused(true);
    auto* menu_button = add<Button>(menu, "menu", "RESUME");
    menu_button->set_rect({200, 0, 100, 100});
    int hud = 0, resume = 0;
    hud_button->pressed.connect([&] { ++hud; });
    menu_button->pressed.connect([&] { ++resume; });
    tree.set_paused(true);
    click({50, 50});
    click({250, 50});
    EXPECT_EQ(hud, 0);
    EXPECT_EQ(resume, 1);
    // Their tweens too: the menu's fade runs while paused, the HUD's waits.
    const glm::vec4 faded(1, 1, 1, 0);
    tween_modulate(*menu_button->create_tween(), menu_button, faded, 0.5);
    tween_modulate(*hud_button->create_tween(), hud_button, faded, 0.5);
    for (int i = 0; i < 40; ++i)
        tree.advance_frame(1.0 / 60.0);
    EXPECT_EQ(menu_button->modulate(), faded);
    EXPECT_EQ(hud_button->modulate(), glm::vec4(1));
    tree.set_paused(false);
    click({50, 50});
    EXPECT_EQ(hud, 1);
}

TEST_F(UiInput, TouchPressesButtonsAndFollowsTheFinger) {
    auto* b = add<Recorder>(root, "pad");
    b->set_rect({0, 0, 100, 100});
    int touches = 0, drags = 0;
    b->gui_input_received.connect([&](InputEvent& e) {
        if (event_as<TouchEvent>(e)) ++touches;
        if (auto* d = event_as<DragEvent>(e)) {
            ++drags;
            EXPECT_EQ(d->position, glm::vec2(300, 10)) << "positions are local";
        }
    });
    TouchEvent down;
    down.index = 0;
    down.position = {10, 10};
    down.pressed = true;
    push(down);
    DragEvent drag;
    drag.index = 0;
    drag.position = {300, 10};  // off the control: still its finger
    push(drag);
    TouchEvent up;
    up.index = 0;
    up.pressed = false;
    up.position = {300, 10};
    push(up);
    EXPECT_EQ(touches, 2);
    EXPECT_EQ(drags, 1);
}

}  // namespace
}  // namespace uitest
