// Ki and rune effects: the rune glyph, the lock burst and the shatter of an armed rune, the comic
// impact burst, the charge pulse, the bind prison, the rune burst and the finisher's wind-up.
#include "game/effects/effects_internal.h"

namespace vantrel {

using platform::Ease;
using platform::Trans;
using platform::value::from_vec;
using namespace effects_internal;

namespace {

constexpr glm::vec3 DARK_BURST{0.015f, 0.015f, 0.02f};

// glm takes columns, so the three vectors are where X, Y and Z land: a quarter turn sends +Y to
// +Z.
glm::mat3 rot_x(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return glm::mat3(glm::vec3(1, 0, 0), glm::vec3(0, c, s), glm::vec3(0, -s, c));
}
// Sends +Z to (sin a, 0, cos a), so a yaw of atan2(x, z) turns a glyph's +Z to the flat heading
// (x, z).
glm::mat3 rot_y(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return glm::mat3(glm::vec3(c, 0, -s), glm::vec3(0, 1, 0), glm::vec3(s, 0, c));
}
// Sends +X to (cos a, sin a), so the atan2(y, x) of a bar's direction lays the bar along it.
glm::mat3 rot_z(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return glm::mat3(glm::vec3(c, s, 0), glm::vec3(-s, c, 0), glm::vec3(0, 0, 1));
}

// One stroke of a glyph, as end points in the glyph's own XY plane; _create_world_rune works out
// its length and angle.
struct Bar {
    glm::vec2 from, to;
};
// Two diagonals and a level crossbar. The count of three is written out again in
// _create_world_rune, so change both together.
constexpr Bar BIND_A_BARS[] = {{{-0.22f, -0.36f}, {0.22f, 0.36f}}, {{0.22f, -0.36f}, {-0.22f, 0.36f}},
                               {{-0.18f, 0.0f}, {0.18f, 0.0f}}};
constexpr Bar PLAIN_X_BARS[] = {{{-0.24f, -0.38f}, {0.24f, 0.38f}}, {{0.24f, -0.38f}, {-0.24f, 0.38f}}};

// The rune that changes the look of the lock burst and the shatter.
bool is_cannon_rune(const std::string& symbol) {
    return symbol == "slash";
}

}  // namespace

// Adds one box particle per bar of the glyph and returns how many. The bars' life of 1e9 leaves
// their end to the group: _update drops them when it dies. local places the glyph inside the
// group, or in the world when group is negative.
int EffectsSystem::_create_world_rune(const glm::vec4& color, const std::string& rune_kind, int group,
                                      const glm::mat4& local) {
    // Every kind but bind_a, bind_b among them, is drawn as the plain X.
    const bool bind_a = rune_kind == "bind_a";
    const Bar* bars = bind_a ? BIND_A_BARS : PLAIN_X_BARS;
    const int n = bind_a ? 3 : 2;
    // All bars of a glyph share one look: opaque, unshaded, glowing in the colour.
    const uint16_t look = _look(FxMesh::Box, FxStyle::Opaque, nullptr, 0.0f, 0.0f, 0, RUNE_BAR_ENERGY);
    const FxClock clock = group >= 0 ? groups_[static_cast<size_t>(group)].clock : FxClock::Game;
    for (int i = 0; i < n; ++i) {
        const glm::vec2 d = bars[i].to - bars[i].from;
        const glm::vec2 mid = (bars[i].to + bars[i].from) * 0.5f;
        // The first bind_a bar runs (0.44, 0.72), so it is about 0.844 long at about 58.6 degrees,
        // centred on the glyph. The floor of 0.01 keeps a zero-length bar from flattening its
        // basis.
        const float len = std::max(glm::length(d), 0.01f);
        // The unit box is sized first and turned second; the other way round a slanted bar would
        // come out skewed.
        const glm::mat3 bar = rot_z(std::atan2(d.y, d.x)) *
                              glm::mat3(glm::vec3(len, 0, 0), glm::vec3(0, 0.055f, 0), glm::vec3(0, 0, 0.045f));
        Particle& p = _add(look, FxTag::RuneBar, 1e9f, clock);  // lives as long as its group
        p.group = group;
        p.pos = FxTrack(glm::vec3(local * glm::vec4(mid, 0.0f, 1.0f)));
        p.basis = glm::mat3(local) * bar;
        p.rgb = glm::vec3(color);
    }
    return n;
}

void EffectsSystem::spawn_glyph_lock_burst(const glm::vec3& origin, const glm::vec4& color,
                                           const std::string& symbol_name) {
    if (!_relay("spawn_glyph_lock_burst",
                [&] { return platform::Value::array({from_vec(origin), from_vec(color), symbol_name}); }))
        return;
    const bool cannon = is_cannon_rune(symbol_name);
    _spawn_ink_droplets(origin, color, cannon ? 18 : 10, cannon ? 0.52f : 0.34f);
    const int rings = cannon ? 3 : 2;
    // Each further ring is wider, fainter and slower: ring 0 grows over 0.2 and fades over 0.26,
    // ring 2 over 0.28 and 0.34. The radii depend on i alone, so the rings reuse a few looks;
    // random radii would add a look and a torus mesh per ring.
    for (int i = 0; i < rings; ++i) {
        const float fi = static_cast<float>(i);
        const glm::mat3 turn = rot_y(r(0.0f, 2.0f * PI)) * rot_x(pm(0.5f)) * rot_z(pm(0.5f));
        const float grow = 0.2f + 0.04f * fi, fade = 0.26f + 0.04f * fi;
        const float opacity = 0.58f - 0.08f * fi;
        _ring(origin, turn, 0.22f + 0.1f * fi, 0.27f + 0.1f * fi, color, opacity,
              cannon ? LOCK_RING_CANNON_ENERGY : LOCK_RING_ENERGY, std::max(grow, fade), FxClock::GamePaused);
        // _ring returns nothing but appends its particle last, so back() is that ring as long as
        // nothing else is added in between.
        Particle& p = particles_.back();
        p.scale = FxTrack(glm::vec3(0.22f)).then(glm::vec3(1.22f), grow, Trans::Back, Ease::InOut);
        p.alpha = FxTrack(opacity).then(0.0f, fade);
    }
}

void EffectsSystem::spawn_glyph_shatter(const glm::vec3& origin, const glm::vec4& color, const std::string& symbol_name) {
    if (!_relay("spawn_glyph_shatter",
                [&] { return platform::Value::array({from_vec(origin), from_vec(color), symbol_name}); }))
        return;
    const bool cannon = is_cannon_rune(symbol_name);
    _spawn_ink_droplets(origin, color, cannon ? 22 : 12, cannon ? 0.72f : 0.46f);
    const int n = cannon ? 13 : 8;
    for (int i = 0; i < n; ++i) {
        const float a = 2.0f * PI * static_cast<float>(i) / static_cast<float>(n) + pm(0.12f);
        // The flat part has length 1 before the height joins it, so normalize has no zero vector
        // to divide by.
        const glm::vec3 e = glm::normalize(glm::vec3(std::cos(a), r(-0.22f, 0.3f), std::sin(a)));
        _spawn_air_streak(origin + 0.06f * e, origin + e * r(0.46f, 0.92f), color, r(0.025f, 0.055f), 0.14f);
    }
    if (cannon) host_->add_shake(0.05f);
}

void EffectsSystem::spawn_manga_impact_burst(const glm::vec3& origin, const glm::vec4& color) {
    if (!_relay("spawn_manga_impact_burst", [&] { return platform::Value::array({from_vec(origin), from_vec(color)}); }))
        return;
    for (int i = 0; i < 10; ++i) {
        const float a = 2.0f * PI * static_cast<float>(i) / 10.0f + pm(0.12f);
        const glm::vec3 e = glm::normalize(glm::vec3(std::cos(a), r(-0.18f, 0.28f), std::sin(a)));
        const glm::vec3 rgb = i % 4 == 0 ? glm::vec3(color) : DARK_BURST;
        _spawn_air_streak(origin + 0.2f * e, origin + e * r(0.9f, 1.65f), glm::vec4(rgb, color.a), r(0.035f, 0.085f),
                          0.14f);
    }
}

void EffectsSystem::spawn_charge_pulse(const glm::vec3& origin, const glm::vec4& color) {
    if (!_relay("spawn_charge_pulse", [&] { return platform::Value::array({from_vec(origin), from_vec(color)}); }))
        return;
    _ring(origin - UP * 0.58f, rot_x(PI * 0.5f), 0.4f, 0.46f, color, 0.58f, CHARGE_RING_ENERGY, 0.62f);
    // Finish with this reference before the strands: their _add can grow particles_ and leave it
    // dangling.
    Particle& ring = particles_.back();
    ring.scale = FxTrack(glm::vec3(0.72f)).then(glm::vec3(2.55f), 0.62f, Trans::Quad, Ease::InOut);
    ring.alpha = FxTrack(0.58f).then(0.0f, 0.62f);
    const uint16_t strand = _look(FxMesh::Quad, FxStyle::Glow, nullptr, 0.0f, 0.0f, 0, STRAND_ENERGY);
    for (int i = 0; i < 4; ++i) {
        const float opacity = r(0.42f, 0.72f);
        Particle& p = _add(strand, FxTag::Strand, 0.7f);
        const glm::vec3 at = origin + glm::vec3(pm(0.48f), r(-0.22f, 0.18f), pm(0.34f));
        // particle_transform puts the camera's turn in front of the basis, so the basis holds
        // width and height as seen on screen, while pos still rises along the world's UP.
        p.camera_facing = true;
        p.basis = glm::mat3(glm::vec3(r(0.08f, 0.15f), 0, 0), glm::vec3(0, r(0.55f, 0.92f), 0), glm::vec3(0, 0, 1));
        p.rgb = glm::vec3(color);
        p.pos = FxTrack(at).then(at + UP * r(0.65f, 1.05f), 0.7f);
        p.alpha = FxTrack(opacity).then(0.0f, 0.7f);
    }
    _spawn_charge_ink_sparks(origin, color);
}

void EffectsSystem::_spawn_charge_ink_sparks(const glm::vec3& origin, const glm::vec4& color) {
    // _droplet_sprite returns null without the texture, and the loop uses its result unchecked.
    if (!droplet_) return;
    for (int i = 0; i < 10; ++i) {
        const float opacity = r(0.55f, 0.88f);
        const glm::vec3 from = origin + glm::vec3(pm(0.62f), r(-0.56f, 0.1f), pm(0.48f));
        const glm::vec3 to = origin + glm::vec3(pm(0.22f), r(0.72f, 1.42f), pm(0.22f));
        const float T = r(0.38f, 0.68f);
        // The life is the wait of 0.35 T plus the fade of T. With T at 0.4 the dot starts to fade
        // at 0.14, arrives at 0.4 and is gone at 0.54.
        Particle* p = _droplet_sprite(FxTag::ChargeInkDot, glm::vec3(color), opacity, r(0.0011f, 0.0029f), 1.35f * T);
        p->pos = FxTrack(from).then(to, T, Trans::Quad, Ease::Out);
        p->alpha = FxTrack(opacity).after(0.35f * T).then(0.0f, T);
    }
}

void EffectsSystem::spawn_bind_runes(const glm::vec3& origin, const glm::vec4& color, float duration) {
    if (!_relay("spawn_bind_runes", [&] { return platform::Value::array({from_vec(origin), from_vec(color), duration}); }))
        return;
    // An infinite or NaN duration would give the group a life that its age never reaches, and the
    // prison would stay for good.
    if (!std::isfinite(duration)) duration = 0.0f;
    constexpr float POP = 0.14f, CLOSE = 0.14f;
    // 0.28 is POP + CLOSE, so the prison lasts exactly duration: 2.0 gives 1.72 of turning. The
    // floor of 0.1 makes the shortest prison 0.38.
    const float turn_time = std::max(duration - 0.28f, 0.1f);
    const int g = _add_group(FxClock::GamePaused, POP + turn_time + CLOSE, origin);
    Group& prison = groups_[static_cast<size_t>(g)];
    prison.name = "BindRunePrison";
    prison.axis = UP;
    prison.scale = FxTrack(glm::vec3(0.18f))
                       .then(glm::vec3(1.0f), POP, Trans::Back, Ease::Out)
                       .hold(turn_time)
                       .then(glm::vec3(0.2f, 1.18f, 0.2f), CLOSE);
    // 1.15 turns, or 414 degrees, while the scale is held; the angle then stays for the closing
    // squeeze.
    prison.angle = FxTrack(0.0f).after(POP).then(1.15f * 2.0f * PI, turn_time);
    static const char* const KINDS[] = {"bind_a", "bind_b", "bind_a", "bind_b", "bind_a"};
    for (int i = 0; i < 5; ++i) {
        const float a = 2.0f * PI * static_cast<float>(i) / 5.0f;
        // Runes stand 72 degrees apart on a circle of radius 0.64, the even ones at height -0.22
        // and the odd ones at 0.20.
        const glm::vec3 at(0.64f * std::cos(a), -0.22f + 0.42f * static_cast<float>(i % 2), 0.64f * std::sin(a));
        // Turns the glyph's +Z outward: at a = 0 the rune stands on +X, and rot_y(PI / 2) sends +Z
        // to +X.
        glm::mat4 local(rot_y(PI * 0.5f - a) * 0.62f);
        local[3] = glm::vec4(at, 1.0f);
        _create_world_rune(color, KINDS[i], g, local);
    }
    for (int k = 0; k < 2; ++k) {
        const float fk = static_cast<float>(k);
        _ring(glm::vec3(0.0f, k == 0 ? -0.28f : 0.24f, 0.0f), glm::mat3(1.0f), 0.58f + 0.06f * fk, 0.61f + 0.06f * fk,
              color, 0.42f, PRISON_RING_ENERGY, 1e9f, FxClock::GamePaused, g);
    }
}

void EffectsSystem::spawn_rune_burst(const glm::vec3& origin, const glm::vec3& direction, const glm::vec4& color,
                                     float quality) {
    if (!_relay("spawn_rune_burst", [&] {
            return platform::Value::array({from_vec(origin), from_vec(direction), from_vec(color), quality});
        }))
        return;
    quality = std::isfinite(quality) ? std::clamp(quality, 0.0f, 1.0f) : 0.0f;
    const glm::vec3 f = unit_or_fallback(direction);
    // As long as f's flat part, so the sideways spread shrinks as f tilts and is gone when f is
    // vertical.
    const glm::vec3 right(-f.z, 0.0f, f.x);
    const float R = 1.8f + 1.3f * quality;
    for (int i = 0; i < 3; ++i) {
        const float o = -0.35f + 0.35f * static_cast<float>(i);
        // right is perpendicular to f, so the sum is at least 1 long. With f level the outer two
        // streaks stand about 12.8 degrees to either side.
        const glm::vec3 g = glm::normalize(f + 0.65f * o * right);
        _spawn_air_streak(origin + UP * 0.05f, origin + g * R, color, 0.16f + 0.04f * static_cast<float>(i), 0.24f);
    }
    const float yaw = std::atan2(f.x, f.z);
    for (int i = 0; i < 6; ++i) {
        const glm::vec3 at = origin + 0.45f * f + right * pm(0.85f) + UP * r(-0.15f, 0.22f);
        const glm::vec3 fly = glm::normalize(f * r(0.7f, 1.1f) + right * pm(0.9f) + UP * r(-0.1f, 0.2f));
        const int g = _add_group(FxClock::Game, 0.26f, at);
        Group& glyph = groups_[static_cast<size_t>(g)];
        glyph.basis = rot_y(yaw + pm(0.32f));
        glyph.pos = FxTrack(at).then(at + fly * r(1.1f, 2.2f), 0.26f, Trans::Quart, Ease::InOut);
        glyph.scale = FxTrack(glm::vec3(0.52f)).then(glm::vec3(0.08f), 0.26f);
        _create_world_rune(color, "bind_b", g);
    }
    _spawn_ink_droplets(origin + 0.65f * f, color, 28, 1.0f);
    host_->paint_floor_cluster(origin + 0.85f * f, color, 0.9f + 0.5f * quality, 5);
}

void EffectsSystem::spawn_finisher_windup(const glm::vec3& origin, const glm::vec3& forward, const glm::vec4& color) {
    if (!_relay("spawn_finisher_windup",
                [&] { return platform::Value::array({from_vec(origin), from_vec(forward), from_vec(color)}); }))
        return;
    const glm::vec3 d = unit_or_fallback(forward);
    const glm::vec3 s(-d.z, 0.0f, d.x);
    for (int i = 0; i < 16; ++i) {
        const float a = 2.0f * PI * static_cast<float>(i) / 16.0f + pm(0.16f);
        const float rho = r(0.85f, 1.75f);
        // Start points lie on ellipses around origin, 0.62 as high as they are wide, drawn back
        // along -d. The streaks stay put and only point inward; the drops below do the travelling.
        const glm::vec3 from = origin + s * rho * std::cos(a) + UP * 0.62f * rho * std::sin(a) - d * r(0.1f, 0.65f);
        _spawn_air_streak(from, origin + 0.1f * d, color, r(0.025f, 0.06f), r(0.1f, 0.16f));
    }
    if (droplet_) {
        for (int i = 0; i < 18; ++i) {
            const float opacity = r(0.58f, 0.9f);
            const float a = r(0.0f, 2.0f * PI), rho = r(0.65f, 1.45f);
            const glm::vec3 from = origin + s * rho * std::cos(a) + UP * 0.48f * rho * std::sin(a) - d * r(0.05f, 0.55f);
            const float T = r(0.1f, 0.16f);
            // The fade ends at 0.22, so a drop that arrives at T = 0.16 goes on fading at the
            // centre.
            Particle* p = _droplet_sprite(FxTag::FinisherSuctionDot, glm::vec3(color), opacity, r(0.0015f, 0.0042f),
                                          std::max(T, 0.06f + 0.16f));
            p->pos = FxTrack(from).then(origin + 0.12f * d, T, Trans::Quart, Ease::In);
            p->alpha = FxTrack(opacity).after(0.06f).then(0.0f, 0.16f);
        }
    }
    _ring(origin, rot_x(PI * 0.5f), 0.82f, 0.88f, color, 0.54f, WINDUP_RING_ENERGY, 0.15f);
    Particle& ring = particles_.back();
    ring.scale = FxTrack(glm::vec3(1.35f)).then(glm::vec3(0.18f), 0.14f, Trans::Quart, Ease::In);
    ring.alpha = FxTrack(0.54f).then(0.0f, 0.15f);
}

}  // namespace vantrel
