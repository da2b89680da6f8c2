/*
 * Splits a landed hit or a knock-out into what changes the match, applied at once, and what is
 * seen and heard, which waits in the world's event queue while a physics step runs. setup()
 * supplies the systems used here, and the impact frame shows only after _build_impact_frame(). Two
 * flags steer the nested calls: replaying_host_effect lets an online guest through, and
 * relay_suppressed stops the host sending the parts of an effect already sent. Code that changes a
 * flag puts the earlier value back, so calls can nest. Screen splats live in one region per view
 * and free themselves when their tween ends.
 */
#include "game/rules/hit_feedback.h"

#include <algorithm>
#include <cmath>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_world.h"
#include "game/fighter/match_events.h"
#include "game/rules/match_context.h"
#include "game/rules/match_state.h"
#include "game/rules/rules_host.h"
#include "game/rules/time_scale.h"
#include "game/shell/camera_rig.h"
#include "platform/assets/image.h"
#include "platform/audio/audio_player.h"
#include "platform/core/log.h"
#include "platform/core/scene_tree.h"
#include "platform/render/camera3d.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/canvas_layer.h"
#include "platform/ui/control_tween.h"
#include "platform/ui/gui.h"

namespace vantrel {

namespace {
constexpr const char* HEAVY_SOUND = "assets/audio/impact_heavy.wav";
constexpr const char* LIGHT_SOUND = "assets/audio/impact_light.wav";
constexpr float SPLAT_ALPHA = 0.9f;
// A splat appears at about a third of its size and springs to full size in 0.09 s.
constexpr float SPLAT_START_SCALE = 0.35f;
constexpr float KO_SPLAT_SIZE = 1.3f;
}  // namespace

const std::array<HitTier, 4>& HitFeedback::HIT_TIERS() {
    // Ordered from the highest min_strength down, because hit_tier() takes the first match. A new
    // tier must keep that order, and the last one must stay the weakest since it is also the
    // fallback.
    static const std::array<HitTier, 4> tiers{{
        {"heavy", 0.16f, 0.31f, 34, 1.0f, true, 2, true, 50, HEAVY_SOUND, -3.5f, -11.0f, 0.105},
        {"finisher", 0.115f, 0.18f, 26, 0.8f, true, 1, false, 34, HEAVY_SOUND, -3.5f, -11.0f, 0.075},
        {"medium", 0.095f, 0.1f, 20, 0.66f, false, 0, false, 24, LIGHT_SOUND, -7.0f, -13.0f, 0.05},
        {"light", 0.0f, 0.055f, 14, 0.48f, false, 0, false, 14, LIGHT_SOUND, -7.0f, -13.0f, 0.034},
    }};
    return tiers;
}

const HitTier& HitFeedback::hit_tier(double strength) {
    // Compared in single precision: the attacks state their strengths as floats, and 0.095f widened to
    // a double lies just below 0.095.
    const float s = static_cast<float>(strength);
    // A strength of 0.12 misses heavy (0.16) and stops at finisher (0.115); exactly 0.095 is
    // medium.
    for (const HitTier& t : HIT_TIERS())
        if (s >= t.min_strength) return t;
    // Reached by a negative strength or NaN, which match no tier: they count as light.
    return HIT_TIERS().back();
}

HitFeedback::HitFeedback() : platform::Node("HitFeedback") {}
HitFeedback::~HitFeedback() = default;

// The fighters, the rig and the sound player are kept as Refs and looked up again at each use. The
// other pointers are kept raw, so what they point to must outlive this node or be set again.
void HitFeedback::setup(const MatchContext& context) {
    host_ = context.host;
    world_ = context.world;
    state_ = context.state;
    time_ = context.time_scale;
    player_ = context.player;
    enemy_ = context.enemy;
    rig_ = context.camera_rig;
    splats_ = context.splats;
    impact_audio_ = context.impact_audio;
}

// A guest shows effects only while replaying the host's. Without a state nothing is refused.
bool HitFeedback::_guest_refuses() const {
    return state_ && state_->_is_online_guest() && !replaying_host_effect;
}

// Sends the call only from an online host and only when no outer effect covers it. The numbers
// travel as an array without names, so their order at each call is part of the message.
void HitFeedback::_relay(const char* name, std::initializer_list<double> args) {
    if (!host_ || relay_suppressed || !host_->_is_online_host()) return;
    platform::Value a = platform::Value::array();
    for (double v : args) a.push_back(v);
    host_->_relay_effect(name, a);
}

// The flash fills the screen once it is laid out. Until then its size may be near zero, so the
// viewport is asked instead; outside a tree the result is 0 by 0.
glm::vec2 HitFeedback::_screen_size() const {
    if (_impact_flash && _impact_flash->size().x >= 2.0f && _impact_flash->size().y >= 2.0f)
        return _impact_flash->size();
    if (platform::SceneTree* t = tree()) return platform::Gui::of(*t).viewport_size();
    return {0.0f, 0.0f};
}

// ---------------------------------------------------------------- hits

void HitFeedback::_on_hit_landed(const glm::vec3& position, const glm::vec4& colour, double strength) {
    if (_guest_refuses()) return;
    // The earlier value is restored below rather than false, so a call made inside an already
    // suppressed effect leaves it suppressed.
    const bool was = relay_suppressed;
    relay_suppressed = true;
    _on_hit_landed_effects(position, colour, strength);
    relay_suppressed = was;
}

int HitFeedback::_on_hit_landed_effects(const glm::vec3& position, const glm::vec4& colour, double strength) {
    if (!std::isfinite(strength) || !std::isfinite(position.x) || !std::isfinite(position.y) ||
        !std::isfinite(position.z))
        return TimeScale::NO_TOKEN;
    const HitTier& tier = hit_tier(strength);
    // What changes the match happens now: the floor ink and the hit-stop. What is seen and heard of
    // the hit is an event of the step, shown once the step is over (at once outside a step: a replay).
    if (world_) world_->paint_floor_ink(position, colour, 0.3f + static_cast<float>(strength) * 2.6f);
    // The replay flag travels with the event, because by the time the event is read the flag here
    // may have been put back.
    const HitEffectsEvent seen{position, colour, strength, replaying_host_effect};
    const platform::SceneTree* t = tree();
    if (world_ && t && t->is_in_physics_step())
        world_->events().push(seen);
    else
        present_hit(seen);
    // 10.
    if (state_ && state_->online_mode) return TimeScale::NO_TOKEN;
    // A heavy hit asks for 0.105 s at scale 0.03, so the game itself advances only about 0.003 s.
    return _hitstop(tier.hitstop);
}

// Sets both flags for the nested calls from the event and restores them at the end. An early
// return added between the two would leave them changed for later calls.
void HitFeedback::present_hit(const HitEffectsEvent& hit) {
    const glm::vec3& position = hit.position;
    const glm::vec4& colour = hit.color;
    const double strength = hit.strength;
    const HitTier& tier = hit_tier(strength);
    const bool was_replaying = replaying_host_effect;
    const bool was_suppressed = relay_suppressed;
    replaying_host_effect = hit.replayed;
    relay_suppressed = true;  // the hit event carries what it shows
    platform::Random& rng = tree() ? tree()->cosmetic_rng() : rng_;
    // 1-5.
    if (VantrelCameraRig* rig = rig_.get()) rig->add_impact_punch(tier.camera_punch);
    if (host_) {
        host_->_spawn_hit_ink_card(position, colour, strength);
        host_->spawn_slash_cut_mark(position + glm::vec3(0, 0.25f, 0), colour, strength, tier.crossed_cut);
        host_->_spawn_ink_droplets(position, colour, tier.droplets, tier.droplet_spread);
    }
    // 6. Strong hits; only a hit nearer the player than the rival splashes the solo screen.
    if (tier.screen_splats > 0) {
        if (host_) host_->spawn_manga_impact_burst(position, colour);
        // The frame plays for a strong hit whichever fighter is nearer; only the splats below
        // depend on the view.
        _play_impact_frame(position, tier.big_frame);
        // In local versus the splats go to the half of the nearer fighter, so a hit beside the
        // rival marks the right half.
        const int view = _view_of_fighter(_fighter_nearest(position));
        if (view != VIEW_NONE) splash_screen(colour, view, tier.screen_splats, 1.0f);
    }
    // 7-9.
    if (host_) {
        host_->vibrate(tier.vibration_msec);
        host_->_play_world_sfx(tier.world_sound, position, tier.world_sound_db,
                               static_cast<float>(rng.randf_range(0.95, 1.05)), WORLD_SOUND_DISTANCE);
    }
    // One player serves all hits, so it is moved, pitched and levelled before play().
    if (platform::AudioPlayer3D* p = impact_audio_.get()) {
        p->set_global_position(position);
        p->set_pitch_scale(static_cast<float>(rng.randf_range(0.94, 1.08)));
        p->set_volume_db(tier.impact_sound_db);
        p->play();
    }
    replaying_host_effect = was_replaying;
    relay_suppressed = was_suppressed;
}

// Also checked for online play here, so a direct call cannot change the time scale of an online
// match.
int HitFeedback::_hitstop(double seconds) {
    if (!time_ || (state_ && state_->online_mode)) return TimeScale::NO_TOKEN;
    return time_->request_for(HITSTOP_SCALE, seconds);
}

int HitFeedback::slow_motion(double scale, double duration) {
    if (_guest_refuses()) return TimeScale::NO_TOKEN;
    // Sent before the online check below, so an online host passes the call on while its own time
    // scale stays as it is.
    _relay("slow_motion", {scale, duration});
    if (!time_ || (state_ && state_->online_mode)) return TimeScale::NO_TOKEN;
    return time_->request_for(scale, duration);
}

// ---------------------------------------------------------------- the impact frame

void HitFeedback::_build_impact_frame() {
    // A second call keeps the existing overlay instead of stacking another.
    if (_impact_layer) return;
    _impact_layer = make_child<platform::CanvasLayer>("ImpactFrame", 0);
    _impact_layer->set_process_while_paused(true);
    _impact_flash = _impact_layer->make_child<platform::ColorRect>("Flash", glm::vec4(1, 1, 1, 0));
    _impact_flash->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
    // The overlay covers the whole screen even when transparent, so it must let the mouse through
    // to the controls below.
    _impact_flash->set_mouse_filter(platform::MouseFilter::Ignore);
    _impact_lines = _impact_layer->make_child<platform::TextureRect>("SpeedLines");
    _impact_lines->set_texture(platform::load_texture(IMPACT_LINES_TEXTURE));
    // Lets the offsets alone decide the size of the lines, whatever the size of the image.
    _impact_lines->set_ignore_texture_size(true);
    _impact_lines->set_stretch_mode(platform::TextureStretchMode::Scale);
    _impact_lines->set_modulate({1, 1, 1, 0});
    _impact_lines->set_mouse_filter(platform::MouseFilter::Ignore);
}

void HitFeedback::_play_impact_frame(const glm::vec3& world_position, bool big) {
    if (_guest_refuses()) return;
    _relay("impact_frame", {world_position.x, world_position.y, world_position.z, big ? 1.0 : 0.0});
    // Comes after the relay: a host without the overlay still sends the frame.
    if (!_impact_layer || !_impact_flash || !_impact_lines) return;
    const glm::vec2 screen = _screen_size();
    // The screen centre stands in when there is no camera, the hit is behind it or the projection
    // is not finite.
    glm::vec2 at = screen * 0.5f;
    const VantrelCameraRig* rig = rig_.get();
    if (const platform::Camera3D* cam = rig ? rig->camera() : nullptr; cam && !cam->is_position_behind(world_position)) {
        const glm::vec2 p = cam->unproject_position(world_position);
        if (std::isfinite(p.x) && std::isfinite(p.y)) at = p;
    }
    // A square large enough to spread far past the hit. On a 1920 by 1080 screen a big frame is
    // 4416 wide, so even centred on the left edge it reaches 2208 to the right, past the far edge.
    const float side = std::max(screen.x, screen.y) * (big ? 2.3f : 1.9f);
    // With all anchors at the top left corner the offsets are plain pixel positions.
    _impact_lines->set_anchors(0, 0, 0, 0);
    _impact_lines->set_offsets(at.x - side * 0.5f, at.y - side * 0.5f, at.x + side * 0.5f, at.y + side * 0.5f);
    _impact_lines->set_modulate({1, 1, 1, big ? 1.0f : 0.8f});
    // Must be set before the tween is built, which takes its starting alpha from the flash.
    _impact_flash->set_color({1, 1, 1, big ? 0.34f : 0.2f});
    // A newer frame takes over from one still fading.
    if (impact_tween_) impact_tween_->kill();
    auto tw = _impact_layer->create_tween();
    impact_tween_ = tw;
    // Both fades run side by side in real time. At the hit-stop scale of 0.03 a 0.12 s fade would
    // otherwise last 4 s.
    tw->set_ignore_time_scale().set_pause_mode(platform::TweenPauseMode::Process).set_parallel();
    platform::ColorRect* flash = _impact_flash;
    // The tween may outlive the flash, so the callback holds a Ref and checks it.
    const platform::Ref<platform::ColorRect> flash_ref = flash;
    tw->tween_method<float>(
        [flash_ref](float a) {
            if (platform::ColorRect* f = flash_ref.get()) f->set_color({1, 1, 1, a});
        },
        flash->color().a, 0.0f, 0.12);
    // The lines outlast the flash: they are gone after 0.21 s for a big frame and 0.19 s for a
    // small one, the flash after 0.12 s.
    platform::tween_modulate(*tw, _impact_lines, {1, 1, 1, 0}, 0.14).set_delay(big ? 0.07 : 0.05);
}

// ---------------------------------------------------------------- the KO moment

void HitFeedback::_ko_moment(const glm::vec3& world_position) {
    if (_guest_refuses()) return;
    _relay("ko_moment", {world_position.x, world_position.y, world_position.z});
    // The KO has just been sent under its own name, so slow_motion() must not send a second
    // message.
    const bool was = relay_suppressed;
    relay_suppressed = true;
    slow_motion(KO_SLOWMO_SCALE, KO_SLOWMO_TIME);
    relay_suppressed = was;
    // The slow motion is the match's; the frame, zoom and shake are seen once the step is over.
    const KoMomentEvent seen{world_position, replaying_host_effect};
    const platform::SceneTree* t = tree();
    if (world_ && t && t->is_in_physics_step())
        world_->events().push(seen);
    else
        present_ko_moment(seen);
}

void HitFeedback::present_ko_moment(const KoMomentEvent& ko) {
    const bool was_replaying = replaying_host_effect;
    const bool was_suppressed = relay_suppressed;
    replaying_host_effect = ko.replayed;
    relay_suppressed = true;  // the KO moment's own relay carries it
    _play_impact_frame(ko.position, true);
    replaying_host_effect = was_replaying;
    relay_suppressed = was_suppressed;
    if (VantrelCameraRig* rig = rig_.get()) {
        // Passes 0.85 s, a little longer than the 0.7 s of slow motion.
        rig->ko_zoom(KO_ZOOM, static_cast<float>(KO_SLOWMO_TIME + 0.15));
        rig->add_shake(KO_SHAKE);
    }
}

// ---------------------------------------------------------------- screen ink

Fighter* HitFeedback::_fighter_nearest(const glm::vec3& position) const {
    Fighter* p = player_.get();
    Fighter* e = enemy_.get();
    // With one fighter missing the other is the nearest; with both missing the result is null,
    // which _view_of_fighter() turns into VIEW_NONE.
    if (!p || !e) return p ? p : e;
    const float dp = glm::distance(p->global_position(), position);
    const float de = glm::distance(e->global_position(), position);
    // A tie goes to the player.
    return de < dp ? e : p;
}

int HitFeedback::_view_of_fighter(const Fighter* fighter) const {
    if (!fighter) return VIEW_NONE;
    const bool is_player = fighter == player_.get();
    if (state_ && state_->local_versus) return is_player ? 0 : 1;
    return is_player ? VIEW_FULL : VIEW_NONE;
}

platform::Control* HitFeedback::_screen_ink_root(int view) {
    // A region that has been freed leaves an empty Ref in the map, so it is built again below.
    if (auto it = _screen_ink_roots.find(view); it != _screen_ink_roots.end())
        if (platform::Control* c = it->second.get()) return c;
    if (!_screen_ink_layer) _screen_ink_layer = make_child<platform::CanvasLayer>("ScreenInk", 0);
    auto* region = _screen_ink_layer->make_child<platform::Control>(platform::strformat("ScreenInkView%d", view));
    region->set_mouse_filter(platform::MouseFilter::Ignore);
    // Keeps ink from one half of a split screen from running into the other.
    region->set_clip_contents(true);
    if (view == 0) region->set_anchors(0.0f, 0.0f, 0.5f, 1.0f);
    else if (view == 1) region->set_anchors(0.5f, 0.0f, 1.0f, 1.0f);
    else region->set_anchors(0.0f, 0.0f, 1.0f, 1.0f);
    region->set_offsets(0, 0, 0, 0);
    _screen_ink_roots[view] = region;
    return region;
}

int HitFeedback::screen_splat_count(int view) const {
    const auto it = _screen_ink_roots.find(view);
    const platform::Control* c = it == _screen_ink_roots.end() ? nullptr : it->second.get();
    if (!c) return 0;
    int n = 0;
    // Splats that have finished but are still waiting to be freed are not counted.
    for (const auto& child : c->children())
        if (!child->is_queued_for_deletion()) ++n;
    return n;
}

void HitFeedback::splash_screen(const glm::vec4& colour, int view, int amount, float size_scale) {
    if (!splats_ || splats_->empty() || view == VIEW_NONE || amount <= 0 || !tree()) return;
    platform::Control* root = _screen_ink_root(view);
    glm::vec2 area = root->size();
    // A region made just now may have no size yet, so it is worked out from the screen: at 1920 by
    // 1080 a half view gives 960 by 1080.
    if (area.x < 2.0f || area.y < 2.0f) {
        area = _screen_size();
        if (view == 0 || view == 1) area.x *= 0.5f;
    }
    platform::Random& rng = tree()->cosmetic_rng();
    const int count = std::min(amount, 16);
    for (int i = 0; i < count; ++i) {
        const auto& tex = (*splats_)[static_cast<size_t>(rng.randi_range(0, int(splats_->size()) - 1))];
        const float side = area.y * static_cast<float>(rng.randf_range(0.42, 0.62)) * size_scale;
        const float a = static_cast<float>(rng.randf_range(0.0, 2.0 * M_PI));
        const float r = static_cast<float>(rng.randf_range(0.26, 0.46));
        // Puts the splat on an oval ring around the centre, 0.26 to 0.46 of the view away on each
        // axis. In a 1920 by 1080 view, angle 0 with r 0.46 gives about (1843, 540).
        const glm::vec2 centre = area * 0.5f + glm::vec2(std::cos(a) * area.x * r, std::sin(a) * area.y * r);
        auto* splat = root->make_child<platform::TextureRect>("Splat");
        splat->set_texture(tex);
        splat->set_ignore_texture_size(true);
        splat->set_stretch_mode(platform::TextureStretchMode::Scale);
        splat->set_mouse_filter(platform::MouseFilter::Ignore);
        splat->set_anchors(0, 0, 0, 0);
        splat->set_offsets(centre.x - side * 0.5f, centre.y - side * 0.5f, centre.x + side * 0.5f,
                           centre.y + side * 0.5f);
        // Turning and growing happen around the middle of the splat, not its corner.
        splat->set_pivot_offset({side * 0.5f, side * 0.5f});
        splat->set_rotation(static_cast<float>(rng.randf_range(0.0, 2.0 * M_PI)));
        splat->set_modulate({colour.r, colour.g, colour.b, SPLAT_ALPHA});
        splat->set_scale({SPLAT_START_SCALE, SPLAT_START_SCALE});
        auto tw = splat->create_tween();
        tw->set_ignore_time_scale();
        platform::tween_scale(*tw, splat, {1.0f, 1.0f}, 0.09).set_trans(platform::Trans::Back).set_ease(platform::Ease::Out);
        tw->tween_interval(SCREEN_INK_HOLD + rng.randf_range(0.0, 0.2));
        // Read after the offsets are set, so the slide starts where the splat was placed and runs
        // down by 14% of its side.
        const glm::vec2 down = splat->position() + glm::vec2(0.0f, 0.14f * side);
        platform::tween_position(*tw, splat, down, SCREEN_INK_FADE).set_trans(platform::Trans::Quad).set_ease(platform::Ease::In);
        // Joins the fade to the slide; without it the splat would slide first and fade afterwards.
        tw->parallel();
        platform::tween_modulate(*tw, splat, {colour.r, colour.g, colour.b, 0.0f}, SCREEN_INK_FADE);
        const platform::Ref<platform::TextureRect> ref = splat;
        // Runs last, 1.39 to 1.59 s after the start: 0.09 growing, 0.45 to 0.65 holding, 0.85
        // fading.
        tw->tween_callback([ref] {
            if (platform::TextureRect* s = ref.get()) s->queue_free();
        });
    }
}

void HitFeedback::splash_screen_ko(const glm::vec4& colour) {
    // One message covers the whole splash, since splash_screen() sends nothing itself.
    _relay("splash_screen_ko", {colour.r, colour.g, colour.b, colour.a});
    if (state_ && state_->local_versus) {
        // Both halves get 4 splats whoever was knocked out; a single view gets 5.
        splash_screen(colour, 0, 4, KO_SPLAT_SIZE);
        splash_screen(colour, 1, 4, KO_SPLAT_SIZE);
    } else {
        splash_screen(colour, VIEW_FULL, 5, KO_SPLAT_SIZE);
    }
}

}  // namespace vantrel
