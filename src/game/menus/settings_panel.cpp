// The settings panel: four volumes, look speed and camera shake on sliders, the on/off options, the
// graphics and difficulty cycles, the touch layout on touch UIs, and a RESET that asks twice.
//
// Every value lives in the settings store. The panel writes through `set_value` and follows
// `setting_changed`, so a change made anywhere else (RESET, F2, F3) shows here at once. Sliders store
// without saving while they move; the file is written when a drag ends and when the panel closes.
#include "game/menus/settings_panel.h"

#include <cmath>
#include <cstdio>

#include "game/menus/control_hints.h"
#include "game/menus/controls_panel.h"
#include "game/menus/ink_kit.h"
#include "game/menus/main_menu.h"
#include "game/menus/match_flow.h"
#include "game/menus/menu_host.h"
#include "game/menus/pause_menu.h"
#include "game/shell/settings_manager.h"
#include "platform/core/scene_tree.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"

namespace vantrel {

using namespace ink_ui;

namespace {

constexpr float FIRST_ROW_TOP = 100.0f;    // px below the panel's top edge
// Rows are 26 px high, so 4 px stay free between them. The bottom buttons are placed from the row
// count, so a larger step also pushes them down the card.
constexpr float ROW_STEP = 30.0f;          // px between rows
constexpr float ROW_HEIGHT = 26.0f;
constexpr float LABEL_LEFT = 70.0f;
constexpr float LABEL_WIDTH = 270.0f;
constexpr float CONTROL_LEFT = 360.0f;     // where sliders, toggles and cycle buttons start
// Right-hand edge shared by both kinds of row. A row button is 150 px wide and so spans x 500 to
// 650. On a slider row the value text takes 586 to 650.
constexpr float CONTROL_RIGHT = 650.0f;    // where the value texts and the buttons end
constexpr float VALUE_WIDTH = 64.0f;       // the value text at a slider row's right end
constexpr float ROW_BUTTON_WIDTH = 150.0f;
constexpr int ROW_FONT_SIZE = 17;
constexpr float BOTTOM_BUTTON_GAP = 20.0f;
constexpr glm::vec4 ROW_TEXT{0.08f, 0.08f, 0.1f, 1.0f};

// The settings whose slider shows a factor instead of a share.
bool is_factor_setting(const std::string& setting) {
    // Any setting not named here is shown as a percentage, so a new slider whose range is a
    // multiplier has to be added to this test.
    return setting == "mouse_sensitivity";
}

// Takes a position and a size, while the control stores its edges: (70, 100, 270, 26) becomes the
// offsets 70, 100, 340, 126. With all anchors at zero these are pixels from the parent's top left
// corner, so rows do not move when the parent is recentred.
void place(platform::Control* c, float x, float y, float w, float h) {
    c->set_anchors(0.0f, 0.0f, 0.0f, 0.0f);
    c->set_offsets(x, y, x + w, y + h);
}

platform::Label* row_label(platform::Control* card, const std::string& text, float y) {
    auto* l = card->make_child<platform::Label>("Label", text);
    place(l, LABEL_LEFT, y, LABEL_WIDTH, ROW_HEIGHT);
    l->set_vertical_alignment(platform::VAlign::Center);
    l->set_font_size(ROW_FONT_SIZE);
    l->set_font_color(ROW_TEXT);
    l->set_mouse_filter(platform::MouseFilter::Ignore);
    return l;
}

// A button at a row's right end: the toggles and the two cycles.
template <class B>
B* row_button(platform::Control* card, const std::string& name, const std::string& text, float y) {
    // The concrete type is kept in the return value because the toggle rows go on to call members
    // of CheckButton, while the cycle rows need a plain Button.
    auto* b = card->make_child<B>(name, text);
    place(b, CONTROL_RIGHT - ROW_BUTTON_WIDTH, y, ROW_BUTTON_WIDTH, ROW_HEIGHT);
    b->set_font_size(16);
    return b;
}

const char* on_off(bool on) {
    return on ? "ON" : "OFF";
}

}  // namespace

// Used both while a row is built and on every later change, so a slider's text has the same format
// whichever side the value came from.
std::string SettingsPanel::setting_value_text(const std::string& setting, double value) {
    char text[32];
    if (is_factor_setting(setting)) {
        std::snprintf(text, sizeof text, "%.2fx", value);
    } else {
        // Rounded, not truncated: 0.29 * 100 is 28.999999999999996 in double, which a plain cast
        // would show as 28%.
        std::snprintf(text, sizeof text, "%d%%", static_cast<int>(std::lround(value * 100.0)));
    }
    return text;
}

// ------------------------------------------------------------------ building

void SettingsPanel::_build_settings_panel() {
    // A second call must do nothing. The maps would already be full, so new rows would be counted
    // on from the old ones and land below them, and the member pointers would move to the
    // duplicates.
    if (_settings_panel) return;
    _settings_panel = flow_.make_child<platform::Control>("Settings");
    _settings_panel->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
    // The full-screen root takes the pointer while the shade ignores it, so a click beside the
    // card ends at this panel and not at a screen behind it.
    _settings_panel->set_mouse_filter(platform::MouseFilter::Stop);
    _settings_panel->hide();

    auto* shade = _settings_panel->make_child<platform::ColorRect>("Shade", MENU_SHADE);
    shade->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
    shade->set_mouse_filter(platform::MouseFilter::Ignore);

    _settings_card = _settings_panel->make_child<platform::Control>("Panel");
    _settings_card->set_anchors(0.5f, 0.5f, 0.5f, 0.5f);
    // Anchored at the screen's centre with half the size on each side, so the card stays centred
    // at any window size. Rows and buttons are children of this control, and their coordinates
    // count from its top left corner.
    _settings_card->set_offsets(-MENU_PANEL_SIZE.x * 0.5f, -MENU_PANEL_SIZE.y * 0.5f, MENU_PANEL_SIZE.x * 0.5f,
                                MENU_PANEL_SIZE.y * 0.5f);
    auto* card = _settings_card->make_child<platform::ColorRect>("Card", LIGHT_CARD);
    card->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);

