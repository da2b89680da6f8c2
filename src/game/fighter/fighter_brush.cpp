/*
 * Turns the numbers of a brush style into a radius profile, spins that into a mesh and hangs it on
 * a pivot as a body with an outline. After that it runs on per-step updates: one feeds the ink
 * level to the materials collected while building and times the drips, the other samples the tip's
 * position during a swing. Both need the tip marker, so without it there are neither drips nor
 * samples. Fallen drips return through a shared pool, which their closing callback fills and the
 * next drop empties.
 */
#include "game/fighter/fighter_brush.h"

#include <algorithm>
#include <cmath>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_presentation.h"
#include "game/fighter/fighter_charge.h"
#include "game/shell/character_roster.h"
#include "platform/core/maths.h"
#include "platform/core/random.h"
#include "platform/core/scene_tree.h"
#include "platform/core/tween.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/visual_instance.h"

namespace vantrel {

using platform::PI;

namespace {

constexpr const char* BODY_SHADER = "shaders/brush_body";
constexpr const char* OUTLINE_SHADER = "shaders/brush_outline";

// Built at the first call and then shared by the drips of all brushes; a drip's size comes from
// its node's scale, so the mesh itself must not be altered for one of them.
std::shared_ptr<platform::Mesh>& drip_sphere() {
    static std::shared_ptr<platform::Mesh> mesh;
    if (!mesh) mesh = platform::sphere_mesh(1.0f, 2.6f, 8, 4);
    return mesh;
}

}  // namespace

// Points run from knob to tip with x never meant to step back, since the lathe takes its outward
// normals from that direction. The parts add up to 1 + 4 + 40 + 26 + 60 + 1 = 132 points.
std::vector<glm::vec2> FighterBrush::profile_for(const BrushStyle& style) {
    const float k = PBRUSH_KNOB_X;
    const float head = style.head;
    // Kept off 0 and 1 because the head's two curves divide by belly and by 1 - belly.
    const float belly = std::clamp(style.belly, 0.15f, 0.7f);
    const float point = style.point;
    const float handle = style.handle;
    // The knob's radii are written for a handle radius of 0.029 and grow with it: a handle of
    // 0.058 doubles them, while their x offsets stay put.
    const float s = handle / 0.029f;
    std::vector<glm::vec2> p;
    p.reserve(132);
    // Knob.
    p.push_back({k, 0.0f});
    p.push_back({k + 0.008f, 0.03f * s});
    p.push_back({k + 0.025f, 0.043f * s});
    p.push_back({k + 0.05f, 0.04f * s});
    p.push_back({k + 0.07f, 0.031f * s});
    // Handle.
    for (int i = 0; i < 40; ++i) {
        const float x = k + 0.08f + (0.73f - (k + 0.08f)) * static_cast<float>(i) / 39.0f;
        float r = handle + 0.006f * (x - k) / (PBRUSH_FERRULE_X - k);
        // Each node is a smooth bump 0.006 high at its centre, down to about 0.0022 at 0.012 to
        // either side.
        for (float n : style.nodes) r += 0.006f * std::exp(-std::pow((x - n) / 0.012f, 2.0f));
        // Each wrap covers 0.045 of the shaft from the handle's start at -0.26, so a wrap of 4
        // ends at -0.08.
        if (style.wrap > 0 && x < k + 0.08f + 0.045f * static_cast<float>(style.wrap))
            r += 0.004f * std::max(0.0f, std::sin(2.0f * PI * (x - k) / 0.045f));
        p.push_back({x, r});
    }
    // Ferrule.
    for (int i = 0; i < 26; ++i) {
        const float t = static_cast<float>(i) / 25.0f;
        // Widens slowly at first, from just over the handle's radius to half the head's. The
        // bristles start at the same x with 0.47 of the head, a small step inward from the metal's
        // edge.
        float r = (handle + 0.011f) + ((0.5f * head) - (handle + 0.011f)) * std::pow(t, 1.4f);
        // Seven half-waves fit along the ferrule, four of them positive, which gives four raised
        // ridges.
        if (std::sin(7.0f * PI * t) > 0.55f) r += 0.0055f;
        p.push_back({PBRUSH_FERRULE_X + 0.16f * t, r});
    }
    // Bristle head.
    const float base = 0.47f * head;
    for (int i = 0; i < 60; ++i) {
        const float t = static_cast<float>(i) / 59.0f;
        // A quarter sine swells to the full head radius at t = belly, then a quarter cosine closes
        // to zero at the tip; a larger point narrows it sooner. The inner max matters because the
        // cosine can round to just below zero, and a fractional power of that is NaN.
        float r = t < belly ? base + (head - base) * std::sin((t / belly) * PI / 2.0f)
                            : head * std::pow(std::max(0.0f, std::cos(((t - belly) / (1.0f - belly)) * PI / 2.0f)), point);
        p.push_back({PBRUSH_HEAD_X + 0.54f * t, std::max(0.0f, r)});
    }
    p.push_back({PBRUSH_TIP_X, 0.0f});
    return p;
}

std::vector<glm::vec2> FighterBrush::_procedural_brush_profile() const {
    return profile_for(CharacterRoster::get_entry(f_.character_id).brush_style);
}

// Expects at least two profile points, as v divides by rings - 1.
std::shared_ptr<platform::Mesh> FighterBrush::_build_lathe_mesh(const std::vector<glm::vec2>& profile, int segments) {
    platform::SurfaceArrays a;
    const int rings = static_cast<int>(profile.size());
    const int S = std::max(3, segments);
    for (int i = 0; i < rings; ++i) {
        const glm::vec2 p = profile[static_cast<size_t>(i)];
        const glm::vec2 prev = profile[static_cast<size_t>(std::max(0, i - 1))];
        const glm::vec2 next = profile[static_cast<size_t>(std::min(rings - 1, i + 1))];
        // The neighbours' chord turned a quarter circle: a level step of (0.02, 0) gives (0,
        // 0.02), straight out from the shaft. The end points use themselves as the absent
        // neighbour.
        glm::vec2 n(-(next.y - prev.y), next.x - prev.x);
        // The tip is in the profile twice, so the last chord can have no length to normalise; such
        // a point faces straight outward.
        n = glm::length(n) < 1e-6f ? glm::vec2(0, 1) : glm::normalize(n);
        const float head_t = std::clamp((p.x - PBRUSH_HEAD_X) / (PBRUSH_TIP_X - PBRUSH_HEAD_X), 0.0f, 1.0f);
        for (int j = 0; j <= S; ++j) {
            const float ang = 2.0f * PI * static_cast<float>(j) / static_cast<float>(S);
            // A repeatable pseudo-random value per pair of sides, so bristles bulge in tufts.
            // Taking j % S gives the closing vertex the first one's value; otherwise the head
            // would split along the seam.
            const float q = std::fmod(std::sin(static_cast<float>((j % S) / 2) * 91.7f + 13.1f) * 43758.5453f, 1.0f);
            const float r = p.x > PBRUSH_HEAD_X ? p.y * (1.0f + 0.06f * std::abs(q) * head_t) : p.y;
            a.positions.push_back({p.x, r * std::cos(ang), r * std::sin(ang)});
            a.normals.push_back(glm::normalize(glm::vec3(n.x, n.y * std::cos(ang), n.y * std::sin(ang))));
            a.uvs.push_back({static_cast<float>(j) / static_cast<float>(S), static_cast<float>(i) / static_cast<float>(rings - 1)});
        }
    }
    for (int i = 0; i + 1 < rings; ++i) {
        for (int j = 0; j < S; ++j) {
            // With 12 segments a ring has 13 vertices, so the first quad is 0, 1, 13 and 1, 14,
            // 13.
            const uint32_t a0 = static_cast<uint32_t>(i * (S + 1) + j), a1 = a0 + 1;
            const uint32_t b0 = a0 + static_cast<uint32_t>(S + 1), b1 = b0 + 1;
            // Counter-clockwise seen from outside, as every mesh here: a ring's next segment before
            // the next ring.
            a.indices.insert(a.indices.end(), {a0, a1, b0, a1, b1, b0});
        }
    }
    auto mesh = std::make_shared<platform::Mesh>();
    mesh->name = "ProceduralBrush";
    mesh->add_surface(platform::PrimitiveType::Triangles, std::move(a));
    return mesh;
}

void FighterBrush::_build_procedural_brush(platform::Node3D& pivot) {
    platform::ShaderPtr body_shader = platform::load_shader(BODY_SHADER);
    platform::ShaderPtr outline_shader = platform::load_shader(OUTLINE_SHADER);
    std::shared_ptr<platform::Mesh> mesh = _build_lathe_mesh(_procedural_brush_profile(), PBRUSH_HELD_SEGMENTS);
    const float scale = f_.presentation()._brush_scale();
    platform::MaterialPtr body_material;
    if (body_shader) {
        auto m = std::make_shared<platform::ShaderMaterial>(body_shader);
        // The positions passed below are in profile units, before the node's scale.
        m->set_shader_parameter("ink_color", f_.ink_color);
        m->set_shader_parameter("ferrule_start", PBRUSH_FERRULE_X);
        m->set_shader_parameter("head_start", PBRUSH_HEAD_X);
        m->set_shader_parameter("tip_x", PBRUSH_TIP_X);
        bristle_materials.push_back(m);
        body_material = m;
    } else {
        // Without the program the brush takes the plain toon look in the ink colour.
        body_material = f_.presentation()._toon_material(f_.ink_color);
    }
    auto* body = pivot.make_child<platform::MeshInstance3D>(mesh, body_material, "ProceduralBrush");
    body->set_scale(glm::vec3(scale));
    if (outline_shader) {
        auto* outline = pivot.make_child<platform::MeshInstance3D>(
            mesh, std::make_shared<platform::ShaderMaterial>(outline_shader), "ProceduralBrushOutline");
        outline->cast_shadow = false;
        outline->set_scale(glm::vec3(scale));
    }
}

void FighterBrush::_update_brush_look(float delta) {
    const float ki = std::clamp(f_.ink / std::max(f_.max_ink, 0.01f), 0.0f, 1.0f);
    // Runs from 0.4 when empty to 1.4 when full and shortens the wait between drips: about 1.4 to
    // 3.1 s empty, 0.4 to 0.9 s full.
    const float soak = 0.4f + ki;
    const FighterCharge& charge = f_.charge();
    // While an attack charges, the bristles show at least the charge level, even with little ink
    // left.
    const float shown = charge.charging_attack ? std::max(ki, charge.charge_level) : ki;
    for (const auto& m : bristle_materials) m->set_shader_parameter("ink_amount", shown);
    const FighterPresentation& look = f_.presentation();
    // The ink level above is still updated during a swing; the drip timer merely pauses and
    // resumes afterwards.
    if (!tip_ || look.brush_swing_active) return;
    drip_timer -= delta;
    if (drip_timer > 0.0f || !f_.tree()) return;
    platform::Random& rng = f_.tree()->cosmetic_rng();
    drip_timer = static_cast<float>(rng.randf_range(0.55, 1.25)) / std::max(0.4f, soak);
    _drop_drip(tip_->global_position());
}

void FighterBrush::_update_brush_trail(float delta) {
    // Counts down outside swings too. At a 60 Hz step, 0.022 s takes two steps to run out, so
    // records within a swing lie at least two steps apart.
    _brush_trail_cooldown = std::max(0.0f, _brush_trail_cooldown - delta);
    const FighterPresentation& look = f_.presentation();
    if (!look.brush_swing_active || !tip_) {
        _brush_trail_ready = false;
        return;
    }
    const glm::vec3 tip = tip_->global_position();
    if (_brush_trail_ready &&
        (glm::distance(tip, _brush_trail_previous) < TRAIL_SPACING || _brush_trail_cooldown > 0.0f))
        return;
    _brush_trail_previous = tip;
    _brush_trail_ready = true;
    _brush_trail_cooldown = TRAIL_COOLDOWN;
}

void FighterBrush::_drop_drip(const glm::vec3& at) {
    // Drips hang from the fighter's parent, so they fall straight down while the fighter moves on.
    platform::Node* world = f_.parent();
    if (!world || !f_.tree()) return;
    platform::Random& rng = f_.tree()->cosmetic_rng();
    // A drip that has fallen before, if one waits in this world; otherwise a new one.
    Drip drip;
    std::vector<Drip>& idle = drip_pool_->idle;
    while (!idle.empty() && !drip.node) {
        Drip d = std::move(idle.back());
        idle.pop_back();
        platform::MeshInstance3D* n = d.node.get();
        // Entries whose node has died are dropped, and a node left in another world is freed,
        // since it can't be shown in this one.
        if (!n || n->parent() != world || n->is_queued_for_deletion()) {
            if (n && !n->is_queued_for_deletion()) n->queue_free();
            continue;
        }
        drip = std::move(d);
    }
    if (drip.node) {
        // Its tweens have ended; killing them makes sure no late step of the old fade touches the new one.
        for (const auto& t : {drip.fall.lock(), drip.fade.lock()})
            if (t) t->kill();
        // Also restores the alpha that the last fade brought to zero.
        drip.material->albedo_color = f_.ink_color;
        drip.node->set_visible(true);
    } else {
        drip.material = platform::StandardMaterial3D::unshaded_color(f_.ink_color);
        drip.node = world->make_child<platform::MeshInstance3D>(drip_sphere(), drip.material, "BrushInkDrip");
        drip.node->cast_shadow = false;
    }
    drip.material->transparency = platform::Transparency::Alpha;
    platform::MeshInstance3D* node = drip.node.get();
    node->set_scale(glm::vec3(static_cast<float>(rng.randf_range(0.022, 0.036))));
    node->set_global_position(at);
    // A reused node jumps here from where its last fall ended; without the reset it could be drawn
    // sliding between the two places.
    node->reset_physics_interpolation();
    const glm::vec3 to = at - glm::vec3(0, static_cast<float>(rng.randf_range(0.7, 1.1)), 0);
    platform::Ref<platform::MeshInstance3D> held = drip.node;
    // The fall, and beside it the fade that starts 0.18 s in; the drip goes when the fade ends (0.56 s).
    auto fall = node->create_tween();
    fall->tween_method<glm::vec3>(
            [held](glm::vec3 p) {
                if (auto* m = held.get()) m->set_global_position(p);
            },
            at, to, 0.38)
        .set_trans(platform::Trans::Quad)
        .set_ease(platform::Ease::In);
    const glm::vec4 color = f_.ink_color;
    auto fade = node->create_tween();
    fade->tween_interval(0.18);
    fade->tween_method<float>(
        [material = drip.material, color](float alpha) { material->albedo_color = glm::vec4(glm::vec3(color), alpha); },
        color.a, 0.0f, 0.38);
    // Pads the 0.38 s fall to the fade's full length, so the callback below doesn't hide the drip
    // half faded.
    fall->tween_interval(0.18);
    // Gone from sight, it waits for the next drip; with its brush gone it frees itself instead.
    const Drip kept{held, drip.material, fall, fade};
    // The copy holds its tweens weakly, so the fall doesn't keep itself alive through its own
    // callback. The weak pool pointer is how a drip learns that its brush is gone.
    fall->tween_callback([kept, pool = std::weak_ptr<DripPool>(drip_pool_)] {
        platform::MeshInstance3D* m = kept.node.get();
        if (!m) return;
        std::shared_ptr<DripPool> p = pool.lock();
        if (!p) {
            m->queue_free();
            return;
        }
        m->set_visible(false);
        // A drip joins the pool only here, so one still falling is never picked for reuse.
        p->idle.push_back(kept);
    });
}

int FighterBrush::idle_drip_count() const {
    int n = 0;
    // Entries whose node has died stay listed until a drop pops them, so they are left out of the
    // count.
    for (const Drip& d : drip_pool_->idle) n += d.node ? 1 : 0;
    return n;
}

}  // namespace vantrel
