/*
 * Checks how key and mouse bindings are validated, named, rebound, saved and loaded, both by
 * reading them back and by asking an Input whether a press counts as an action. A FakeStore sits
 * behind the two callbacks get_value and set_value, so a test can plant a saved map under
 * "keybinds" or read what was written. Set-up keeps one order: setup_input creates the actions,
 * capture_default_binds records their starting keys, and apply_saved_keybinds lays the saved map
 * over them. The fixture starts from an empty store, while the load tests build their own objects
 * so they can fill the store first.
 */
#include "game/shell/key_bindings.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/input/input.h"
#include "platform/input/input_events.h"

namespace {

using platform::Value;
using vantrel::KeyBindings;
namespace key = platform::key;

// A settings store kept in memory, counting saves.
struct FakeStore {
    // Starts as an empty object, so a first read finds no entry and gets the caller's default.
    Value data = Value::object();
    int saves = 0;
    // Both callbacks capture this store by address, so it must stay in place for as long as kb may
    // call them.
    void wire(KeyBindings& kb) {
        kb.get_value = [this](const std::string& n, const Value& d) {
            return data.contains(n) ? data[n] : d;
        };
        // Counts each write, even one that stores an equal value, so a test can tell "saved again"
        // from "not saved".
        kb.set_value = [this](const std::string& n, const Value& v) {
            data[n] = v;
            ++saves;
        };
    }
};

class KeyBindingsTest : public ::testing::Test {
protected:
    // The store is wired before anything is read from it. The defaults are captured before saved
    // binds are applied; the other way round, a player's own keys would be recorded as defaults
    // and a reset would bring those back.
    void SetUp() override {
        store.wire(kb);
        kb.setup_input();
        kb.capture_default_binds();
        kb.apply_saved_keybinds();
    }
    // Declared before kb because members are built in this order and kb is constructed on input.
    platform::Input input;
    KeyBindings kb{input};
    FakeStore store;
};

TEST_F(KeyBindingsTest, DefaultsAreCreatedInOrderWithTheirEvents) {
    EXPECT_EQ(input.actions().size(), KeyBindings::ACTIONS().size());
    EXPECT_EQ(kb.get_binding("move_forward"), KeyBindings::key_binding(key::W));
    EXPECT_EQ(kb.get_binding("jump"), KeyBindings::key_binding(key::SPACE));
    EXPECT_EQ(kb.get_binding("attack"), KeyBindings::mouse_binding(platform::MOUSE_LEFT));
    EXPECT_EQ(kb.get_binding("heavy_attack"), KeyBindings::mouse_binding(platform::MOUSE_RIGHT));
    // An action without a key and a name that is no action both read as an empty array, so a
    // caller can't tell them apart by the binding alone.
    EXPECT_EQ(kb.get_binding("dash"), Value::array());
    EXPECT_EQ(kb.get_binding("no_such_action"), Value::array());
    EXPECT_EQ(kb.get_binding_text("dash"), "-");
}

TEST_F(KeyBindingsTest, ExistingActionsAreLeftUntouched) {
    // A second Input is needed because the fixture's has already been through setup_input. Here
    // "jump" exists on J beforehand, and setup_input must not add its usual Space or replace J.
    platform::Input in;
    in.add_action("jump");
    platform::KeyEvent e;
    e.physical_key = key::J;
    in.action_add_event("jump", e);
    KeyBindings other(in);
    other.setup_input();
    EXPECT_EQ(other.get_binding("jump"), KeyBindings::key_binding(key::J));
}

// The number must be at least 1 and inside the range of its device: 0.9 fails while 44.7 passes.
// Elements after the second are ignored, as ["key", 44, "x"] shows. 4294967322 is 2^32 + 26, so
// cut to 32 bits it would pass for the valid key 26.
TEST(KeyBindingValidity, Table) {
    struct Case {
        const char* json;
        bool valid;
    } cases[] = {
        {R"(["key", 44])", true},    {R"(["mouse", 1])", true},  {R"(["key", 44.7])", true},
        {R"(["key", 0])", false},    {R"(["key", 0.9])", false}, {R"(["key", -3])", false},
        {R"(["pad", 3])", false},    {R"(["key"])", false},      {R"([])", false},
        {R"(["key", "44"])", false}, {R"({"key": 44})", false},  {R"(["key", 44, "x"])", true},
        {R"([3, 44])", false},       {R"("key")", false},
        // Codes past what the platform numbers (keys below 512, mouse buttons below 32) are never
        // pressed, and would wrap into other keys on the way to an int.
        {R"(["key", 511])", true},   {R"(["key", 512])", false}, {R"(["key", 2147483648])", false},
        {R"(["key", 4294967322])", false}, {R"(["key", 9.2e18])", false}, {R"(["key", 1e300])", false},
        {R"(["key", 18446744073709551615])", false}, {R"(["mouse", 31])", true},
        {R"(["mouse", 32])", false},
    };
    for (const auto& c : cases) {
        auto v = platform::value::parse(c.json);
        // Stops here if the row isn't readable JSON, since the next line dereferences the result.
        ASSERT_TRUE(v) << c.json;
        EXPECT_EQ(KeyBindings::is_valid_binding(*v), c.valid) << c.json;
    }
}

// Mouse buttons 1 to 3 have short names and higher ones show their number. A binding that is empty
// or lacks its code gives "-", the same text as an unbound action.
TEST(KeyBindingText, Table) {
    struct Case {
        Value binding;
        const char* text;
    } cases[] = {
        {KeyBindings::mouse_binding(1), "LMB"},
        {KeyBindings::mouse_binding(2), "RMB"},
        {KeyBindings::mouse_binding(3), "MMB"},
        {KeyBindings::mouse_binding(4), "MOUSE 4"},
        {KeyBindings::mouse_binding(5), "MOUSE 5"},
        {KeyBindings::mouse_binding(9), "MOUSE 9"},
        {Value::array(), "-"},
        {Value::array({"key"}), "-"},
        {KeyBindings::key_binding(key::W), "W"},
        {KeyBindings::key_binding(key::SPACE), "SPACE"},
        // Ctrl and Shift stand for the keys on both sides.
        {KeyBindings::key_binding(key::LEFT_CTRL), "CTRL"},
        {KeyBindings::key_binding(key::RIGHT_CTRL), "CTRL"},
        {KeyBindings::key_binding(key::LEFT_SHIFT), "SHIFT"},
        {KeyBindings::key_binding(key::RIGHT_SHIFT), "SHIFT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyBindings::binding_text(c.binding), c.text) << c.binding.dump();
}

TEST_F(KeyBindingsTest, RebindingToAHeldKeySwaps) {
    // Jump leaves Space for the left Shift, which sneak holds, so sneak receives Space in
    // exchange.
    kb.set_keybind("jump", KeyBindings::key_binding(key::LEFT_SHIFT));
    EXPECT_EQ(kb.get_binding("jump"), KeyBindings::key_binding(key::LEFT_SHIFT));
    EXPECT_EQ(kb.get_binding("sneak"), KeyBindings::key_binding(key::SPACE));
    // Only the two actions that moved off their defaults are written, so the map has two entries
    // rather than one for each action.
    EXPECT_EQ(store.data["keybinds"], (Value{{"jump", KeyBindings::key_binding(key::LEFT_SHIFT)},
                                             {"sneak", KeyBindings::key_binding(key::SPACE)}}));
}

TEST_F(KeyBindingsTest, RebindingToTheSameBindingChangesNothingButSavesAgain) {
    kb.set_keybind("jump", KeyBindings::key_binding(key::SPACE));
    EXPECT_EQ(kb.get_binding("jump"), KeyBindings::key_binding(key::SPACE));
    // The write still happens, but jump is on its default, so the map that is written is empty.
    EXPECT_EQ(store.saves, 1);
    EXPECT_EQ(store.data["keybinds"], Value::object());
}

TEST_F(KeyBindingsTest, UnboundActionTakingADefaultKeyLeavesTheOtherUnbound) {
    // An action without any binding: erase "charge", then take W, which move_forward holds by default.
    input.action_erase_events("charge");
    // Charge has no old key to hand over, so the swap gives move_forward an empty binding instead
    // of leaving W on both actions.
    kb.set_keybind("charge", KeyBindings::key_binding(key::W));
    EXPECT_EQ(kb.get_binding("move_forward"), Value::array());
    EXPECT_EQ(kb.get_binding_text("move_forward"), "-");
    // The empty array is stored explicitly. Without an entry, the next load would read
    // move_forward as untouched and give it W again.
    EXPECT_EQ(store.data["keybinds"]["move_forward"], Value::array());
}

TEST_F(KeyBindingsTest, OnlyThePlayersOwnActionsAreRebound) {
    // "dash" has no key of its own and is not in the controls menu; taking W or the right button for
    // it (or for a name that is no action) would leave move_forward or heavy_attack with nothing.
    kb.set_keybind("dash", KeyBindings::key_binding(key::W));
    kb.set_keybind("nonsense", KeyBindings::mouse_binding(platform::MOUSE_RIGHT));
    EXPECT_EQ(kb.get_binding("move_forward"), KeyBindings::key_binding(key::W));
    EXPECT_EQ(kb.get_binding("heavy_attack"), KeyBindings::mouse_binding(platform::MOUSE_RIGHT));
    EXPECT_EQ(kb.get_binding("dash"), Value::array());
    // The refusal comes before any write, so the store isn't touched even with unchanged data.
    EXPECT_EQ(store.saves, 0);
}

TEST_F(KeyBindingsTest, InvalidBindingsAreIgnored) {
    // Code 0 and the unknown device "pad" are both turned down before a swap or a save takes
    // place.
    kb.set_keybind("jump", Value::array({"key", 0}));
    kb.set_keybind("jump", Value::array({"pad", 3}));
    EXPECT_EQ(kb.get_binding("jump"), KeyBindings::key_binding(key::SPACE));
    EXPECT_EQ(store.saves, 0);
}

TEST_F(KeyBindingsTest, ResetRestoresDefaultsAndStoresAnEmptyMap) {
    kb.set_keybind("jump", KeyBindings::key_binding(key::LEFT_SHIFT));
    kb.set_keybind("attack", KeyBindings::mouse_binding(platform::MOUSE_MIDDLE));
    kb.reset_keybinds();
    // Comparing with the captured defaults also covers sneak, which was never rebound directly but
    // gave up Shift when jump took it.
    for (const auto& a : KeyBindings::REBINDABLE_ACTIONS())
        EXPECT_EQ(kb.get_binding(a), kb.default_binds().at(a)) << a;
    // Since only differences are stored, a full return to the defaults leaves nothing to list.
    EXPECT_EQ(store.data["keybinds"], Value::object());
}

TEST(KeyBindingsLoad, SavedMapIsAppliedAndBadEntriesFallBack) {
    platform::Input input;
    KeyBindings kb(input);
    FakeStore store;
    store.wire(kb);
    // One map mixes the cases: two good entries, a code of 0, an action that can't be rebound, a
    // name that is no action, and a value that isn't an array. A bad entry must not stop the
    // others from being applied.
    store.data["keybinds"] = *platform::value::parse(
        R"({"jump": ["key", 10.0], "attack": ["mouse", 3], "sneak": ["key", 0], "dash": ["key", 7],
            "nonsense": ["key", 8], "skill": "x"})");
    kb.setup_input();
    kb.capture_default_binds();
    input.action_erase_events("sneak");  // a bad entry must put the default back
    kb.apply_saved_keybinds();
    EXPECT_EQ(kb.get_binding("jump"), KeyBindings::key_binding(10));
    // The file says 10.0, and the kind of number is checked apart from its value because the
    // loaded code has to be an integer.
    EXPECT_TRUE(kb.get_binding("jump")[1].is_number_integer());
    EXPECT_EQ(kb.get_binding("attack"), KeyBindings::mouse_binding(3));
    EXPECT_EQ(kb.get_binding("sneak"), KeyBindings::key_binding(key::LEFT_SHIFT));
    EXPECT_EQ(kb.get_binding("dash"), Value::array());
    EXPECT_EQ(kb.get_binding("skill"), KeyBindings::key_binding(key::R));
    // Loading must not create an action just because the file names one.
    EXPECT_FALSE(input.has_action("nonsense"));
}

// A binding the file holds that cannot be honoured leaves the action on its default, and every other
// key where it was.
TEST(KeyBindingsLoad, CodesThatCannotBeHonouredLeaveTheDefault) {
    // Kept as text so that each code enters the JSON exactly as a file would hold it. 2147483648
    // is one past the largest 32-bit int, 512 is one past the last key code, and 0.5 lies below
    // the smallest valid code, 1.
    const char* saved_codes[] = {"1e300", "2147483648", "4294967322", "9.2e18", "512", "-1", "0.5"};
    for (const char* code : saved_codes) {
        SCOPED_TRACE(code);
        // New objects for each code, so that one code's effect can't hide or cause another's.
        platform::Input input;
        KeyBindings kb(input);
        FakeStore store;
        store.wire(kb);
        store.data["keybinds"] = *platform::value::parse(std::string(R"({"jump": ["key", )") + code + "]}");
        kb.setup_input();
        kb.capture_default_binds();
        kb.apply_saved_keybinds();
        EXPECT_EQ(kb.get_binding("jump"), KeyBindings::key_binding(key::SPACE));
        // 4294967322 is 2^32 + 26: wrapped, it would have become W (26).
        EXPECT_EQ(kb.get_binding("move_forward"), KeyBindings::key_binding(key::W));
        platform::KeyEvent w;
        w.physical_key = key::W;
        w.pressed = true;
        // Asks the input itself as well, since that is what a real key press goes through.
        EXPECT_FALSE(input.event_is_action(w, "jump"));
    }
}

TEST(KeyBindingsLoad, AnActionLeftUnboundStaysUnboundAfterARestart) {
    // Lives outside the inner block because it plays the settings file: the first Input and
    // KeyBindings are gone when the block ends, and only the stored map reaches the second pair.
    FakeStore store;
    {
        platform::Input input;
        KeyBindings kb(input);
        store.wire(kb);
        kb.setup_input();
        kb.capture_default_binds();
        input.action_erase_events("charge");
        kb.set_keybind("charge", KeyBindings::key_binding(key::W));  // move_forward loses W, unbound
        ASSERT_EQ(kb.get_binding("move_forward"), Value::array());
    }
    platform::Input input;
    KeyBindings kb(input);
    store.wire(kb);
    kb.setup_input();
    kb.capture_default_binds();
    kb.apply_saved_keybinds();
    // The saved empty array has to count as a choice. Treated as missing or invalid, it would put
    // W back on move_forward, and W would then drive two actions.
    EXPECT_EQ(kb.get_binding("move_forward"), Value::array());
    EXPECT_EQ(kb.get_binding("charge"), KeyBindings::key_binding(key::W));
    platform::KeyEvent w;
    w.physical_key = key::W;
    w.pressed = true;
    EXPECT_FALSE(input.event_is_action(w, "move_forward"));
    EXPECT_TRUE(input.event_is_action(w, "charge"));
}

TEST(KeyBindingsLoad, ASavedKeyAnotherActionHoldsSwapsThem) {
    // A file can hold "skill" on Space without a "jump" entry (edited by hand, or the jump entry was
    // unreadable): jump moves to skill's key, as in the menu, so that no two actions share Space and
    // a later rebinding cannot leave one of them unbound.
    struct Case {
        const char* label;
        const char* saved;
        int jump;
        int skill;
    };
    // Key 44 is Space and 21 is R, the defaults of jump and skill. In the first row skill takes
    // Space and jump gets R in return. In the second, the unreadable jump entry puts jump back on
    // Space, so skill ends on R again. In the third, the two entries already agree and no further
    // swap may disturb them.
    const Case cases[] = {
        {"only skill saved", R"({"skill": ["key", 44]})", key::R, key::SPACE},
        {"jump unreadable after skill", R"({"skill": ["key", 44], "jump": "x"})", key::SPACE, key::R},
        {"both swapped", R"({"skill": ["key", 44], "jump": ["key", 21]})", key::R, key::SPACE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        platform::Input input;
        KeyBindings kb(input);
        FakeStore store;
        store.wire(kb);
        store.data["keybinds"] = *platform::value::parse(c.saved);
        kb.setup_input();
        kb.capture_default_binds();
        kb.apply_saved_keybinds();
        EXPECT_EQ(kb.get_binding("jump"), KeyBindings::key_binding(c.jump));
        EXPECT_EQ(kb.get_binding("skill"), KeyBindings::key_binding(c.skill));
        // If two actions still shared Space, this rebinding could strip one of them. The loop
        // below therefore expects a valid, non-empty binding on each rebindable action.
        kb.set_keybind("skill", KeyBindings::key_binding(key::SPACE));
        for (const auto& a : KeyBindings::REBINDABLE_ACTIONS())
            EXPECT_TRUE(KeyBindings::is_valid_binding(kb.get_binding(a))) << a;
    }
}

// Neither callback is set here, so loading finds nothing to apply and a rebinding takes effect in
// memory without being stored.
TEST(KeyBindingsLoad, WithoutAStoreDefaultsStay) {
    platform::Input input;
    KeyBindings kb(input);
    kb.setup_input();
    kb.capture_default_binds();
    kb.apply_saved_keybinds();
    kb.set_keybind("jump", KeyBindings::key_binding(key::G));
    EXPECT_EQ(kb.get_binding("jump"), KeyBindings::key_binding(key::G));
}

TEST_F(KeyBindingsTest, UnknownActionNamesChangeNothing) {
    // W belongs to move_forward, so accepting any of these names, the empty one included, would
    // show up as a lost or shared key.
    for (const char* name : {"no_such_action", "dash", ""}) {
        SCOPED_TRACE(name);
        kb.set_keybind(name, KeyBindings::key_binding(key::W));
        EXPECT_EQ(kb.get_binding("move_forward"), KeyBindings::key_binding(key::W));
        EXPECT_EQ(kb.get_binding("dash"), Value::array());
        EXPECT_FALSE(input.has_action("no_such_action"));
    }
    EXPECT_EQ(store.saves, 0);
}

// Ctrl and Shift work from either side of the keyboard, at their defaults, after a rebinding from
// either side, and for an action that takes one of them in a swap.
TEST_F(KeyBindingsTest, CtrlAndShiftWorkOnBothSides) {
    auto presses = [&](int physical, const char* action) {
        platform::KeyEvent e;
        e.physical_key = physical;
        e.pressed = true;
        return input.event_is_action(e, action);
    };
    // The rows run in order on the same bindings and build on each other. Row three moves sneak to
    // Space, row four gives skill Ctrl and charge R, and row five sends skill back to R, which
    // returns Ctrl to charge.
    struct Case {
        const char* label;
        std::function<void()> rebind;
        const char* action;
        int left;
        int right;
    } cases[] = {
        {"charge at its default", [] {}, "charge", key::LEFT_CTRL, key::RIGHT_CTRL},
        {"sneak at its default", [] {}, "sneak", key::LEFT_SHIFT, key::RIGHT_SHIFT},
        {"jump rebound from the right Shift", [&] { kb.set_keybind("jump", KeyBindings::key_binding(key::RIGHT_SHIFT)); },
         "jump", key::LEFT_SHIFT, key::RIGHT_SHIFT},
        {"skill rebound from the left Ctrl", [&] { kb.set_keybind("skill", KeyBindings::key_binding(key::LEFT_CTRL)); },
         "skill", key::LEFT_CTRL, key::RIGHT_CTRL},
        {"charge, swapped back from skill", [&] { kb.set_keybind("skill", KeyBindings::key_binding(key::R)); },
         "charge", key::LEFT_CTRL, key::RIGHT_CTRL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        c.rebind();
        EXPECT_TRUE(presses(c.left, c.action));
        EXPECT_TRUE(presses(c.right, c.action));
        // The binding is kept as the left key whichever side was pressed: row three binds the
        // right Shift and reads back the left one.
        EXPECT_EQ(kb.get_binding(c.action), KeyBindings::key_binding(c.left));
        // No other rebindable action answers to either side.
        for (const auto& other : KeyBindings::REBINDABLE_ACTIONS()) {
            if (other == c.action) continue;
            EXPECT_FALSE(presses(c.left, other.c_str())) << other;
            EXPECT_FALSE(presses(c.right, other.c_str())) << other;
        }
    }
    // Binding jump from the right Shift swapped it with sneak (the same key), which took Space.
    EXPECT_EQ(kb.get_binding("sneak"), KeyBindings::key_binding(key::SPACE));
}

TEST_F(KeyBindingsTest, BoundKeyDrivesTheAction) {
    kb.set_keybind("jump", KeyBindings::key_binding(key::G));
    platform::KeyEvent press;
    press.physical_key = key::G;
    press.pressed = true;
    EXPECT_TRUE(input.event_is_action(press, "jump"));
    // The old key must stop working too, so that a rebinding replaces Space instead of adding G
    // beside it.
    press.physical_key = key::SPACE;
    EXPECT_FALSE(input.event_is_action(press, "jump"));
}

}  // namespace