    auto* title = _settings_card->make_child<platform::Label>("Title", "SETTINGS");
    place(title, 24.0f, framed_title_top(MENU_PANEL_SIZE.y), MENU_PANEL_SIZE.x - 48.0f, FRAMED_TITLE_HEIGHT);
    title->set_horizontal_alignment(platform::HAlign::Center);
    title->set_font_size(34);
    title->set_font_color(NEAR_BLACK);

    // The order of these calls is the order on screen, since each row finds its place by counting
    // the rows already registered. Sliders and toggles may be mixed, but the graphics and
    // difficulty rows have to come after all of them.
    _add_setting_slider("Master Volume", "master_volume", 0.0, 1.0, 0.01);
    _add_setting_slider("Music Volume", "music_volume", 0.0, 1.0, 0.01);
    _add_setting_slider("SFX Volume", "sfx_volume", 0.0, 1.0, 0.01);
    _add_setting_slider("UI Volume", "ui_volume", 0.0, 1.0, 0.01);
    _add_setting_slider("Mouse Sensitivity", "mouse_sensitivity", 0.45, 1.8, 0.05);
    _add_setting_slider("Camera Shake", "camera_shake", 0.0, 1.0, 0.05);
    _add_setting_toggle("Control Hints", "hints_enabled");
    // Exactly one of the two rows is added, so both layouts have twelve counted rows and the
    // buttons below end up at the same height.
    if (mobile()) {
        _add_setting_toggle("Haptics", "haptics");
    } else {
        _add_setting_toggle("Fullscreen", "fullscreen");
    }
    _add_setting_toggle("Manga Mode  (F2)", "manga_filter");
    _add_setting_toggle("Far Camera  (F3)", "camera_far");
    _add_setting_toggle("Colourblind Inks", "colorblind_inks");
    _add_setting_toggle("Neon Weapons", "neon_weapons");
    _add_graphics_row();
    _add_difficulty_row();

