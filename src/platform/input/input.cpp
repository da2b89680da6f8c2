#include "platform/input/input.h"

#include <algorithm>
#include <cmath>

#include <SDL2/SDL.h>

#include "platform/core/display.h"
#include "platform/core/log.h"

namespace platform {

namespace {
const std::vector<std::unique_ptr<InputEvent>>& no_events() {
    static const std::vector<std::unique_ptr<InputEvent>> none;
    return none;
}

bool is_trigger(PadButton b) {
    return b == PadButton::LeftTrigger || b == PadButton::RightTrigger;
}
PadAxis trigger_axis(PadButton b) {
    return b == PadButton::LeftTrigger ? PadAxis::TriggerLeft : PadAxis::TriggerRight;
}

float finite_or_zero(float v) {
    return std::isfinite(v) ? v : 0.0f;
}
}  // namespace

Input::Input() = default;

Input::~Input() {
    step_connection_.disconnect();
    frame_connection_.disconnect();
}

Input& Input::of(SceneTree& tree) {
    Input& in = tree.service<Input>();
    if (!in.is_attached()) in.attach(tree);
    return in;
}

void Input::attach(SceneTree& tree) {
    if (tree_ == &tree) return;
    step_connection_.disconnect();
    tree_ = &tree;
    frame_connection_.disconnect();
    step_connection_ = tree.physics_step_started.connect([this] { begin_step(); });
    // A frame nobody asked about still takes its sample, so an old press is not news next frame.
    frame_connection_ = tree.process_frame_finished.connect([this] { sample_frame(); });
}

// ---------------------------------------------------------------- action map

Input::Action* Input::find(const std::string& name) {
    for (auto& a : actions_)
        if (a.name == name) return &a;
    return nullptr;
}

const Input::Action* Input::find(const std::string& name) const {
    for (const auto& a : actions_)
        if (a.name == name) return &a;
    return nullptr;
}

void Input::add_action(const std::string& name, float deadzone) {
    if (name.empty() || find(name)) return;
    Action a;
    a.name = name;
    a.deadzone = std::clamp(finite_or_zero(deadzone), 0.0f, 0.99f);
    actions_.push_back(std::move(a));
}

bool Input::has_action(const std::string& name) const {
    return find(name) != nullptr;
}

void Input::erase_action(const std::string& name) {
    actions_.erase(
        std::remove_if(actions_.begin(), actions_.end(), [&](const Action& a) { return a.name == name; }),
        actions_.end());
}

std::vector<std::string> Input::actions() const {
    std::vector<std::string> out;
    out.reserve(actions_.size());
    for (const auto& a : actions_)
        out.push_back(a.name);
    return out;
}

bool Input::action_add_event(const std::string& action, const InputEvent& event) {
    Action* a = find(action);
    if (!a) return false;
    const bool bindable = event_as<KeyEvent>(event) || event_as<MouseButtonEvent>(event) ||
                          event_as<PadButtonEvent>(event) || event_as<PadAxisEvent>(event);
    if (!bindable) return false;
    if (auto* k = event_as<KeyEvent>(event); k && k->physical_key == 0 && k->keycode == 0) return false;
    if (auto* m = event_as<MouseButtonEvent>(event); m && m->button <= 0) return false;
    if (auto* p = event_as<PadAxisEvent>(event); p && !(std::fabs(p->value) > 0.0f)) return false;
    a->events.push_back(event.clone());
    // A key already held does not count as a press: it must go down again.
    a->live_strength = 0.0f;
    for (const auto& e : a->events)
        a->live_strength = std::max(a->live_strength, binding_strength(*e, a->deadzone));
    return true;
}

void Input::action_erase_events(const std::string& action) {
    if (Action* a = find(action)) {
        a->events.clear();
        a->live_strength = 0.0f;
    }
}

const std::vector<std::unique_ptr<InputEvent>>& Input::action_events(const std::string& action) const {
    const Action* a = find(action);
    return a ? a->events : no_events();
}

float Input::action_deadzone(const std::string& action) const {
    const Action* a = find(action);
    return a ? a->deadzone : 0.5f;
}

void Input::set_action_deadzone(const std::string& action, float deadzone) {
    if (Action* a = find(action)) a->deadzone = std::clamp(finite_or_zero(deadzone), 0.0f, 0.99f);
}

bool Input::event_is_action(const InputEvent& event, const std::string& action) const {
    const Action* a = find(action);
    if (!a) return false;
    for (const auto& b : a->events) {
        if (auto* bk = event_as<KeyEvent>(*b)) {
            auto* k = event_as<KeyEvent>(event);
            if (!k) continue;
            if (bk->physical_key != 0 ? k->physical_key == bk->physical_key : k->keycode == bk->keycode)
                return true;
        } else if (auto* bm = event_as<MouseButtonEvent>(*b)) {
            auto* m = event_as<MouseButtonEvent>(event);
            if (m && m->button == bm->button) return true;
        } else if (auto* bp = event_as<PadButtonEvent>(*b)) {
            auto* p = event_as<PadButtonEvent>(event);
            if (p && p->button == bp->button && (bp->device < 0 || bp->device == p->device)) return true;
        } else if (auto* ba = event_as<PadAxisEvent>(*b)) {
            auto* p = event_as<PadAxisEvent>(event);
            if (p && p->axis == ba->axis && (ba->device < 0 || ba->device == p->device) &&
                (p->value == 0.0f || (p->value > 0.0f) == (ba->value > 0.0f)))
                return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- action state

float Input::binding_strength(const InputEvent& b, float deadzone) const {
    if (auto* k = event_as<KeyEvent>(b)) {
        if (k->physical_key != 0) return is_physical_key_pressed(k->physical_key) ? 1.0f : 0.0f;
        return is_key_pressed(k->keycode) ? 1.0f : 0.0f;
    }
    if (auto* m = event_as<MouseButtonEvent>(b)) return is_mouse_button_pressed(m->button) ? 1.0f : 0.0f;
    if (auto* p = event_as<PadButtonEvent>(b)) {
        for (const auto& c : pads_)
            if ((p->device < 0 || p->device == c.info.id) && is_pad_button_pressed(c.info.id, p->button))
                return 1.0f;
        return 0.0f;
    }
    if (auto* ax = event_as<PadAxisEvent>(b)) {
        float best = 0.0f;
        const float sign = ax->value > 0.0f ? 1.0f : -1.0f;
        for (const auto& c : pads_) {
            if (ax->device >= 0 && ax->device != c.info.id) continue;
            const float v = pad_axis(c.info.id, ax->axis) * sign;
            if (v > deadzone) best = std::max(best, std::min(1.0f, (v - deadzone) / (1.0f - deadzone)));
        }
        return best;
    }
    return 0.0f;
}

void Input::refresh_action(Action& a) {
    const bool was = a.live_held();
    a.live_strength = 0.0f;
    for (const auto& e : a.events)
        a.live_strength = std::max(a.live_strength, binding_strength(*e, a.deadzone));
    if (!was && a.live_held()) a.went_down();
}

void Input::refresh_actions() {
    for (auto& a : actions_)
        refresh_action(a);
}

void Input::take_sample(const Action& a, Sample& s) {
    const bool was = s.pressed;
    // A press released before this sampling still counts as held for this one sampling.
    const bool now = a.live_held() || s.pending;
    s.just_pressed = s.pending || (now && !was);
    s.just_released = was && !now;
    s.pressed = now;
    s.strength = a.live_held() ? a.live_value() : (s.pending ? s.pending_strength : 0.0f);
    s.pending = false;
}

void Input::begin_step() {
    for (auto& a : actions_)
        take_sample(a, a.step);
}

const Input::Sample& Input::sample(const Action& a) const {
    if (!tree_ || tree_->is_in_physics_step()) return a.step;
    // Taken on the first query of each frame; every event of the frame was pumped before it began.
    const_cast<Input*>(this)->sample_frame();
    return a.frame;
}

void Input::sample_frame() {
    if (!tree_ || sampled_frame_ == tree_->process_frames()) return;
    sampled_frame_ = tree_->process_frames();
    for (auto& a : actions_)
        take_sample(a, a.frame);
}

bool Input::is_action_pressed(const std::string& action) const {
    const Action* a = find(action);
    return a && sample(*a).pressed;
}
bool Input::is_action_just_pressed(const std::string& action) const {
    const Action* a = find(action);
    return a && sample(*a).just_pressed;
}
bool Input::is_action_just_released(const std::string& action) const {
    const Action* a = find(action);
    return a && sample(*a).just_released;
}
float Input::get_action_strength(const std::string& action) const {
    const Action* a = find(action);
    return a ? sample(*a).strength : 0.0f;
}
float Input::get_axis(const std::string& negative, const std::string& positive) const {
    return get_action_strength(positive) - get_action_strength(negative);
}
glm::vec2 Input::get_vector(const std::string& neg_x, const std::string& pos_x, const std::string& neg_y,
                            const std::string& pos_y) const {
    glm::vec2 v(get_axis(neg_x, pos_x), get_axis(neg_y, pos_y));
    const float len = glm::length(v);
    return len > 1.0f ? v / len : v;
}

void Input::action_press(const std::string& action, float strength) {
    Action* a = find(action);
    if (!a) return;
    const bool was = a->live_held();
    a->manual = true;
    a->manual_strength = std::clamp(finite_or_zero(strength), 0.0f, 1.0f);
    if (!was) a->went_down();
}

void Input::action_release(const std::string& action) {
    if (Action* a = find(action)) {
        a->manual = false;
        a->manual_strength = 0.0f;
    }
}

// ---------------------------------------------------------------- feeding

void Input::parse_input_event(const InputEvent& event) {
    if (auto* k = event_as<KeyEvent>(event)) {
        if (k->physical_key > 0 && k->physical_key < key::COUNT)
            physical_held_.set(k->physical_key, k->pressed);
        if (k->keycode != 0) {
            if (k->pressed)
                keycodes_held_.insert(k->keycode);
            else
                keycodes_held_.erase(k->keycode);
        }
    } else if (auto* mb = event_as<MouseButtonEvent>(event)) {
        mouse_position_ = mb->position;
        const int bit = mouse_button_bit(mb->button);
        if (mb->pressed)
            mouse_buttons_ |= bit;
        else
            mouse_buttons_ &= ~bit;
    } else if (auto* mm = event_as<MouseMotionEvent>(event)) {
        mouse_position_ = mm->position;
        return;  // nothing binds to motion
    } else if (auto* pb = event_as<PadButtonEvent>(event)) {
        Controller* c = pad(pb->device);
        const int i = static_cast<int>(pb->button);
        // Trigger buttons follow their axis; their events are only for the tree.
        if (!c || i < 0 || i >= static_cast<int>(PadButton::Count) || is_trigger(pb->button)) return;
        c->buttons.set(static_cast<size_t>(i), pb->pressed);
    } else if (auto* pa = event_as<PadAxisEvent>(event)) {
        Controller* c = pad(pa->device);
        const int i = static_cast<int>(pa->axis);
        if (!c || i < 0 || i >= static_cast<int>(PadAxis::Count)) return;
        const bool trigger = pa->axis == PadAxis::TriggerLeft || pa->axis == PadAxis::TriggerRight;
        c->axes[i] = std::clamp(finite_or_zero(pa->value), trigger ? 0.0f : -1.0f, 1.0f);
    } else {
        return;
    }
    refresh_actions();
}

void Input::release_all() {
    physical_held_.reset();
    keycodes_held_.clear();
    mouse_buttons_ = 0;
    refresh_actions();
}

// ---------------------------------------------------------------- keyboard and mouse

bool Input::is_physical_key_pressed(int physical_key) const {
    return physical_key > 0 && physical_key < key::COUNT &&
           physical_held_.test(static_cast<size_t>(physical_key));
}

bool Input::is_key_pressed(int32_t code) const {
    return code != 0 && keycodes_held_.count(code) > 0;
}

bool Input::is_mouse_button_pressed(int button) const {
    const int bit = mouse_button_bit(button);
    return bit != 0 && (mouse_buttons_ & bit) != 0;
}

void Input::set_mouse_captured(bool captured) {
    mouse_captured_ = captured;
    if (tree_) tree_->service<Display>().set_mouse_captured(captured);
}

bool Input::is_mouse_captured() const {
    if (tree_)
        if (const Display* d = tree_->find_service<Display>()) return d->is_mouse_captured();
    return mouse_captured_;
}

void Input::set_text_input(bool on) {
    text_input_ = on;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

namespace {
std::function<int32_t(int)>& layout_override() {
    static std::function<int32_t(int)> lookup;
    return lookup;
}
}  // namespace

void Input::set_layout_override(std::function<int32_t(int)> lookup) {
    layout_override() = std::move(lookup);
}

int32_t Input::keycode_for_physical(int physical_key) {
    if (physical_key <= 0 || physical_key >= key::COUNT) return keycode::UNKNOWN;
    if (const auto& lookup = layout_override())
        if (const int32_t k = lookup(physical_key); k != keycode::UNKNOWN) return k;
    const SDL_Keycode k = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(physical_key));
    if (k != SDLK_UNKNOWN) return k;
    // Before the video layer reads the layout the key map is empty; SDL's default map is US.
    return SDL_GetKeyFromName(SDL_GetScancodeName(static_cast<SDL_Scancode>(physical_key)));
}

std::string Input::physical_key_name(int physical_key) {
    const int32_t k = keycode_for_physical(physical_key);
    if (k != keycode::UNKNOWN) return keycode_name(k);
    if (physical_key <= 0 || physical_key >= key::COUNT) return {};
    return SDL_GetScancodeName(static_cast<SDL_Scancode>(physical_key));
}

std::string Input::keycode_name(int32_t code) {
    if (code == keycode::UNKNOWN) return {};
    return SDL_GetKeyName(static_cast<SDL_Keycode>(code));
}

// ---------------------------------------------------------------- controllers

Input::Controller* Input::pad(int id) {
    for (auto& c : pads_)
        if (c.info.id == id) return &c;
    return nullptr;
}

const Input::Controller* Input::pad(int id) const {
    for (const auto& c : pads_)
        if (c.info.id == id) return &c;
    return nullptr;
}

int Input::connect_controller(const std::string& name, const std::string& guid,
                              std::unique_ptr<PadBackend> backend) {
    int id = 0;
    while (pad(id))
        ++id;
    Controller c;
    c.info.id = id;
    c.info.name = name;
    c.info.guid = guid;
    c.backend = std::move(backend);
    auto at = std::find_if(pads_.begin(), pads_.end(), [&](const Controller& o) { return o.info.id > id; });
    pads_.insert(at, std::move(c));
    log_info(strformat("controller %d connected: %s", id, name.c_str()));
    controller_connection_changed.emit(id, true);
    return id;
}

void Input::disconnect_controller(int id) {
    auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Controller& c) { return c.info.id == id; });
    if (it == pads_.end()) return;
    pads_.erase(it);
    // Whatever it held is let go.
    refresh_actions();
    log_info(strformat("controller %d disconnected", id));
    controller_connection_changed.emit(id, false);
}

std::vector<int> Input::connected_controllers() const {
    std::vector<int> out;
    out.reserve(pads_.size());
    for (const auto& c : pads_)
        out.push_back(c.info.id);
    return out;
}

bool Input::is_controller_connected(int id) const {
    return pad(id) != nullptr;
}

const ControllerInfo* Input::controller_info(int id) const {
    const Controller* c = pad(id);
    return c ? &c->info : nullptr;
}

std::string Input::controller_name(int id) const {
    const Controller* c = pad(id);
    return c ? c->info.name : std::string();
}

std::string Input::controller_guid(int id) const {
    const Controller* c = pad(id);
    return c ? c->info.guid : std::string();
}

std::string Input::controller_mapping(int id) const {
    const Controller* c = pad(id);
    return c && c->backend ? c->backend->mapping() : std::string();
}

bool Input::is_pad_button_pressed(int id, PadButton button) const {
    const Controller* c = pad(id);
    if (!c) return false;
    if (is_trigger(button)) return c->axes[static_cast<int>(trigger_axis(button))] > PAD_TRIGGER_PRESS;
    const int i = static_cast<int>(button);
    return i >= 0 && i < static_cast<int>(PadButton::Count) && c->buttons.test(static_cast<size_t>(i));
}

float Input::pad_axis(int id, PadAxis axis) const {
    const Controller* c = pad(id);
    const int i = static_cast<int>(axis);
    if (!c || i < 0 || i >= static_cast<int>(PadAxis::Count)) return 0.0f;
    return c->axes[i];
}

bool Input::start_rumble(int id, float weak, float strong, double seconds) {
    Controller* c = pad(id);
    if (!c || !c->backend) return false;
    if (!std::isfinite(seconds) || seconds <= 0.0) return false;
    weak = std::clamp(finite_or_zero(weak), 0.0f, 1.0f);
    strong = std::clamp(finite_or_zero(strong), 0.0f, 1.0f);
    const double ms = std::min(seconds * 1000.0, 60000.0);
    return c->backend->rumble(weak, strong, static_cast<uint32_t>(std::lround(ms)));
}

void Input::stop_rumble(int id) {
    if (Controller* c = pad(id); c && c->backend) c->backend->rumble(0.0f, 0.0f, 0);
}

void Input::vibrate_handheld(int duration_ms) {
    if (vibrator_ && duration_ms > 0) vibrator_(std::min(duration_ms, 10000));
}

}  // namespace platform
