#include "game/fighter/fighter_presentation.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/fighter/fighter.h"
#include "game/shell/character_roster.h"
#include "platform/audio/audio_player.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/visual_instance.h"

namespace vantrel {

namespace {

constexpr glm::vec4 EMERGENCY_BODY_COLOR{0.92f, 0.92f, 0.92f, 1.0f};
constexpr const char* EMERGENCY_BODY_NAME = "EmergencyFighter";

std::shared_ptr<platform::ToonMaterial> toon(const glm::vec4& color) {
    auto m = std::make_shared<platform::ToonMaterial>();
    m->albedo_color = color;
    m->set_outline(0.02f);
    return m;
}

}  // namespace

// ---------------------------------------------------------------- body

void FighterPresentation::_build_body() {
    const RosterEntry& entry = CharacterRoster::get_entry(f_.character_id);
    f_._is_vroid_body = false;
    bool loaded = false;
    if (f_.wants_roster_body() && !entry.fbx.empty()) loaded = _load_body_model(entry.fbx, true);
    if (!loaded) loaded = _load_body_model(CHARACTER_PATH, false);
    if (!loaded) _build_emergency_character();
}

// Model files need the platform's model importer, which the game does not have yet: every fighter
// takes the emergency body until it does.
bool FighterPresentation::_load_body_model(const std::string& /*path*/, bool /*roster_body*/) {
    return false;
}

void FighterPresentation::_build_emergency_character() {
    auto root = std::make_unique<platform::Node3D>(EMERGENCY_BODY_NAME);
    body_rest_scale = root->scale();
    auto* body = root->make_child<platform::MeshInstance3D>(platform::capsule_mesh(0.28f, 1.45f),
                                                            toon(EMERGENCY_BODY_COLOR), "Body");
    body->set_position({0, 0.82f, 0});
    // A visor on the +Z side and a band in the fighter's ink colour: front and back are easy to tell
    // apart even on a plain capsule.
    auto* visor = root->make_child<platform::MeshInstance3D>(platform::box_mesh({0.34f, 0.12f, 0.14f}),
                                                             toon({0.05f, 0.05f, 0.07f, 1.0f}), "Visor");
    visor->set_position({0, 1.34f, 0.22f});
    auto* band = root->make_child<platform::MeshInstance3D>(platform::box_mesh({0.14f, 0.42f, 0.1f}),
                                                            toon(f_.ink_color), "InkBand");
    band->set_position({0, 0.95f, 0.25f});
    // An ink pack on the back, so that from the camera behind it the fighter shows its colour too.
    auto* pack = root->make_child<platform::MeshInstance3D>(platform::box_mesh({0.3f, 0.4f, 0.14f}),
                                                            toon(f_.ink_color), "InkPack");
    pack->set_position({0, 1.02f, -0.3f});
    body_root = f_.add_child(std::move(root));
}

void FighterPresentation::remove_body() {
    if (!body_root) return;
    std::unique_ptr<platform::Node> old = f_.remove_child(body_root);
    old.reset();  // freed now: nothing of the old body is drawn again
    body_root = nullptr;
}

bool FighterPresentation::is_emergency_body() const {
    return body_root && body_root->name() == EMERGENCY_BODY_NAME;
}

void FighterPresentation::_apply_ink_color() {
    if (!body_root) return;
    for (const char* part : {"InkBand", "InkPack"}) {
        auto* mesh = body_root->find_child_as<platform::MeshInstance3D>(part);
        if (!mesh) continue;
        if (auto m = std::dynamic_pointer_cast<platform::StandardMaterial3D>(mesh->material_override))
            m->albedo_color = f_.ink_color;
    }
    if (auto* body = body_root->find_child_as<platform::MeshInstance3D>("Body")) {
        if (auto m = std::dynamic_pointer_cast<platform::StandardMaterial3D>(body->material_override))
            m->albedo_color = glm::mix(EMERGENCY_BODY_COLOR, glm::vec4(1.0f), hit_flash);
    }
    f_._update_status_values();
}

namespace {
void set_dither_fade(platform::Node& n, float amount) {
    if (auto* v = dynamic_cast<platform::VisualInstance3D*>(&n)) v->dither_fade = amount;
    for (const auto& c : n.children())
        set_dither_fade(*c, amount);
}
}  // namespace

void FighterPresentation::set_camera_fade(float amount) {
    if (body_root) set_dither_fade(*body_root, std::clamp(amount, 0.0f, 1.0f));
}

void FighterPresentation::process(double real_delta) {
    if (hit_flash <= 0.0f) return;
    hit_flash = std::max(0.0f, hit_flash - static_cast<float>(real_delta) * (HIT_FLASH_START / HIT_FLASH_TIME));
    _apply_ink_color();
}

// ---------------------------------------------------------------- clips

// The emergency body carries no clips: without a clip player nothing starts and nothing is recorded.
bool FighterPresentation::_has_clip(const std::string& clip) const {
    return std::find(clip_names.begin(), clip_names.end(), clip) != clip_names.end();
}

void FighterPresentation::reset_clip() {
    current_anim.clear();
    current_anim_speed = 1.0f;
    anim_lock = 0.0f;
}

void FighterPresentation::_play_animation(const std::string& clip, float /*blend*/, float speed, bool force) {
    if (!_has_clip(clip)) return;
    if (!force && clip == current_anim && std::abs(speed - current_anim_speed) < 0.02f) return;
    current_anim = clip;
    current_anim_speed = speed;
}

void FighterPresentation::_update_animation_state(bool landed) {
    if (!_has_clip("idle") || f_.hp <= 0.0f) return;
    if (landed && f_._previous_vertical_velocity < -5.0f && anim_lock <= 0.0f) {
        _play_animation("land", 0.045f, 1.78f, false);
        anim_lock = 0.2f;
        return;
    }
    if (anim_lock > 0.0f) return;
    const FighterLocomotion& loco = f_.locomotion();
    const float flat_speed = glm::length(f_._flat_velocity());
    const char* clip = "idle";
    if (!f_.is_on_floor()) {
        if (f_.velocity.y > 0.5f)
            clip = "jump_up";
        else if (loco.is_hovering)
            clip = "float_air";
        else
            clip = "jump_down";
    } else if (loco.sneaking) {
        clip = "crouch_walk";
    } else if ((loco.sprinting || f_.is_enemy) && flat_speed > 0.68f * f_.move_speed) {
        clip = "run";
    } else if (flat_speed > 0.45f) {
        clip = "run";
    }
    _play_animation(clip, 0.12f, 1.0f, false);
}

// ---------------------------------------------------------------- the brush swing

void FighterPresentation::start_brush_swing(float duration, float /*direction*/, bool /*heavy*/) {
    if (!brush_tip) return;  // nothing to swing
    brush_swing_active = true;
    brush_swing_time = std::max(duration, 0.05f);
}

void FighterPresentation::count_down_timers(float dt) {
    if (brush_swing_time <= 0.0f) return;
    brush_swing_time = std::max(0.0f, brush_swing_time - dt);
    if (brush_swing_time <= 0.0f) brush_swing_active = false;
}

bool FighterPresentation::_is_weapon_attack_animation() const {
    for (const char* clip : {"combo_1", "combo_2", "combo_3", "slash_out", "slash_in", "great_slash", "heavy",
                             "ki_finisher"})
        if (current_anim == clip) return true;
    return false;
}

// ---------------------------------------------------------------- sounds

void FighterPresentation::_build_audio() {
    struct Player {
        platform::Ref<platform::AudioPlayer3D>* slot;
        const char* name;
        float db;
    };
    const std::array<Player, 3> players{{
        {&audio_whoosh_, "WhooshAudio", -7.0f},
        {&audio_charge_, "ChargeAudio", -11.0f},
        {&audio_jump_, "JumpAudio", -8.0f},
    }};
    for (const Player& p : players) {
        if (*p.slot) continue;
        auto* a = f_.make_child<platform::AudioPlayer3D>(p.name);
        a->set_bus("SFX");
        a->set_volume_db(p.db);
        a->set_unit_size(4.0f);
        *p.slot = a;
    }
    if (audio_charge_) audio_charge_->set_loop(true);
}

void FighterPresentation::_play_sfx(const std::string& path, float volume_db, float pitch, float max_distance) {
    if (f_.net_puppet) return;  // a puppet hears only what the host replays
    if (!f_.net_predicted) {
        platform::Value ev = platform::Value::object();
        ev["kind"] = "sfx";
        ev["path"] = path;
        ev["vol"] = volume_db;
        ev["pitch"] = pitch;
        ev["dist"] = max_distance;
        f_._emit_visual_event(ev);
    }
    if (!f_.is_inside_tree()) return;
    platform::AudioPlayer3D* p = f_.make_child<platform::AudioPlayer3D>("OneShotSfx");
    p->set_bus("SFX");
    p->set_volume_db(volume_db);
    p->set_pitch_scale(pitch);
    p->set_unit_size(4.0f);
    p->set_max_distance(max_distance);
    p->set_free_on_finish(true);
    if (!p->play_path(path)) p->queue_free();
}

void FighterPresentation::set_charge_loop(bool on) {
    if (!audio_charge_) return;
    if (on && !audio_charge_->is_playing()) {
        // The file loads on first use; one that does not load leaves the loop silent.
        if (!audio_charge_->play_path(KI_CHARGE_SOUND)) audio_charge_->stop();
    } else if (!on && audio_charge_->is_playing()) {
        audio_charge_->stop();
    }
}

void FighterPresentation::play_whoosh(float pitch) {
    if (!audio_whoosh_ || f_.net_puppet) return;
    audio_whoosh_->set_pitch_scale(pitch);
    audio_whoosh_->play_path(WHOOSH_SOUND);
}

void FighterPresentation::play_ki_jump_sound() {
    if (!audio_jump_ || f_.net_puppet) return;
    audio_jump_->set_pitch_scale(0.98f);
    audio_jump_->play_path(KI_JUMP_SOUND);
}

}  // namespace vantrel