    // CONTROLS (or the touch layout) and RESET side by side, BACK under them.
    const size_t rows = _setting_sliders.size() + _setting_toggles.size() + 2;  // and the two cycles
    // With six sliders, six toggles and the two cycles this is 100 + 30 * 14 = 520. The button
    // pair then starts at 530 and BACK at 586, ending at 632, which has to fit inside
    // MENU_PANEL_SIZE.y.
    const float rows_end = FIRST_ROW_TOP + ROW_STEP * static_cast<float>(rows);
    const float pair_y = rows_end + 10.0f;
    const float centre = MENU_PANEL_SIZE.x * 0.5f;
    auto bottom_button = [this](const std::string& text, float x, float y) {
        std::unique_ptr<platform::Button> b = flow_.kit()._menu_button(text, {0.0f, 0.0f});
        // The card takes ownership of the button here. The pointer that comes back, like the
        // widget pointers kept as members, only refers to it and must not be deleted.
        platform::Button* added = _settings_card->add_child(std::move(b));
        place(added, x, y, 240.0f, 46.0f);
        return added;
    };
    // Only one of _touch_layout_button and _controls_button is created and the other stays null,
    // so code using either has to check it first. Both take the left place, ending 10 px before
    // the centre, with RESET starting 10 px after it.
    if (mobile()) {
        _touch_layout_button = bottom_button("", centre - 240.0f - BOTTOM_BUTTON_GAP * 0.5f, pair_y);
        _touch_layout_button->set_name("TouchLayout");
        _touch_layout_button->set_font_size(16);
        _touch_layout_button->pressed.connect(&flow_, [this] { _toggle_touch_layout(); });
        // The button was made with an empty text, and this gives it its first one.
        _refresh_touch_layout_button();
    } else {
        _controls_button = bottom_button("CONTROLS", centre - 240.0f - BOTTOM_BUTTON_GAP * 0.5f, pair_y);
        _controls_button->pressed.connect(&flow_, [this] { flow_.controls_panel()._show_controls_panel(); });
    }
    _settings_reset_button = bottom_button("RESET", centre + BOTTOM_BUTTON_GAP * 0.5f, pair_y);
    _settings_reset_button->pressed.connect(&flow_, [this] { _on_settings_reset_pressed(); });
    _settings_back_button = bottom_button("BACK", centre - 120.0f, pair_y + 56.0f);
    _settings_back_button->pressed.connect(&flow_, [this] { _close_settings(); });

    // Built on touch UIs as well, where this panel has no CONTROLS button, because _close_settings
    // hides the controls panel without asking which layout is in use.
    flow_.controls_panel()._build_controls_panel();
}

void SettingsPanel::_add_setting_slider(const std::string& label, const std::string& setting, double minimum,
                                    double maximum, double step) {
    // The row index is the number of sliders and toggles registered so far, so it is read before
    // this one goes into its map. The seventh row, for example, lies at 100 + 30 * 6 = 280. The
    // maps are keyed by setting, so using one setting twice would not raise the count and the next
    // row would cover this one.
    const float y = FIRST_ROW_TOP + ROW_STEP * static_cast<float>(_setting_sliders.size() + _setting_toggles.size());
    row_label(_settings_card, label, y);
    auto* slider = _settings_card->make_child<platform::HSlider>("Slider_" + setting);
    // 650 - 360 - 64 - 10 leaves the slider 216 px, from 360 to 576, with a 10 px gap before the
    // value text.
    place(slider, CONTROL_LEFT, y, CONTROL_RIGHT - CONTROL_LEFT - VALUE_WIDTH - 10.0f, ROW_HEIGHT);
    slider->set_range(minimum, maximum);
    slider->set_step(step);
    double start = minimum;
    // The minimum serves as the fallback twice: for a setting the store does not have and for a
    // value that is not a number. Without a store the slider also starts there.
    if (settings()) start = platform::value::to_double(settings()->get_value(setting, minimum), minimum);
    // Set before the observer is attached: building saves and announces nothing.
    slider->set_value_no_signal(start);
    auto* value_text = _settings_card->make_child<platform::Label>("Value_" + setting);
    place(value_text, CONTROL_RIGHT - VALUE_WIDTH, y, VALUE_WIDTH, ROW_HEIGHT);
    value_text->set_horizontal_alignment(platform::HAlign::Right);
    value_text->set_vertical_alignment(platform::VAlign::Center);
    value_text->set_font_size(ROW_FONT_SIZE);
    value_text->set_font_color(ROW_TEXT);
    value_text->set_mouse_filter(platform::MouseFilter::Ignore);
    // Registered before the next call, which looks the label up in this map and would otherwise
    // leave the text empty.
    _setting_sliders[setting] = SettingSlider{slider, value_text};
    // The text is made from the value the slider holds, not from the stored one, so the two agree
    // even if the slider adjusted it to its range or step.
    _update_setting_value_label(setting, slider->value());
    // The name is captured by value, because the parameter is a reference that may be gone by the
    // time the slider moves.
    slider->value_changed.connect(&flow_, [this, setting](double v) { _on_setting_slider_changed(setting, v); });
    slider->drag_ended.connect(&flow_, [this](bool) { _save_pending_settings(); });
}

