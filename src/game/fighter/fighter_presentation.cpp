/*
 * Builds a fighter's body with two fallbacks, tints it, fades its hit flash and plays its sounds.
 * _build_body makes the body and remove_body drops it; body_root is the shared state that the
 * colour and fade steps test before touching a node. hit_flash links process, which lowers it, to
 * _apply_ink_color, which draws it on the emergency body. One-shots and the ki jump asked for in a
 * world go into its event queue and come back through play_event to the _now methods; without a
 * world they play at once.
 */
#include "game/fighter/fighter_presentation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_animation.h"
#include "game/fighter/fighter_brush.h"
#include "game/fighter/fighter_status.h"
#include "platform/anim/clip_player.h"
#include "platform/anim/model_scene.h"
#include "platform/anim/skeleton.h"
#include "platform/assets/image.h"
#include "game/shell/character_roster.h"
#include "platform/audio/audio_player.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/visual_instance.h"

namespace vantrel {

namespace {

constexpr glm::vec4 EMERGENCY_BODY_COLOR{0.92f, 0.92f, 0.92f, 1.0f};
// This name is the emergency body's only mark: is_emergency_body compares it, and that answer
// picks the recolour and flash path.
constexpr const char* EMERGENCY_BODY_NAME = "EmergencyFighter";
constexpr const char* ROSTER_BODY_NAME = "VRoidFighter";
constexpr const char* FALLBACK_BODY_NAME = "MixamoFighter";

// Each call makes a new material, so the band and the pack can be recoloured without touching the
// visor or another fighter.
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
    // Cleared first because only a load that succeeds sets it again. The emergency body therefore
    // leaves it false, which set_character relies on when it decides whether a body must be
    // rebuilt.
    f_._is_vroid_body = false;
    bool loaded = false;
    if (f_.wants_roster_body() && !entry.fbx.empty()) loaded = _load_body_model(entry.fbx, true);
    if (!loaded) loaded = _load_body_model(CHARACTER_PATH, false);
    if (!loaded) _build_emergency_character();
}

// Every failing test returns before the fighter is changed, and the unique_ptr frees a
// half-accepted instance, so _build_body can go straight on to its next choice.
bool FighterPresentation::_load_body_model(const std::string& path, bool roster_body) {
    if (!model_bodies || path.empty() || platform::resolve_resource_path(path).empty()) return false;
    std::unique_ptr<platform::Node> instance = platform::instantiate_model(path);
    if (!instance) return false;
    auto* root3d = dynamic_cast<platform::Node3D*>(instance.get());
    if (!root3d) return false;
    f_._is_vroid_body = roster_body;
    instance->set_name(roster_body ? ROSTER_BODY_NAME : FALLBACK_BODY_NAME);
    body_rest_scale = root3d->scale();
    // root3d is the same object as instance. The release hands ownership over to the Node3D
    // pointer made on the next line; without it two owners would delete one node.
    instance.release();
    body_root = f_.add_child(std::unique_ptr<platform::Node3D>(root3d));
    skeleton = FighterAnimation::_find_skeleton(*body_root);
    // Needs body_root, which was set just above, because the walk starts there.
    _stop_imported_animation_players();
    _style_body();
    return true;
}

void FighterPresentation::_set_dive_visible(bool visible_now) {
    if (body_root) body_root->set_visible(visible_now);
    if (platform::Node3D* anchor = f_.brush().brush_anchor()) anchor->set_visible(visible_now);
}

void FighterPresentation::_stop_imported_animation_players() {
    if (!body_root) return;
    std::vector<platform::ClipPlayer*> players;
    // The lambda takes itself as a parameter because it has no name to call inside its own body.
    // It only collects; the players are changed after the walk is over.
    auto walk = [&](auto&& self, platform::Node& n) -> void {
        if (auto* p = dynamic_cast<platform::ClipPlayer*>(&n)) players.push_back(p);
        for (const auto& c : n.children()) self(self, *c);
    };
    walk(walk, *body_root);
    for (platform::ClipPlayer* p : players) {
        p->stop();
        p->set_process_mode(platform::ProcessMode::Disabled);
    }
}

// The part names matter: _apply_ink_color finds "Body", "InkBand" and "InkPack" by them, so a
// renamed part would silently keep its old colour. No skeleton is set here; remove_body has
// already cleared that of an earlier body.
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

// The animation player and the skeleton handle go before the node itself is freed. body_root is
// cleared last, so has_body() turns false and no later call follows a dangling pointer. Without a
// body the first two steps still run.
void FighterPresentation::remove_body() {
    f_.animation().remove_player();
    skeleton.reset();
    if (!body_root) return;
    std::unique_ptr<platform::Node> old = f_.remove_child(body_root);
    old.reset();  // freed now: nothing of the old body is drawn again
    body_root = nullptr;
}

bool FighterPresentation::is_emergency_body() const {
    return body_root && body_root->name() == EMERGENCY_BODY_NAME;
}

void FighterPresentation::_apply_ink_color() {
    for (const auto& m : f_.brush().bristle_materials) m->set_shader_parameter("ink_color", f_.ink_color);
    if (!body_root) return;
    if (!is_emergency_body()) {
        _style_body();
        // Comes after the restyle, so that a colour change in the middle of a flash carries on at
        // the flash's present strength.
        if (hit_flash > 0.0f) _set_hit_flash(hit_flash);
        f_.status()._update_status_values();
        return;
    }
    for (const char* part : {"InkBand", "InkPack"}) {
        auto* mesh = body_root->find_child_as<platform::MeshInstance3D>(part);
        if (!mesh) continue;
        if (auto m = std::dynamic_pointer_cast<platform::StandardMaterial3D>(mesh->material_override))
            m->albedo_color = f_.ink_color;
    }
    if (auto* body = body_root->find_child_as<platform::MeshInstance3D>("Body")) {
        // The flash is mixed from the constant, not from the current colour, so repeated calls do
        // not drift towards white. At 0.9 the red channel is 0.92 + 0.08 * 0.9 = 0.992; at 0 the
        // same line restores the plain colour.
        if (auto m = std::dynamic_pointer_cast<platform::StandardMaterial3D>(body->material_override))
            m->albedo_color = glm::mix(EMERGENCY_BODY_COLOR, glm::vec4(1.0f), hit_flash);
    }
    f_.status()._update_status_values();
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
    // The rate is 0.9 / 0.16 = 5.625 per second, so a frame of 1/60 s takes off about 0.094 and
    // the tenth frame reaches the floor of 0. From then on the early return above skips the work.
    const float value = std::max(0.0f, hit_flash - static_cast<float>(real_delta) * (HIT_FLASH_START / HIT_FLASH_TIME));
    if (is_emergency_body()) {
        // Stored before the call, because _apply_ink_color reads hit_flash to mix the colour.
        hit_flash = value;
        _apply_ink_color();
    } else {
        _set_hit_flash(value);
    }
}

// ---------------------------------------------------------------- the brush swing

void FighterPresentation::start_brush_swing(float duration, float /*direction*/, bool /*heavy*/) {
    if (!f_.brush().tip()) return;  // nothing to swing
    brush_swing_active = true;
    // The floor keeps the timer above zero even for a zero or negative duration. count_down_timers
    // returns early at zero, so a swing started there would stay active until stop_brush_swing.
    brush_swing_time = std::max(duration, 0.05f);
    f_.brush()._reset_brush_trail();
}

void FighterPresentation::count_down_timers(float dt) {
    if (brush_swing_time <= 0.0f) return;
    brush_swing_time = std::max(0.0f, brush_swing_time - dt);
    // The flag falls in the very step that uses up the time: 0.05 s with steps of 0.02 s leaves
    // 0.03, then 0.01, then 0 and the swing is over.
    if (brush_swing_time <= 0.0f) brush_swing_active = false;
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
        // A filled slot is left alone, so calling this again adds no second player.
        if (*p.slot) continue;
        auto* a = f_.make_child<platform::AudioPlayer3D>(p.name);
        a->set_bus("SFX");
        a->set_volume_db(p.db);  // heard with the platform's own distance fall-off, unlike the one-shots
        *p.slot = a;
    }
    if (audio_charge_) audio_charge_->set_loop(true);
}

