// Brush and melee effects: the swing arc with its landing drops and air spray, the ribbon's break-up,
// the bind rings, the ki callout, the dash lines, the hover wisp and the three heavy-attack effects.
#include "game/effects/effects_internal.h"
#include "game/fighter/step_ink.h"
#include "platform/render/visual_instance.h"

namespace vantrel {

using platform::Ease;
using platform::Trans;
using platform::value::from_vec;
using namespace effects_internal;

namespace {

constexpr glm::vec3 DARK_DASH{0.02f, 0.02f, 0.025f};
constexpr glm::vec3 DARK_WINDUP{0.015f, 0.015f, 0.02f};
constexpr glm::vec3 DARK_DESCENT{0.01f, 0.01f, 0.015f};

// Drops the height, so a direction that is straight up or down becomes the fallback.
glm::vec3 flat_of(const glm::vec3& v) {
    return unit_or_fallback(glm::vec3(v.x, 0.0f, v.z));
}

glm::vec4 with_rgb(const glm::vec3& rgb, const glm::vec4& color) {
    return glm::vec4(rgb, color.a);
}

}  // namespace

// ---------------------------------------------------------------- the swing arc

void EffectsSystem::spawn_swing_arc(const glm::vec3& origin, const glm::vec3& forward, const glm::vec4& color,
                                    bool heavy, int combo_tier, std::span<const AttackDropPath> drops) {
    const glm::vec3 d = unit_or_fallback(forward);
    // Keeps the spray count below between 6 and 14, whatever tier the caller passes: a light swing
    // at tier 0 gives 6, a heavy one at tier 2 gives 6 + 4 + 4.
    const int tier = std::clamp(combo_tier, 0, 2);
    const glm::vec3 s = _side_of(_view_dir_from(origin), d);
    // The drops the step threw fly where it said (it paints where they land); without them (a
    // look of its own) they fly where this system's numbers say and paint nothing.
    if (drops.empty())
        _spawn_attack_droplets(swing_drop_origin(origin, forward), d, color, swing_drop_count(heavy, tier), heavy);
    // With no drops given this loop runs zero times, so the two sources do not mix. first() needs
    // a count within the span, and the min provides that as well as the cap.
    for (const AttackDropPath& path : drops.first(std::min<size_t>(drops.size(), MAX_SWING_DROPS)))
        _draw_attack_drop(path, color, heavy);
    _spawn_slash_air_spray(origin + d * 0.38f, d, s, color, 6 + 2 * tier + (heavy ? 4 : 0), heavy);
}

// Makes count paths with attack_drop_path from this system's own rng_ and draws each.
// spawn_swing_arc uses it when it is handed no drops, and spawn_ribbon_breakup once per point.
void EffectsSystem::_spawn_attack_droplets(const glm::vec3& origin, const glm::vec3& direction, const glm::vec4& color,
                                           int count, bool heavy) {
    for (int i = 0; i < count; ++i)
        _draw_attack_drop(attack_drop_path(rng_, origin, direction, i, count, heavy), color, heavy);
}

// Flies one drop along a given path in two legs, up to the apex in 0.46 of the time and down in
// 0.54. Easing out and then in makes it slow towards the apex and speed up after it, as a thrown
// drop does. The opacity stays level, and the drop goes when it lands, its life being the path's
// time.
void EffectsSystem::_draw_attack_drop(const AttackDropPath& path, const glm::vec4& color, bool heavy) {
    const float T = path.time;
    const float opacity = r(0.9f, 1.0f);
    const float texel = heavy ? r(0.002f, 0.0034f) : r(0.0015f, 0.0026f);
    // Without the droplet texture the drop is unseen but still flies its course.
    Particle* p = _droplet_sprite(FxTag::AttackInkDrop, glm::vec3(color), opacity, texel, T);
    // _draw passes over NO_LOOK, yet the particle still ages and count() includes it.
    if (!p) p = &_add(NO_LOOK, FxTag::AttackInkDrop, T);
    p->pos = FxTrack(path.start)
                 .then(path.apex, 0.46f * T, Trans::Quad, Ease::Out)
                 .then(path.end, 0.54f * T, Trans::Quad, Ease::In);
}

void EffectsSystem::_spawn_slash_air_spray(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& side,
                                           const glm::vec4& color, int count, bool heavy) {
    if (!droplet_) return;
    for (int i = 0; i < count; ++i) {
        const float opacity = r(0.72f, 0.98f);
        const float texel = i % 6 == 0 ? r(0.0016f, 0.003f) : r(0.0008f, 0.0018f);
        const glm::vec3 start = origin + side * pm(0.42f) + UP * r(-0.28f, 0.3f);
        const float travel = heavy ? r(0.8f, 2.15f) : r(0.55f, 1.65f);
        const glm::vec3 target = start + direction * travel + side * pm(0.82f) + UP * r(-0.22f, 0.52f);
        const float T = heavy ? r(0.26f, 0.46f) : r(0.2f, 0.38f);
        const float fade_from = T * r(0.28f, 0.46f);
        // Flight and fade overlap: with T at 0.3 and fade_from at 0.1 the dot stops at 0.3 and is
        // gone at 0.4, the end of its life.
        Particle* p = _droplet_sprite(FxTag::SlashAirDot, glm::vec3(color), opacity, texel, fade_from + T);
        p->pos = FxTrack(start).then(target, T, Trans::Quad, Ease::Out);
        p->alpha = FxTrack(opacity).after(fade_from).then(0.0f, T);
    }
}

void EffectsSystem::spawn_ribbon_breakup(const std::vector<glm::vec3>& points, const std::vector<glm::vec3>& directions,
                                         const glm::vec4& color, bool heavy) {
    // One drop per point, so a long ribbon is cut to its first MAX_DROPLETS points.
    const size_t n = std::min(points.size(), static_cast<size_t>(MAX_DROPLETS));
    for (size_t i = 0; i < n; ++i) {
        // directions may be shorter than points; the points left over take the fallback direction.
        const glm::vec3 d = i < directions.size() ? unit_or_fallback(directions[i]) : FALLBACK_DIRECTION;
        _spawn_attack_droplets(points[i], d, color, 1, heavy);
    }
}

// ---------------------------------------------------------------- binds, callouts, movement

void EffectsSystem::spawn_bind_rings(platform::Node3D* victim, const glm::vec4& color, float duration) {
    if (!victim) return;
    struct RingRow {
        float height, radius;
        int drops;
    };
    // The rings narrow with height, from 0.78 to 0.52, and only the middle one asks for a drop at
    // its break-up.
    static constexpr RingRow RINGS[] = {{0.35f, 0.78f, 0}, {0.95f, 0.64f, 1}, {1.55f, 0.52f, 0}};
    const glm::vec3 at = victim->global_position();
    for (const RingRow& row : RINGS) {
        const RingPath ring = ring_points(at + glm::vec3(0, row.height, 0), row.radius, 0.94f, r(0.0f, 2.0f * PI), 34);
        // There is no _relay call in this spawner: spawn_ink_shape decides for each ring whether a
        // guest may draw it and whether the host sends an event.
        spawn_ink_shape(ring.points, ring.hints, color, 0.34f, duration, 0.2f, victim, row.drops, 0.35f);
    }
    host_->paint_floor_ink(at, color, 0.9f);
}

void EffectsSystem::spawn_ki_threshold(const glm::vec3& origin, const glm::vec4& color, const std::string& text_value) {
    if (!_relay("spawn_ki_threshold", [&] { return platform::Value::array({from_vec(origin), from_vec(color), text_value}); }))
        return;
    // The oldest callout gives way when all are in use.
    LabelFx* slot = nullptr;
    for (auto& l : labels_)
        if (!l.alive && !slot) slot = &l;
    if (!slot) {
        // enter_tree fills the pool, so before that there is no label to take, and max_element
        // would return the end.
        if (labels_.empty()) return;
        slot = &*std::max_element(labels_.begin(), labels_.end(),
                                  [](const LabelFx& a, const LabelFx& b) { return a.age < b.age; });
    }
    slot->alive = true;
    slot->age = 0.0f;
    // _update places the label at this point plus its rise, so the start is kept apart from the
    // node's moving position.
    slot->origin = origin;
    platform::Label3D* l = slot->node;
    l->text = text_value;
    // A reused label still has the alphas and size of its last run, perhaps half faded, so the
    // values that _update animates are set back here.
    l->modulate = glm::vec4(glm::vec3(color), 1.0f);
    l->outline_modulate = {0.02f, 0.02f, 0.03f, 0.96f};
    l->pixel_size = KI_CALLOUT_PIXEL_SIZE;
    l->set_position(origin);
    l->set_visible(true);
}

void EffectsSystem::spawn_dash_speed_lines(const glm::vec3& origin, const glm::vec3& direction, const glm::vec4& color) {
    if (!_relay("spawn_dash_speed_lines",
                [&] { return platform::Value::array({from_vec(origin), from_vec(direction), from_vec(color)}); }))
        return;
    // Without stroke textures the whole effect stops here, ink spray included.
    if (strokes_.empty()) return;
    const glm::vec3 d = unit_or_fallback(direction);
    const glm::vec3 s(-d.z, 0.0f, d.x);
    for (int i = 0; i < 10; ++i) {
        const glm::vec3 F = origin + s * pm(0.86f) + UP * pm(0.62f) - d * r(0.06f, 0.72f);
        const glm::vec3 rgb = i % 3 == 0 ? glm::vec3(color) : DARK_DASH;
        _spawn_air_streak(F, F - d * r(1.35f, 2.75f), with_rgb(rgb, color), r(0.035f, 0.105f), r(0.15f, 0.22f));
    }
    _spawn_dash_ink_spray(origin - d * 0.35f, d, s, color);
}

// The dots fly against direction and fade over the same T as their flight and life, so none is
// left standing.
void EffectsSystem::_spawn_dash_ink_spray(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& side,
                                          const glm::vec4& color) {
    if (!droplet_) return;
    for (int i = 0; i < 12; ++i) {
        const float opacity = r(0.58f, 0.88f);
        const glm::vec3 start = origin + side * pm(0.62f) + UP * r(-0.44f, 0.4f);
        const glm::vec3 end = start - direction * r(0.55f, 1.65f) + side * pm(0.32f) + UP * r(-0.18f, 0.22f);
        const float T = r(0.18f, 0.34f);
        Particle* p = _droplet_sprite(FxTag::DashInkDot, glm::vec3(color), opacity, r(0.0014f, 0.0033f), T);
        p->pos = FxTrack(start).then(end, T, Trans::Quad, Ease::Out);
        p->alpha = FxTrack(opacity).then(0.0f, T);
    }
}

// There is no _relay call here: the wisp is drawn wherever the call is made, and nothing is sent.
void EffectsSystem::spawn_ki_hover_wisp(const glm::vec3& origin, const glm::vec4& color) {
    _spawn_ink_droplets(origin, color, 5, 0.24f);
    if (strokes_.empty()) return;
    for (int i = 0; i < 2; ++i) {
        const glm::vec3 start = origin + glm::vec3(pm(0.18f), r(-0.08f, 0.1f), pm(0.18f));
        const glm::vec3 end = start + glm::vec3(pm(0.12f), r(0.34f, 0.56f), pm(0.12f));
        _spawn_air_streak(start, end, color, r(0.028f, 0.052f), 0.18f);
    }
}

// ---------------------------------------------------------------- heavy attack

void EffectsSystem::spawn_heavy_aoe_splash(const glm::vec3& origin, const glm::vec4& color, float radius) {
    if (!_relay("spawn_heavy_aoe_splash",
                [&] { return platform::Value::array({from_vec(origin), from_vec(color), radius}); }))
        return;
    if (applying_remote_fx) host_->paint_floor_cluster(origin, color, 0.72f * radius, 10);  // else the step's
    // A radius that is not finite makes the spread so too, and _spawn_ink_droplets then adds
    // nothing.
    _spawn_ink_droplets(origin + UP * 0.22f, color, 34, 0.54f * radius);
    for (int i = 0; i < 12; ++i) {
        const float a = 2.0f * PI * static_cast<float>(i) / 12.0f + pm(0.1f);
        const glm::vec3 e = glm::normalize(glm::vec3(std::cos(a), r(0.02f, 0.18f), std::sin(a)));
        const glm::vec3 from = origin + UP * 0.16f;
        // e has length 1, so the value from r is the streak's length: a radius of 2 makes the call
        // r(1.24f, 2.36f).
        _spawn_air_streak(from, from + e * r(0.62f * radius, 1.18f * radius), color, r(0.07f, 0.15f), 0.22f);
    }
    host_->add_shake(0.14f);
}

void EffectsSystem::spawn_heavy_windup(const glm::vec3& origin, const glm::vec4& color) {
    if (!_relay("spawn_heavy_windup", [&] { return platform::Value::array({from_vec(origin), from_vec(color)}); }))
        return;
    for (int i = 0; i < 6; ++i) {
        const float a = 2.0f * PI * static_cast<float>(i) / 6.0f + pm(0.16f);
        const glm::vec3 q = glm::vec3(std::cos(a), 0.0f, std::sin(a)) * r(0.28f, 0.62f);
        const glm::vec3 from = origin + q - UP * r(0.34f, 0.64f);
        const glm::vec3 rgb = i % 3 == 0 ? DARK_WINDUP : glm::vec3(color);
        // Adding 0.22 q makes each streak lean outward as it rises, since q points from the centre
        // to where the streak starts.
        _spawn_air_streak(from, from + UP * r(0.72f, 1.22f) + 0.22f * q, with_rgb(rgb, color), r(0.045f, 0.095f),
                          r(0.16f, 0.24f));
    }
    _spawn_ink_droplets(origin - UP * 0.28f, color, 10, 0.42f);
}

void EffectsSystem::spawn_heavy_descent(const glm::vec3& origin, const glm::vec3& forward, const glm::vec4& color) {
    if (!_relay("spawn_heavy_descent",
                [&] { return platform::Value::array({from_vec(origin), from_vec(forward), from_vec(color)}); }))
        return;
    // With the height gone, the UP term below alone sets how steeply the streaks fall, whatever
    // the pitch of forward.
    const glm::vec3 f = flat_of(forward);
    const glm::vec3 s(-f.z, 0.0f, f.x);
    for (int i = 0; i < 7; ++i) {
        // Seven streaks 0.11 apart, from -0.33 to 0.33 across the heading before pm is added; the
        // outermost two are the dark ones.
        const float offset = static_cast<float>(i - 3) * 0.11f + pm(0.05f);
        const glm::vec3 from = origin + s * offset + UP * r(0.1f, 0.72f) - f * r(0.1f, 0.34f);
        const glm::vec3 rgb = i == 0 || i == 6 ? DARK_DESCENT : glm::vec3(color);
        _spawn_air_streak(from, from + f * r(0.55f, 1.15f) - UP * r(0.95f, 1.55f), with_rgb(rgb, color),
                          r(0.05f, 0.11f), r(0.13f, 0.2f));
    }
}

}  // namespace vantrel