void SettingsPanel::_add_setting_toggle(const std::string& label, const std::string& setting) {
    const float y = FIRST_ROW_TOP + ROW_STEP * static_cast<float>(_setting_sliders.size() + _setting_toggles.size());
    row_label(_settings_card, label, y);
    // A missing setting, a value that is no boolean and a missing store all read as on.
    const bool on = settings() ? platform::value::to_bool(settings()->get_value(setting, true), true) : true;
    auto* toggle = row_button<platform::CheckButton>(_settings_card, "Toggle_" + setting, on_off(on), y);
    toggle->set_toggle_mode(true);
    // The state is set without a signal and before the handler is connected, so building the row
    // does not write the setting back to the store.
    toggle->set_pressed_no_signal(on);
    _setting_toggles[setting] = toggle;
    toggle->toggled.connect(&flow_, [this, setting](bool v) { _on_setting_toggle_changed(setting, v); });
}

void SettingsPanel::_add_graphics_row() {
    const float y = FIRST_ROW_TOP + ROW_STEP * static_cast<float>(_setting_sliders.size() + _setting_toggles.size());
    row_label(_settings_card, "Graphics", y);
    _graphics_button = row_button<platform::Button>(_settings_card, "Graphics", "", y);
    _graphics_button->pressed.connect(&flow_, [this] { _cycle_graphics_quality(); });
    _refresh_graphics_button();
}

void SettingsPanel::_add_difficulty_row() {
    // One more than the graphics row's index, because that row is in neither map. With twelve
    // counted rows graphics lies at 460 and this one at 490. Another uncounted row would need + 2
    // here and a matching change to the row total in _build_settings_panel.
    const float y = FIRST_ROW_TOP + ROW_STEP * static_cast<float>(_setting_sliders.size() + _setting_toggles.size() + 1);
    row_label(_settings_card, "AI Difficulty", y);
    _difficulty_button = row_button<platform::Button>(_settings_card, "Difficulty", "", y);
    _difficulty_button->pressed.connect(&flow_, [this] { _cycle_difficulty(); });
    _refresh_difficulty_button();
}

// ------------------------------------------------------------------ changes

void SettingsPanel::_on_setting_slider_changed(const std::string& setting, double value) {
    // Applied at once (a volume is heard while the slider moves), saved at the drag's end or on close.
    if (settings()) settings()->set_value(setting, value, false);
    // Written here directly as well, so the text follows the slider even when there is no store to
    // announce the change.
    _update_setting_value_label(setting, value);
}

void SettingsPanel::_update_setting_value_label(const std::string& setting, double value) {
    auto it = _setting_sliders.find(setting);
    if (it == _setting_sliders.end() || !it->second.value_label) return;
    it->second.value_label->set_text(setting_value_text(setting, value));
}

void SettingsPanel::_on_setting_toggle_changed(const std::string& setting, bool on) {
    auto it = _setting_toggles.find(setting);
    if (it != _setting_toggles.end()) it->second->set_text(on_off(on));
    // Stored without the false that a slider passes: a click is a finished change, with no drag
    // end to follow it.
    if (settings()) settings()->set_value(setting, on);
}

void SettingsPanel::_save_pending_settings() {
    // Called at the end of each drag and again on closing, which catches a slider value that no
    // drag end has saved. With nothing changed since the last save there is nothing to write.
    if (settings()) settings()->save_if_dirty();
}

