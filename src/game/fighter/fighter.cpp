#include "game/fighter/fighter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/fighter/fighter_world.h"
#include "platform/audio/audio_player.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/render/mesh.h"
#include "platform/render/visual_instance.h"

namespace vantrel {

namespace {
void set_dither_fade(platform::Node& n, float amount) {
    if (auto* v = dynamic_cast<platform::VisualInstance3D*>(&n)) v->dither_fade = amount;
    for (const auto& c : n.children())
        set_dither_fade(*c, amount);
}
}  // namespace

void Fighter::set_camera_fade(float amount) {
    if (_body_root) set_dither_fade(*_body_root, std::clamp(amount, 0.0f, 1.0f));
}

const std::array<Fighter::AiStyle, 3>& Fighter::AI_STYLES() {
    static const std::array<AiStyle, 3> v{{
        {"duelist", "DUELIST", {0.18f, 0.9f, 0.28f, 1.0f}},
        {"rune_caster", "RUNE CASTER", {0.1f, 0.78f, 0.74f, 1.0f}},
        {"counter", "COUNTER FIGHTER", {0.72f, 0.86f, 0.2f, 1.0f}},
    }};
    return v;
}

const Fighter::AiStyle& Fighter::ai_style_entry(const std::string& id) {
    for (const auto& s : AI_STYLES())
        if (id == s.id) return s;
    return AI_STYLES()[0];
}

const std::array<const char*, 10>& Fighter::INPUT_ACTIONS() {
    static const std::array<const char*, 10> v{"move_forward", "move_back", "move_left", "move_right",
                                               "jump",         "sneak",     "charge",    "attack",
                                               "heavy_attack", "dash"};
    return v;
}

Fighter::Fighter(std::string name) : platform::CharacterBody3D(std::move(name)) {}

Fighter::~Fighter() = default;

// ---------------------------------------------------------------- world, clocks, painting

FighterWorld* Fighter::_world() const {
    return dynamic_cast<FighterWorld*>(parent());
}

int64_t Fighter::_now_msec() const {
    return tree() ? tree()->ticks_msec() : 0;
}

platform::Input* Fighter::_input() const {
    return tree() ? &platform::Input::of(*tree()) : nullptr;
}

void Fighter::_paint_floor(const glm::vec3& pos, float size_value) {
    if (FighterWorld* w = _world()) w->paint_floor_ink(pos, ink_color, size_value);
}

void Fighter::_paint_stroke(const glm::vec3& pos, const glm::vec3& direction, float length, float width) {
    if (FighterWorld* w = _world()) w->paint_floor_stroke(pos, direction, ink_color, length, width);
}

void Fighter::_emit_visual_event(const platform::Value& event) {
    network_visual_event.emit(event);
}

glm::vec3 Fighter::_weapon_aim_point() const {
    if (network_controlled && _network_aim_point != glm::vec3(0.0f)) return _network_aim_point;
    if (network_controlled) return global_position() + glm::vec3(0, 1.2f, 0) + _network_aim_direction * 30.0f;
    return global_position() + glm::vec3(0, 1.2f, 0) + facing() * 30.0f;
}

// ---------------------------------------------------------------- shared operations

void Fighter::set_input_enabled(bool enabled) {
    input_enabled = enabled;
    if (enabled) return;
    _set_charging(false);
    _interrupt_actions();
    _cancel_attack_charge();
}

void Fighter::_interrupt_actions() {
    ++_action_serial;
    _attack_buffer = 0.0f;
    _ki_finisher_queued = false;
    combo_window = 0.0f;
}

void Fighter::consume_ki(float amount) {
    if (!std::isfinite(amount)) return;
    ink = std::max(0.0f, ink - amount);
    _update_status_values();
}

void Fighter::gain_ki(float amount) {
    if (!(amount > 0.0f) || ink >= max_ink) return;
    ink = std::min(max_ink, ink + amount);
    _update_status_values();
}

void Fighter::apply_stun(float duration, bool ignore_invuln) {
    if (invuln > 0.0f && !ignore_invuln) return;
    if (!std::isfinite(duration)) return;
    stun_time = std::max(stun_time, duration);
}

bool Fighter::can_act() const {
    return input_enabled && stun_time <= 0.0f && _knockdown_phase == 0 && hp > 0.0f && !_lightning_active;
}

// Stands in for the full fall death of the damage model: a fall is always fatal and stops the body.
void Fighter::_die_from_fall() {
    if (hp <= 0.0f) return;
    velocity = glm::vec3(0.0f);
    invuln = 0.0f;
    hp = 0.0f;
    set_input_enabled(false);
    died.emit();
}

// ---------------------------------------------------------------- facing

glm::vec3 Fighter::facing() const {
    glm::vec3 f = global_transform().basis * glm::vec3(0, 0, 1);
    f.y = 0.0f;
    const float len = glm::length(f);
    return len < 0.01f ? glm::vec3(0, 0, -1) : f / len;
}

float Fighter::facing_yaw() const {
    const glm::vec3 f = facing();
    return std::atan2(f.x, f.z);
}

void Fighter::set_facing_yaw(float yaw) {
    if (!std::isfinite(yaw)) return;
    set_rotation({0.0f, yaw, 0.0f});
}

void Fighter::_turn_toward(const glm::vec3& direction, float k, float dt) {
    const glm::vec2 flat(direction.x, direction.z);
    if (glm::length(flat) < 1e-4f) return;
    const float want = std::atan2(flat.x, flat.y);
    const float have = facing_yaw();
    float diff = std::remainder(want - have, 2.0f * 3.14159265358979f);
    const float fraction = 1.0f - std::pow(k, dt);
    set_facing_yaw(have + diff * fraction);
}

glm::vec2 Fighter::_move_toward(glm::vec2 from, glm::vec2 to, float amount) {
    const glm::vec2 d = to - from;
    const float len = glm::length(d);
    if (len <= amount || len < 1e-6f) return to;
    return from + d / len * amount;
}

// ---------------------------------------------------------------- sounds and presentation

void Fighter::_build_audio() {
    struct Player {
        platform::Ref<platform::AudioPlayer3D>* slot;
        const char* name;
        float db;
    };
    const std::array<Player, 3> players{{
        {&_audio_whoosh, "WhooshAudio", -7.0f},
        {&_audio_charge, "ChargeAudio", -11.0f},
        {&_audio_jump, "JumpAudio", -8.0f},
    }};
    for (const Player& p : players) {
        if (*p.slot) continue;
        auto* a = make_child<platform::AudioPlayer3D>(p.name);
        a->set_bus("SFX");
        a->set_volume_db(p.db);
        a->set_unit_size(4.0f);
        *p.slot = a;
    }
    if (_audio_charge) _audio_charge->set_loop(true);
}

void Fighter::_play_sfx(const std::string& path, float volume_db, float pitch, float max_distance) {
    if (net_puppet) return;  // a puppet hears only what the host replays
    if (!net_predicted) {
        platform::Value ev = platform::Value::object();
        ev["kind"] = "sfx";
        ev["path"] = path;
        ev["vol"] = volume_db;
        ev["pitch"] = pitch;
        ev["dist"] = max_distance;
        _emit_visual_event(ev);
    }
    if (!is_inside_tree()) return;
    auto player = std::make_unique<platform::AudioPlayer3D>("OneShotSfx");
    platform::AudioPlayer3D* p = add_child(std::move(player));
    p->set_bus("SFX");
    p->set_volume_db(volume_db);
    p->set_pitch_scale(pitch);
    p->set_unit_size(4.0f);
    p->set_max_distance(max_distance);
    p->set_free_on_finish(true);
    if (!p->play_path(path)) p->queue_free();
}

void Fighter::_set_charging(bool charging) {
    _charging = charging;
    if (!_audio_charge) return;
    if (charging && !_audio_charge->is_playing()) {
        // The file loads on first use; one that does not load leaves the loop silent.
        if (!_audio_charge->play_path(KI_CHARGE_SOUND)) _audio_charge->stop();
    } else if (!charging && _audio_charge->is_playing()) {
        _audio_charge->stop();
    }
}

// The emergency body carries no clips: without a clip player nothing starts and nothing is recorded.
bool Fighter::_has_clip(const std::string& /*clip*/) const {
    return false;
}

void Fighter::_play_animation(const std::string& clip, float /*blend*/, float speed, bool force) {
    if (!_has_clip(clip)) return;
    if (!force && clip == _current_anim && std::abs(speed - _current_anim_speed) < 0.02f) return;
    _current_anim = clip;
    _current_anim_speed = speed;
}

void Fighter::_update_animation_state(bool landed) {
    if (!_has_clip("idle") || hp <= 0.0f) return;
    if (landed && _previous_vertical_velocity < -5.0f && _anim_lock <= 0.0f) {
        _play_animation("land", 0.045f, 1.78f);
        _anim_lock = 0.2f;
        return;
    }
    if (_anim_lock > 0.0f) return;
    const float flat_speed = glm::length(_flat_velocity());
    if (!is_on_floor()) {
        if (velocity.y > 0.5f)
            _play_animation("jump_up");
        else if (_is_hovering)
            _play_animation("float_air");
        else
            _play_animation("jump_down");
    } else if (_sneaking) {
        _play_animation("crouch_walk");
    } else if ((_sprinting || is_enemy) && flat_speed > 0.68f * move_speed) {
        _play_animation("run");
    } else if (flat_speed > 0.45f) {
        _play_animation("run");
    } else {
        _play_animation("idle");
    }
}

void Fighter::flash_hit() {
    _hit_flash = 0.9f;
}

std::shared_ptr<platform::Mesh> Fighter::_unit_sphere(float height_ratio, int radial_segments, int rings) {
    return platform::sphere_mesh(1.0f, height_ratio, radial_segments, rings);
}

}  // namespace vantrel