const std::vector<std::string>& FighterPresentation::FIGHTER_SOUNDS() {
    // play_remote_sfx drops any id not listed here, so a new one-shot that must also be heard on
    // other machines has to be added.
    static const std::vector<std::string> ids{
        "landing",   "ki_charge",    "charge_full", "heavy_windup", "crescent_release", "climb_grab", "dash",
        "mantle",    "wall_kick",    "ink_splat",   "wave_rush",    "rune_wave",        "rune_shot",  "combo_1",
        "combo_2",   "combo_3",      "heavy_impact", "body_fall",   "get_up",           "rune_burst", "blink",
        "thunder",   "parry",        "cannon_charge", "cannon_final", "cannon_shot"};
    return ids;
}

bool FighterPresentation::is_fighter_sound_path(std::string_view path) {
    static constexpr std::string_view DIR = "assets/audio/", EXT = ".wav";
    if (!path.starts_with(DIR) || !path.ends_with(EXT)) return false;
    // The prefix holds no dot and so cannot overlap the extension; the length is at least 17 and
    // the subtraction cannot wrap. "assets/audio/dash.wav" has 21 characters, which leaves 21 - 13
    // - 4 = 4 for "dash". The whole id must match, so a path into a subfolder fails.
    const std::string_view id = path.substr(DIR.size(), path.size() - DIR.size() - EXT.size());
    const auto& ids = FIGHTER_SOUNDS();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

int FighterPresentation::one_shot_voices() const {
    int n = 0;
    for (const auto& r : one_shots_) n += r && r->is_playing() ? 1 : 0;
    return n;
}

void FighterPresentation::_play_sfx(const char* path, float volume_db, float pitch, float max_distance) {
    if (f_.net_puppet && !playing_remote_sfx) return;  // a puppet hears only what the host relays
    // In a world the step only records the sound; it plays once the step is over.
    if (FighterWorld* w = f_._world()) {
        w->events().push(FighterSoundEvent{&f_, path, volume_db, pitch, max_distance});
        return;
    }
    play_sfx_now(path, volume_db, pitch, max_distance);
}

void FighterPresentation::play_event(const FighterSoundEvent& sound) {
    // The fighter may be gone by the time the event is played; its sound is then dropped.
    Fighter* f = sound.fighter.get();
    if (!f) return;
    if (sound.voice == FighterSoundEvent::Voice::KiJump)
        f->presentation().play_ki_jump_sound_now();
    else
        f->presentation().play_sfx_now(sound.path, sound.volume_db, sound.pitch, sound.max_distance);
}

void FighterPresentation::play_sfx_now(const std::string& path, float volume_db, float pitch, float max_distance) {
    // Tested again because play_event comes here without passing through _play_sfx.
    if (f_.net_puppet && !playing_remote_sfx) return;
    // Only a fighter that is neither a puppet nor predicted announces its sounds. This happens
    // before the tree test, so the event goes out even when nothing can be heard here.
    if (!f_.net_puppet && !f_.net_predicted) {
        platform::Value ev = platform::Value::object();
        ev["kind"] = "sfx";
        ev["path"] = path;
        ev["vol"] = volume_db;
        ev["pitch"] = pitch;
        ev["dist"] = max_distance;
        f_._emit_visual_event(ev);
    }
    if (!f_.is_inside_tree()) return;
    // A voice whose sound has ended takes the new one; else a new voice under the cap; else the
    // oldest still sounding yields.
    std::erase_if(one_shots_, [](const platform::Ref<platform::AudioPlayer3D>& r) { return !r; });
    platform::AudioPlayer3D* p = nullptr;
    // Taking a voice out and appending it again at the end keeps the list in order of start, so
    // index 0 is the oldest. With eight voices all sounding, the ninth sound stops and reuses
    // index 0. The erase shifts the indices, but the search loop ends as soon as p is set.
    auto take = [&](size_t i) {
        p = one_shots_[i].get();
        one_shots_.erase(one_shots_.begin() + static_cast<std::ptrdiff_t>(i));
    };
    for (size_t i = 0; i < one_shots_.size() && !p; ++i)
        if (!one_shots_[i]->is_playing()) take(i);
    if (!p && static_cast<int>(one_shots_.size()) >= MAX_ONE_SHOT_VOICES) {
        take(0);
        p->stop();
    }
    if (!p) {
        p = f_.make_child<platform::AudioPlayer3D>("OneShotSfx");
        p->set_bus("SFX");
        p->set_unit_size(4.0f);
    }
    // Set for every sound, since a reused voice still holds the values of its last one.
    p->set_volume_db(volume_db);
    p->set_pitch_scale(pitch);
    p->set_max_distance(max_distance);
    // A sound that does not load leaves the voice silent, ready for the next.
    p->play_path(path);
    one_shots_.emplace_back(p);
}

void FighterPresentation::play_remote_sfx(const std::string& path, float volume_db, float pitch, float max_distance) {
    if (!is_fighter_sound_path(path)) return;
    // std::clamp lets a NaN through, so values that are not finite are replaced first. A pitch of
    // 9 becomes 2, but an infinite one becomes 1.
    auto finite_or = [](float v, float fallback) { return std::isfinite(v) ? v : fallback; };
    // Opens the puppet guard in play_sfx_now for this one call; left on, it would let the puppet's
    // own local sounds through as well.
    playing_remote_sfx = true;
    play_sfx_now(path, std::clamp(finite_or(volume_db, -6.0f), -40.0f, 6.0f), std::clamp(finite_or(pitch, 1.0f), 0.5f, 2.0f),
              std::clamp(finite_or(max_distance, 30.0f), 1.0f, 100.0f));
    playing_remote_sfx = false;
}

void FighterPresentation::set_charge_loop(bool on) {
    if (!audio_charge_) return;
    // Acts only on a change, so a caller may repeat the same state without restarting the loop.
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
    if (f_.net_puppet) return;
    if (FighterWorld* w = f_._world()) {
        FighterSoundEvent sound{&f_, KI_JUMP_SOUND};
        // The voice mark makes play_event use the standing jump player instead of a one-shot
        // voice.
        sound.voice = FighterSoundEvent::Voice::KiJump;
        w->events().push(std::move(sound));
        return;
    }
    play_ki_jump_sound_now();
}

void FighterPresentation::play_ki_jump_sound_now() {
    if (!audio_jump_ || f_.net_puppet) return;
    audio_jump_->set_pitch_scale(0.98f);
    audio_jump_->play_path(KI_JUMP_SOUND);
}

}  // namespace vantrel