int SettingsPanel::_current_graphics_quality() const {
    const MenuHost* h = host();
    // Asks the host for the level in effect, not the store for the setting, so an automatic choice
    // is shown as a real level and the cycle goes on from there: automatic at MEDIUM (1) becomes
    // HIGH (2) on the next press. Without a host it counts as HIGH.
    const int level = h ? h->resolved_graphics_quality() : 2;
    // The result is used as an index into QUALITY_NAMES, so it must stay within 0 to 2.
    return level < 0 ? 0 : level > 2 ? 2 : level;
}

void SettingsPanel::_refresh_graphics_button() {
    if (_graphics_button) _graphics_button->set_text(QUALITY_NAMES[_current_graphics_quality()]);
}

// Always an explicit level: only RESET brings back the automatic one.
void SettingsPanel::_cycle_graphics_quality() {
    const int next = (_current_graphics_quality() + 1) % 3;
    // The clamped level makes this 0, 1 or 2, and HIGH wraps round to LOW: (2 + 1) % 3 = 0.
    if (settings()) settings()->set_value("graphics_quality", next);
    _refresh_graphics_button();
}

int SettingsPanel::_current_difficulty() const {
    if (!settings()) return 1;
    const int64_t level = platform::value::to_int(settings()->get_value("ai_difficulty", 1), 1);
    // Clamped while still 64 bits wide, so a huge stored number becomes 2 (HARD) and is not cut
    // down to some other int first. The result indexes DIFFICULTY_NAMES. A missing or unreadable
    // setting has already become 1, NORMAL.
    return level < 0 ? 0 : level > 2 ? 2 : static_cast<int>(level);
}

void SettingsPanel::_refresh_difficulty_button() {
    if (_difficulty_button) _difficulty_button->set_text(DIFFICULTY_NAMES[_current_difficulty()]);
}

void SettingsPanel::_cycle_difficulty() {
    const int next = (_current_difficulty() + 1) % 3;
    if (settings()) settings()->set_value("ai_difficulty", next);
    _refresh_difficulty_button();
}

std::string SettingsPanel::_current_touch_layout() const {
    const MenuHost* h = host();
    // The layout comes from the host, not from the settings store. Without a host it reads as
    // "tap".
    return h ? h->touch_layout() : "tap";
}

void SettingsPanel::_refresh_touch_layout_button() {
    if (_touch_layout_button)
        _touch_layout_button->set_text(_current_touch_layout() == "tap" ? "TOUCH: TAP ATTACK" : "TOUCH: BUTTONS");
}

void SettingsPanel::_toggle_touch_layout() {
    // Every value other than "tap" counts as the buttons layout, both here and in the button's
    // text, so an unknown one switches to "tap" on the first press.
    if (MenuHost* h = host()) h->set_touch_layout(_current_touch_layout() == "tap" ? "buttons" : "tap");
    _refresh_touch_layout_button();
}

// ------------------------------------------------------------------ RESET, asked twice

void SettingsPanel::_on_settings_reset_pressed() {
    // The tree supplies both the clock and the timer, so without it a press neither arms nor
    // resets.
    if (!tree() || !_settings_reset_button) return;
    const int64_t now = tree()->ticks_msec();
    // True for the first press, as the deadline starts at 0, and for a press after the deadline.
    // Pressed at 10000 ms, the button is armed until 13000: a second press at 12000 falls through
    // to the reset, while one at 13500 only arms it again.
    if (now > _reset_armed_until_msec) {
        _reset_armed_until_msec = now + RESET_ARM_MSEC;
        _settings_reset_button->set_text("SURE?");
        const int arming = ++_reset_arming;
        // Real time, and on while paused: the panel is often open over a paused match.
        auto timer = tree()->create_timer_bound(RESET_DISARM_DELAY, &flow_, {true, true});
        timer->timeout.connect(&flow_, [this, arming] { _disarm_settings_reset(arming); });
        return;
    }
    // Clearing the deadline makes the next press ask again. The timer of this arming may still
    // fire, but then it only sets the text to RESET once more.
    _reset_armed_until_msec = 0;
    _settings_reset_button->set_text("RESET");
    // The panel follows the fifteen announcements through its observer.
    if (settings()) settings()->reset_to_defaults();
}

