// Bursts and hit feedback: the ink boom, the cannon's muzzle and impact effects, the ki jump and
// landing bursts, the shield block, projectile trails and impacts, wall impacts, the world sounds,
// the hit card, the slash cut mark and the two fighter queries of the hit effects.
#include "game/effects/effects_internal.h"
#include "game/fighter/step_ink.h"
#include "platform/audio/audio_player.h"

namespace vantrel {

using platform::Ease;
using platform::Trans;
using platform::value::from_vec;
using namespace effects_internal;

namespace {

constexpr glm::vec3 BOOM_DARK{0.02f, 0.02f, 0.025f};
constexpr glm::vec3 CARD_OUTLINE{0.008f, 0.008f, 0.012f};
constexpr glm::vec3 CUT_DARK{0.01f, 0.01f, 0.015f};
constexpr const char* HEAVY_IMPACT_SOUND = "assets/audio/impact_heavy.wav";

// glm takes columns, so this is a pure per-axis scale. As a particle's basis it fixes the full
// size, and the scale track then multiplies it.
glm::mat3 diag(float x, float y, float z) {
    return glm::mat3(glm::vec3(x, 0, 0), glm::vec3(0, y, 0), glm::vec3(0, 0, z));
}

}  // namespace

// ---------------------------------------------------------------- derived numbers

int EffectsSystem::boom_blob_count(float size_scale) {
    // The scale is clamped, then rounded half away from zero: 0.3 and 0.35 give 4, 0.5 and 0.55 give
    // 5, 0.95 and 1.0 give 9.
    const float s = std::isfinite(size_scale) ? std::clamp(size_scale, 0.4f, 1.5f) : 0.4f;
    // The clamp limits the count to between 4 and 14: a scale of 1.5 gives 13.5, rounded to 14.
    // NaN and infinity count as 0.4, because converting such a float to int is undefined.
    return static_cast<int>(std::round(9.0f * s));
}

// The drop count is cut to a whole number, not rounded: strength 0.5 gives 10 + 6 = 16 drops, and
// 0.46 + 0.2 = 0.66 for the third value.
EffectsSystem::LandingBurst EffectsSystem::landing_burst(float fall_speed) {
    const float k = landing_strength(fall_speed);
    return LandingBurst{k, landing_cluster_radius(fall_speed), 0.46f + 0.4f * k, 0.055f * k,
                        static_cast<int>(10.0f + 12.0f * k)};
}

float EffectsSystem::cut_mark_length(float strength) {
    return std::clamp(1.7f + 5.0f * strength, 1.8f, 2.8f);
}

// The size grows smoothly with strength, while the other three values switch together at 0.12.
// Strength 0.1 gives size 0.72 + 0.46 = 1.18 with 10 drops; 0.12 gives 1.272 with 18.
EffectsSystem::HitCard EffectsSystem::hit_card(float strength) {
    const bool strong = strength >= 0.12f;
    return HitCard{std::clamp(0.72f + 4.6f * strength, 0.82f, 1.72f), strong ? 0.34f : 0.24f, strong ? 18 : 10,
                   strong ? 0.74f : 0.44f};
}

// ---------------------------------------------------------------- the ink boom

uint16_t EffectsSystem::_solid_look() {
    const uint16_t solid = _look(FxMesh::Sphere, FxStyle::Solid, nullptr);
    // A negative outline means the solid look has no hull linked yet, so the link is made once and
    // later calls skip it. looks_ is indexed again after the second _look call instead of keeping
    // a reference across it, so nothing here depends on its elements staying in place.
    if (looks_[solid].outline < 0) {
        const uint16_t hull = _look(FxMesh::Sphere, FxStyle::Outline, nullptr);
        looks_[solid].outline = static_cast<int16_t>(hull);
    }
    return solid;
}

// Two flat splat cards with solid blobs thrown out around them. A size that is zero, negative or
// not finite draws nothing. Without splat textures the cards are left out and the blobs still fly.
void EffectsSystem::_spawn_ink_boom(const glm::vec3& center, const glm::vec4& color, float size_scale) {
    if (!std::isfinite(size_scale) || size_scale <= 0.0f) return;
    if (!splats_.empty()) {
        const platform::TexturePtr& tex = _pick(splats_);
        const uint16_t look = _look(FxMesh::Quad, FxStyle::Blend, tex.get());
        // Both cards share one texture and one spin, so the dark card, 4.6 against 4.2, shows as
        // an even rim around the coloured one.
        const float spin = r(0.0f, 2.0f * PI);
        for (int card = 0; card < 2; ++card) {
            const float size = (card == 0 ? 4.6f : 4.2f) * size_scale;
            Particle& p = _add(look, FxTag::BoomCard, 0.61f, FxClock::Real);
            p.camera_facing = true;
            p.pos = FxTrack(center);
            p.basis = diag(size, size, 1.0f);
            p.angle = FxTrack(spin);
            p.rgb = card == 0 ? BOOM_DARK : glm::vec3(color);
            // The three segments last 0.11 + 0.18 + 0.32 = 0.61 s, the particle's whole life.
            // Change one and the life given to _add has to follow.
            p.scale = FxTrack(glm::vec3(0.15f))
                          .then(glm::vec3(1.0f), 0.11f, Trans::Back, Ease::Out)
                          .hold(0.18f)
                          .then(glm::vec3(1.12f), 0.32f);
            // The delay of 0.29 s is the pop plus the hold (0.11 + 0.18), so the card fades
            // exactly while it swells for the last time.
            p.alpha = FxTrack(1.0f).after(0.29f).then(0.0f, 0.32f);
        }
    }
    // The count is clamped but the sizes and distances below are not: size_scale 0.3 still gives 4
    // blobs, each at 0.3 of full size.
    const int blobs = boom_blob_count(size_scale);
    const uint16_t solid = _solid_look();
    for (int i = 0; i < blobs; ++i) {
        const float radius = r(0.28f, 0.55f) * size_scale;
        const float lighten = r(0.0f, 0.12f);
        // The small upward nudge keeps normalize from dividing by zero if all three draws are 0.
        // Drawing y from -0.2 to 1 sends most blobs upward.
        const glm::vec3 e = glm::normalize(glm::vec3(r(-1.0f, 1.0f), r(-0.2f, 1.0f), r(-1.0f, 1.0f)) + glm::vec3(0, 1e-4f, 0));
        const glm::vec3 out = center + e * r(0.5f, 1.4f) * size_scale;
        Particle& p = _add(solid, FxTag::BoomBlob, 0.5f, FxClock::Real);
        p.basis = diag(radius, radius, radius);
        p.rgb = glm::mix(glm::vec3(color), glm::vec3(1.0f), lighten);
        // Out for 0.12 s, still for 0.12 s, then a fall that speeds up for 0.26 s, together the
        // 0.5 s life. The fall ends 0.6 * size_scale below the centre, whatever height the blob
        // had reached.
        p.pos = FxTrack(center)
                    .then(out, 0.12f)
                    .hold(0.12f)
                    .then(glm::vec3(out.x, center.y - 0.6f * size_scale, out.z), 0.26f, Trans::Quad, Ease::In);
        // These segments have the same lengths as those of the position, so the blob is pressed
        // flat, to 0.08 of its height, just as its fall ends.
        p.scale = FxTrack(glm::vec3(0.1f))
                      .then(glm::vec3(1.15f, 0.9f, 1.15f), 0.12f, Trans::Back, Ease::Out)
                      .then(glm::vec3(0.9f, 1.1f, 0.9f), 0.12f)
                      .then(glm::vec3(1.4f, 0.08f, 1.4f), 0.26f, Trans::Quad, Ease::In);
    }
}

// ---------------------------------------------------------------- the cannon

void EffectsSystem::spawn_cannon_rune_muzzle(const glm::vec3& origin, const glm::vec4& color) {
    // A false result from _relay ends the call before anything is drawn. The argument array is
    // built in a lambda, so that work is done only if _relay asks for it. Its order matches this
    // method's parameters.
    if (!_relay("spawn_cannon_rune_muzzle", [&] { return platform::Value::array({from_vec(origin), from_vec(color)}); }))
        return;
    // The life of 0.21 s is the sum of the scale track below: 0.1 + 0.02 + 0.09.
    const int g = _add_group(FxClock::Game, 0.21f, origin);
    Group& rune = groups_[static_cast<size_t>(g)];
    rune.axis = glm::vec3(0, 0, 1);
    rune.scale = FxTrack(glm::vec3(0.44f))
                     .then(glm::vec3(0.86f), 0.1f, Trans::Back, Ease::Out)
                     .hold(0.02f)
                     .then(glm::vec3(0.06f), 0.09f, Trans::Quad, Ease::In);
    // The turn of 0.38 * PI, about 68 degrees, takes 0.12 s and so ends with the hold; the rune
    // then shrinks without turning.
    rune.angle = FxTrack(0.0f).then(0.38f * PI, 0.12f);
    _create_world_rune(color, "plain", g);
    _spawn_ink_droplets(origin, color, 7, 0.26f);
}

void EffectsSystem::spawn_cannon_muzzle_burst(const glm::vec3& origin, const glm::vec4& color) {
    if (!_relay("spawn_cannon_muzzle_burst", [&] { return platform::Value::array({from_vec(origin), from_vec(color)}); }))
        return;
    _spawn_ink_droplets(origin, color, 64, 1.85f);
    // At 0.3 the boom has 4 blobs, and cards of 4.6 * 0.3 = 1.38 and 1.26.
    _spawn_ink_boom(origin, color, 0.3f);
    host_->add_impact_punch(0.48f);
}

void EffectsSystem::spawn_ultimate_cannon_impact(const glm::vec3& position, const glm::vec4& color) {
    if (!_relay("spawn_ultimate_cannon_impact",
                [&] { return platform::Value::array({from_vec(position), from_vec(color)}); }))
        return;
    host_->paint_floor_cluster(position, color, 3.6f, 14);
    _spawn_ink_droplets(position + UP * 0.35f, color, 90, 2.9f);
    for (int i = 0; i < 20; ++i) {
        const float a = 2.0f * PI * static_cast<float>(i) / 20.0f + pm(0.1f);
        // The horizontal part has length 1 before normalizing, so a height of 0.04 to 0.48 tilts
        // each streak roughly 2 to 26 degrees above the floor.
        const glm::vec3 e = glm::normalize(glm::vec3(std::cos(a), r(0.04f, 0.48f), std::sin(a)));
        const glm::vec3 from = position + UP * 0.25f;
        _spawn_air_streak(from, from + e * r(2.1f, 4.8f), color, r(0.09f, 0.22f), r(0.24f, 0.4f));
    }
    _spawn_ink_boom(position + UP * 0.6f, color, 1.0f);
    host_->add_impact_punch(0.72f);
    host_->add_shake(0.24f);
    _play_world_sfx(HEAVY_IMPACT_SOUND, position, -1.5f, 0.82f, 64.0f);
    // This second sound uses the host's shared impact player, while the one above comes from the
    // pool of world players, so neither cuts the other off.
    _play_impact_audio(position, 0.64f, ULTIMATE_IMPACT_DB);
}

// ---------------------------------------------------------------- ki jump and landing

void EffectsSystem::spawn_ki_jump_burst(const glm::vec3& origin, const glm::vec4& color,
                                        std::span<const float> stroke_angles) {
    // stroke_angles is not among the relayed values, so a replay made from this array has no
    // angles and falls back to the even spacing in the loop.
    if (!_relay("spawn_ki_jump_burst", [&] { return platform::Value::array({from_vec(origin), from_vec(color)}); }))
        return;
    // The splat and the floor strokes are the step's (it painted them when the jump was made); only
    // the guest's replay of the host's burst paints its copy here.
    const bool paints = applying_remote_fx;
    if (paints) host_->paint_floor_cluster(origin, color, 1.28f, 11);
    _spawn_ink_droplets(origin + UP * 0.18f, color, 38, 1.35f);
    // The floor strokes are relayed effects of their own: the guest gets them from its replay of the
    // burst, not as calls of their own.
    const bool suppressed = suppress_net_fx;
    // The old value is put back after the loop instead of false, so a caller that had already
    // suppressed relaying stays suppressed. A return added in between would have to restore it
    // too.
    suppress_net_fx = true;
    for (int i = 0; i < 7; ++i) {
        const size_t k = static_cast<size_t>(i);
        // Strokes beyond the end of stroke_angles are spread evenly, 2 * PI / 7 or about 51
        // degrees apart, with some jitter. An empty span is therefore valid.
        const float a = k < stroke_angles.size() ? stroke_angles[k] : 2.0f * PI * static_cast<float>(i) / 7.0f + pm(0.16f);
        const glm::vec3 e(std::cos(a), 0.0f, std::sin(a));
        if (paints) host_->paint_floor_stroke(origin + 0.42f * e, e, color, r(1.45f, 2.35f), r(0.24f, 0.42f));
        _spawn_air_streak(origin + UP * 0.18f + 0.12f * e, origin + UP * r(1.45f, 2.35f) + e * r(0.3f, 0.82f), color,
                          r(0.038f, 0.085f), 0.22f);
    }
    suppress_net_fx = suppressed;
    host_->add_shake(0.11f);
}

void EffectsSystem::spawn_ki_landing_burst(const glm::vec3& origin, const glm::vec4& color, float fall_speed) {
    if (!_relay("spawn_ki_landing_burst",
                [&] { return platform::Value::array({from_vec(origin), from_vec(color), fall_speed}); }))
        return;
    // The ray runs from 1.2 above the origin to 2.2 below it. With no ground there, or ground
    // steeper than about 47 degrees (cosine 0.68), the whole burst is dropped, shake included. The
    // relay above has already happened by then.
    const auto hit = _raycast_world(origin + UP * 1.2f, origin - UP * 2.2f);
    if (!hit || glm::dot(hit->second, UP) < 0.68f) return;
    // Lifted slightly along the surface normal, so that the burst starts just off the ground on
    // slopes as well.
    const glm::vec3 g = hit->first + hit->second * 0.025f;
    const LandingBurst k = landing_burst(fall_speed);
    if (applying_remote_fx) host_->paint_floor_cluster(g, color, k.cluster_radius, 7);  // else the step's
    _spawn_landing_ink_spray(g, color, k.drops, k.spread);
    for (int i = 0; i < 5; ++i) {
        const float a = 2.0f * PI * static_cast<float>(i) / 5.0f + pm(0.2f);
        _spawn_air_streak(g + UP * 0.04f, g + glm::vec3(std::cos(a), 0, std::sin(a)) * r(0.48f, 1.05f) + UP * r(0.1f, 0.3f),
                          color, r(0.025f, 0.055f), 0.14f);
    }
    host_->add_shake(k.shake);
}

void EffectsSystem::_spawn_landing_ink_spray(const glm::vec3& origin, const glm::vec4& color, int count, float spread) {
    if (!droplet_) return;
    count = std::clamp(count, 0, MAX_DROPLETS);
    for (int i = 0; i < count; ++i) {
        const float opacity = r(0.72f, 0.96f);
        const float a = r(0.0f, 2.0f * PI);
        const glm::vec3 start = origin + UP * 0.035f;
        // Drops land between 0.28 and 1 times spread from the origin: a spread of 0.66 gives about
        // 0.18 to 0.66. The inner limit keeps them from piling up in the middle.
        const glm::vec3 end = origin + glm::vec3(std::cos(a), 0, std::sin(a)) * r(0.28f * spread, spread) + UP * r(0.12f, 0.44f);
        const float T = r(0.12f, 0.22f);
        Particle* p = _droplet_sprite(FxTag::LandingInkDrop, glm::vec3(color), opacity, r(0.0015f, 0.0038f), T);
        p->pos = FxTrack(start).then(end, T, Trans::Quad, Ease::Out);
        // The fade runs from 0.2 T to 0.92 T, so a drop is gone shortly before its life ends: with
        // T = 0.2 s, from 0.04 s to 0.184 s.
        p->alpha = FxTrack(opacity).after(0.2f * T).then(0.0f, 0.72f * T);
    }
}

// ---------------------------------------------------------------- shield, projectiles, walls

void EffectsSystem::spawn_shield_block(const glm::vec3& origin, const glm::vec4& color) {
    if (!_relay("spawn_shield_block", [&] { return platform::Value::array({from_vec(origin), from_vec(color)}); }))
        return;
    _ring(origin, glm::mat3(1.0f), 0.72f, 0.78f, color, 0.82f, SHIELD_BLOCK_ENERGY, 0.22f);
    // This is the ring just added by _ring, whose tracks are replaced below. Nothing that adds a
    // particle may come between the two calls.
    Particle& p = particles_.back();
    p.scale = FxTrack(glm::vec3(1.0f)).then(glm::vec3(1.45f), 0.16f);
    p.alpha = FxTrack(0.82f).then(0.0f, 0.22f);
}

void EffectsSystem::spawn_projectile_trail(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color, bool cannon,
                                           const std::string& effect_type) {
    if (effect_type != "ultimate_cannon") {
        spawn_brush_tip_streak(from, to, color, cannon);
        return;
    }
    // The ultimate cannon's trail passes true here whatever cannon says, and gains two parallel
    // streaks.
    spawn_brush_tip_streak(from, to, color, true);
    const glm::vec3 delta = to - from;
    glm::vec3 n(1.0f, 0.0f, 0.0f);
    if (glm::length(delta) > 0.01f) {
        // The path turned a quarter in the horizontal plane: delta (3, 0, 4) gives (-4, 0, 3),
        // normalized to (-0.8, 0, 0.6). A vertical path has no such side, so n keeps the x axis.
        const glm::vec3 side(-delta.z, 0.0f, delta.x);
        if (glm::length(side) > 1e-6f) n = glm::normalize(side);
    }
    for (const float k : {0.18f, -0.18f}) _spawn_air_streak(from + n * k, to + n * k, color, 0.13f, 0.18f);
}

void EffectsSystem::spawn_projectile_impact(const glm::vec3& position, const glm::vec4& color, bool cannon) {
    _spawn_ink_droplets(position, color, cannon ? 32 : 15, cannon ? 1.2f : 0.56f);
    // The mark and its stroke are the step's, painted when the impact was recorded.
    host_->add_shake(cannon ? 0.18f : 0.07f);
    // The player's own level is read once, before an impact changes it. Without a player the
    // fallback of 0 dB is harmless, since _play_impact_audio then returns at once.
    if (!impact_base_db_)
        if (const platform::AudioPlayer3D* a = host_->impact_audio()) impact_base_db_ = a->volume_db();
    _play_impact_audio(position, cannon ? 0.72f : r(0.92f, 1.08f), impact_base_db_.value_or(0.0f));
}

// Replaces any level remembered before. Call it while the player is at its normal level: after an
// ultimate impact it would take that quieter level as the base.
void EffectsSystem::keep_impact_level() {
    if (const platform::AudioPlayer3D* a = host_->impact_audio()) impact_base_db_ = a->volume_db();
}

void EffectsSystem::_play_impact_audio(const glm::vec3& position, float pitch, float volume_db) {
    platform::AudioPlayer3D* a = host_->impact_audio();
    if (!a) return;
    // Must come before set_volume_db below, or the base would be this impact's level instead of
    // the player's own.
    if (!impact_base_db_) impact_base_db_ = a->volume_db();
    // Every impact sets its own level, so the ultimate blast's quieter one never sticks.
    a->set_global_position(position);
    a->set_pitch_scale(pitch);
    a->set_volume_db(volume_db);
    a->play();
}

void EffectsSystem::spawn_wall_impact(const glm::vec3& position, const glm::vec3& normal, const glm::vec4& color) {
    if (!_relay("spawn_wall_impact",
                [&] { return platform::Value::array({from_vec(position), from_vec(normal), from_vec(color)}); }))
        return;
    _spawn_ink_droplets(position + 0.15f * normal, color, 16, 0.8f);
    host_->add_shake(0.1f);
    _play_world_sfx(HEAVY_IMPACT_SOUND, position, -6.0f, r(0.82f, 0.92f), 40.0f);
}

void EffectsSystem::_play_world_sfx(const std::string& path, const glm::vec3& position, float volume_db, float pitch,
                                    float max_distance) {
    if (!is_inside_tree()) return;
    // Drops references whose player is gone, so the loop below can use each one without a null
    // check.
    std::erase_if(world_sfx_, [](const platform::Ref<platform::AudioPlayer3D>& r) { return !r; });
    platform::AudioPlayer3D* p = nullptr;
    for (const auto& r : world_sfx_)
        if (!r->is_playing()) {
            p = r.get();
            break;
        }
    // A player is added only when every pooled one is busy, so the pool grows to the largest
    // number of sounds that overlapped. Bus and unit size are the same for all and are set once.
    if (!p) {
        p = make_child<platform::AudioPlayer3D>("WorldSfx");
        p->set_bus("SFX");
        p->set_unit_size(4.0f);
        world_sfx_.emplace_back(p);
    }
    // A reused player still has the settings of its last sound, so all four are set again for each
    // one.
    p->set_position(position);
    p->set_volume_db(volume_db);
    p->set_pitch_scale(pitch);
    p->set_max_distance(max_distance);
    p->play_path(path);  // one that does not load leaves the player silent, ready for the next
}

// ---------------------------------------------------------------- hit feedback

void EffectsSystem::_spawn_hit_ink_card(const glm::vec3& position, const glm::vec4& color, float strength) {
    // Without splat textures the whole effect is skipped, the droplets at the end included.
    if (splats_.empty()) return;
    const HitCard k = hit_card(strength);
    const platform::TexturePtr& tex = _pick(splats_);
    const uint16_t look = _look(FxMesh::Quad, FxStyle::Blend, tex.get());
    const float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
    const glm::vec3 at = position + UP * 0.04f;
    struct Layer {
        FxTag tag;
        float texel, start, grow_to, grow_time, fade_from, opacity;
        glm::vec3 rgb;
    };
    // The outline is about 8% larger per texel and grows to 1.1 instead of 1, ending about 19%
    // larger than the splash, which leaves a dark rim.
    const Layer layers[] = {
        {FxTag::HitSplashOutline, 0.0052f * k.size_factor, 0.22f, 1.1f, 0.075f, 0.08f, 0.88f, CARD_OUTLINE},
        {FxTag::HitInkSplash, 0.0048f * k.size_factor, 0.2f, 1.0f, 0.065f, 0.09f, 0.98f, glm::vec3(color)},
    };
    for (const Layer& l : layers) {
        Particle& p = _add(look, l.tag, l.fade_from + k.duration);
        p.camera_facing = true;
        p.pos = FxTrack(at);
        // The card keeps the texture's proportions, with texel as world size per pixel: 256 pixels
        // at 0.0048 * 1.18 make about 1.45.
        p.basis = diag(w * l.texel, h * l.texel, 1.0f);
        p.rgb = l.rgb;
        p.scale = FxTrack(glm::vec3(l.start)).then(glm::vec3(l.grow_to), l.grow_time, Trans::Back, Ease::Out);
        p.alpha = FxTrack(l.opacity).after(l.fade_from).then(0.0f, k.duration);
    }
    _spawn_ink_droplets(position, color, k.drops, k.spread);
}

void EffectsSystem::spawn_slash_cut_mark(const glm::vec3& position, const glm::vec4& color, float strength, bool cross) {
    // Builds a frame facing the viewer: t points to the camera, u is up as seen from there and w
    // is right. Without a camera a fixed point above and in front stands in for it.
    const glm::vec3 c = host_->view_point().value_or(position + glm::vec3(0.0f, 2.0f, 4.0f));
    glm::vec3 t = c - position;
    t = glm::length(t) > 1e-6f ? glm::normalize(t) : glm::vec3(0, 0, 1);
    glm::vec3 u = UP - t * glm::dot(UP, t);
    // When the view is within about 3 degrees of vertical, UP has almost no part across it and
    // normalizing would be unstable, so -z serves as up.
    u = glm::length(u) < 0.05f ? glm::vec3(0, 0, -1) : glm::normalize(u);
    const glm::vec3 w = glm::normalize(glm::cross(u, t));
    const float L = cut_mark_length(strength);
    const float deg = PI / 180.0f;
    float b = r(22.0f, 38.0f) * deg;
    if (rng_.chance(0.5)) b = -b;
    const float widen = cross ? 1.25f : 1.0f;
    struct Layer {
        glm::vec3 rgb;
        float opacity, width, length;
    };
    const Layer layers[] = {{CUT_DARK, 0.95f, 0.13f, 1.06f}, {glm::vec3(color), 1.0f, 0.085f, 1.0f},
                            {glm::vec3(1.0f), 1.0f, 0.03f, 0.92f}};
    const int lines = cross ? 2 : 1;
    for (int j = 0; j < lines; ++j) {
        // The second line of a cross leans the other way, with up to 8 degrees of jitter: 30
        // degrees for the first gives -38 to -22 for the second.
        const float alpha = j == 0 ? b : -b + r(-8.0f, 8.0f) * deg;
        const glm::vec3 x = glm::normalize(w * std::cos(alpha) + u * std::sin(alpha));
        const glm::vec3 y = glm::normalize(glm::cross(t, x));
        // A single cut holds for 0.05 s; in a cross the first line holds for 0.08 s and the second
        // for 0.1 s, so they close one after the other.
        const float hold = 0.05f + (cross ? 0.03f : 0.0f) + (j == 1 ? 0.02f : 0.0f);
        for (int l = 0; l < 3; ++l) {
            const Layer& layer = layers[l];
            Particle& p = _add(_look(FxMesh::Quad, FxStyle::Overlay, nullptr, 0.0f, 0.0f, 10 + l), FxTag::SlashCutMark,
                               hold + 0.13f, FxClock::Real);
            // Each layer sits 0.02 nearer the viewer than the one before, stacking dark, colour
            // and white in that order.
            p.pos = FxTrack(position + t * 0.02f * static_cast<float>(l));
            p.basis = glm::mat3(x * layer.length * L, y * layer.width * widen, t);
            p.rgb = layer.rgb;
            // Only the width shrinks to 0 while the length grows by 12%, so the cut closes into a
            // line.
            p.scale = FxTrack(glm::vec3(1.0f)).hold(hold).then(glm::vec3(1.12f, 0.0f, 1.0f), 0.13f, Trans::Quad, Ease::In);
            p.alpha = FxTrack(layer.opacity).after(hold).then(0.0f, 0.13f);
        }
    }
}

platform::Node3D* EffectsSystem::_fighter_nearest(const glm::vec3& position) const {
    platform::Node3D* player = host_->fighter(0);
    platform::Node3D* rival = host_->fighter(1);
    // With one fighter missing the other is returned, and null when both are. At equal distance
    // the player wins.
    if (!player || !rival) return player ? player : rival;
    return glm::distance(player->global_position(), position) <= glm::distance(rival->global_position(), position)
               ? player
               : rival;
}

// Local versus gives 0 for the player and 1 for any other fighter; otherwise these are -1 and -2.
// Null gives -2 in both cases, so outside local versus it cannot be told from the rival.
int EffectsSystem::_view_of_fighter(const platform::Node3D* fighter) const {
    if (!fighter) return -2;
    const bool is_player = fighter == host_->fighter(0);
    if (host_->local_versus()) return is_player ? 0 : 1;
    return is_player ? -1 : -2;
}

}  // namespace vantrel