void SettingsPanel::_disarm_settings_reset(int arming) {
    // A timer of an earlier arming leaves a later one alone.
    if (arming != _reset_arming || !tree() || !_settings_reset_button) return;
    // The deadline is compared with the clock that set it, since the timer may fire a little early
    // by that clock. If it reads 12990 with a deadline of 13000, the next look comes after 0.01 +
    // 0.05 = 0.06 s.
    const int64_t now = tree()->ticks_msec();
    if (now >= _reset_armed_until_msec) {
        _settings_reset_button->set_text("RESET");
        return;
    }
    // The frame clock ran ahead of the millisecond clock: look again when the deadline has passed, so
    // the button never stays armed.
    const double left = static_cast<double>(_reset_armed_until_msec - now) / 1000.0 + 0.05;
    auto timer = tree()->create_timer_bound(left, &flow_, {true, true});
    // The same arming number is passed on, so a new press in the meantime makes this later check
    // void too.
    timer->timeout.connect(&flow_, [this, arming] { _disarm_settings_reset(arming); });
}

// ------------------------------------------------------------------ following the store

void SettingsPanel::_on_setting_changed(const std::string& setting_name, const platform::Value& value) {
    // The store holds the new value already, so the cycle buttons read it at once.
    if (setting_name == "graphics_quality") _refresh_graphics_button();
    if (setting_name == "ai_difficulty") _refresh_difficulty_button();
    if (auto it = _setting_sliders.find(setting_name);
        it != _setting_sliders.end() && it->second.slider && platform::value::is_number(value)) {
        // Set without a signal: value_changed would lead back to _on_setting_slider_changed and
        // store the value again while its announcement is still being handled. A value that is not
        // a number leaves the row as it was.
        it->second.slider->set_value_no_signal(platform::value::to_double(value));
        _update_setting_value_label(setting_name, platform::value::to_double(value));
    }
    if (auto it = _setting_toggles.find(setting_name); it != _setting_toggles.end() && value.is_boolean()) {
        const bool on = value.get<bool>();
        // Also silent, for the same reason as the sliders. The ON/OFF text is normally set by the
        // toggle's handler, which does not run here, so it has to be set as well.
        it->second->set_pressed_no_signal(on);
        it->second->set_text(on_off(on));
    }
    if (setting_name == "hints_enabled") {
        const MenuHost* h = host();
        // Passes on whether the hints have a place on screen now, not whether the setting is on.
        // They stay away outside a match and under the pause overlay, which includes this panel
        // when opened from there; _resume_game asks for them again.
        flow_.hints().set_controls_visible(h && h->is_match_started() && !flow_.is_pause_overlay_open());
    }
}

// ------------------------------------------------------------------ opening and closing

void SettingsPanel::_show_settings_from_menu() {
    // Checked before the menu is hidden, otherwise a panel that was not built would leave the
    // player with no screen at all.
    if (!_settings_panel) return;
    _settings_return_to_pause = false;
    if (flow_.main_menu()._menu_root) flow_.main_menu()._menu_root->hide();
    _settings_panel->show();
    flow_._update_mouse_capture();
}

void SettingsPanel::_show_settings_from_pause() {
    if (!_settings_panel) return;
    // Remembered because the pause root is hidden next and can no longer show that the match is
    // paused. The pause itself is left as it is, offline or online.
    _settings_return_to_pause = true;
    if (flow_.pause_menu()._pause_root) flow_.pause_menu()._pause_root->hide();
    _settings_panel->show();
    flow_._update_mouse_capture();
}

void SettingsPanel::_close_settings() {
    // The controls panel is closed along with this one, so the settings do not open with it still
    // on top the next time.
    flow_.controls_panel()._hide_controls_panel();
    _save_pending_settings();
    if (_settings_panel) _settings_panel->hide();
    if (_settings_return_to_pause) {
        // Cleared once used, so the flag does not keep the pause overlay counted as open after
        // this panel is gone. From here the visible pause root stands for it again.
        _settings_return_to_pause = false;
        if (flow_.pause_menu()._pause_root) flow_.pause_menu()._pause_root->show();
    } else if (flow_.main_menu()._menu_root) {
        flow_.main_menu()._menu_root->show();
    }
    // Done last, after the panel is hidden and the earlier screen is back, so the pointer is
    // updated for the screens as they now stand.
    flow_._update_mouse_capture();
}

}  // namespace vantrel
