// The effects system's core: looks and their multi-meshes, the clocks, the frame's drawing, the relay
// rule and the building blocks every spawner uses (the streak, the brush-tip streak, the droplet
// burst, the ring path and the ink shape; the shape's event for the guest is InkShapeEvent).
#include "game/effects/effects_internal.h"
#include "game/effects/ink_shape_event.h"

#include "game/world/collision_layers.h"
#include "platform/core/scene_tree.h"
#include "platform/physics/physics_world.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_world.h"
#include "platform/render/visual_instance.h"

namespace vantrel {

using platform::Ease;
using platform::Trans;
using namespace effects_internal;

namespace {

// At most this many callouts show at once; spawn_ki_threshold hands a fifth the label that has
// shown longest.
constexpr int LABEL_POOL = 4;

// Rodrigues' rotation, in columns. The axis must have length 1 or the result also stretches; at
// angle 0 it is the identity whatever the axis.
glm::mat3 axis_angle(const glm::vec3& axis, float angle) {
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    const glm::vec3 a = axis;
    return glm::mat3(t * a.x * a.x + c, t * a.x * a.y + s * a.z, t * a.x * a.z - s * a.y,
                     t * a.x * a.y - s * a.z, t * a.y * a.y + c, t * a.y * a.z + s * a.x,
                     t * a.x * a.z + s * a.y, t * a.y * a.z - s * a.x, t * a.z * a.z + c);
}

glm::mat4 compose(const glm::vec3& position, const glm::mat3& m) {
    glm::mat4 out(m);
    out[3] = glm::vec4(position, 1.0f);
    return out;
}

}  // namespace

// A null host is replaced by null_host_, so the code can use host_ unchecked. The reserves only
// put off growth: a longer list still moves its elements, so references into these vectors are
// short-lived.
EffectsSystem::EffectsSystem(EffectHost* host) : platform::Node3D("Effects"), host_(host ? host : &null_host_) {
    rng_.randomize();
    particles_.reserve(512);
    groups_.reserve(32);
    looks_.reserve(48);
}

EffectsSystem::~EffectsSystem() = default;

// Takes the texture sets the spawners draw from. Without strokes no streak is drawn, and without
// the droplet no drop is. _look matches textures by address, so a new set gets looks of its own
// beside those already made.
void EffectsSystem::set_textures(std::vector<platform::TexturePtr> strokes, std::vector<platform::TexturePtr> splats,
                                 platform::TexturePtr droplet) {
    strokes_ = std::move(strokes);
    splats_ = std::move(splats);
    droplet_ = std::move(droplet);
}

void EffectsSystem::enter_tree() {
    // Its own numbers follow the tree's cosmetic seed: what the effects draw never touches the match's
    // numbers (the ink the match paints is the step's).
    if (platform::SceneTree* t = tree()) {
        platform::Random& shared = t->cosmetic_rng();
        rng_.set_seed((uint64_t(shared.next_u32()) << 32) | shared.next_u32());
    }
    // Runs while paused: the lock rings and the prison go on; everything else reads a zero step.
    set_process_mode(platform::ProcessMode::Always);
    set_physics_interpolated(false);
    // Entering the tree again keeps the meshes. They have unit size, so a particle's basis columns
    // are its dimensions, or its radii for the sphere. _look copies these pointers, so this must
    // run before the first look is made.
    if (!quad_) {
        quad_ = platform::quad_mesh({1.0f, 1.0f});
        box_ = platform::box_mesh({1.0f, 1.0f, 1.0f});
        sphere_ = platform::sphere_mesh(1.0f, 2.0f, 14, 7);
    }
    // Tops the pool up instead of refilling it, so a second entry adds no labels. The labels are
    // children of this node, and labels_ only points at them.
    while (labels_.size() < LABEL_POOL) {
        auto* l = make_child<platform::Label3D>("KiCallout");
        l->billboard = platform::BillboardMode::Enabled;
        l->font_size = 54;
        l->outline_size = 10;
        l->outline_modulate = {0.02f, 0.02f, 0.03f, 0.96f};
        l->cast_shadow = false;
        l->set_visible(false);
        labels_.push_back(LabelFx{l});
    }
}

// ---------------------------------------------------------------- looks

uint16_t EffectsSystem::_look(FxMesh mesh, FxStyle style, const platform::Texture* texture, float a, float b,
                              int priority, float energy) {
    // Energy counts only for Glow and Opaque; zeroing it elsewhere keeps a value that has no
    // effect from splitting one look in two.
    if (style != FxStyle::Glow && style != FxStyle::Opaque) energy = 0.0f;
    // Floats are compared exactly, so callers must pass repeatable radii and energies. Nothing
    // here removes a look, and each new mix adds a node, a material and a multi-mesh; colour, size
    // and opacity belong to the particle instead.
    for (size_t i = 0; i < looks_.size(); ++i) {
        const Look& l = looks_[i];
        if (l.mesh == mesh && l.style == style && l.texture == texture && l.a == a && l.b == b &&
            l.priority == priority && l.energy == energy)
            return static_cast<uint16_t>(i);
    }
    Look l;
    l.mesh = mesh;
    l.style = style;
    l.texture = texture;
    l.a = a;
    l.b = b;
    l.priority = priority;
    l.energy = energy;
    auto m = std::make_shared<platform::StandardMaterial3D>();
    m->shading_mode = platform::ShadingMode::Unshaded;
    m->cull_mode = platform::CullMode::Disabled;
    m->receive_shadows = false;
    m->render_priority = priority;
    switch (style) {
    case FxStyle::Blend:
    case FxStyle::Glow:
    case FxStyle::Overlay:
        m->transparency = platform::Transparency::Alpha;
        // See-through pieces write no depth, so one does not cut holes in another behind it. They
        // still test against the scene, except Overlay, which shows through it.
        m->depth_draw_mode = platform::DepthDrawMode::Disabled;
        m->no_depth_test = style == FxStyle::Overlay;
        break;
    case FxStyle::Opaque:
    case FxStyle::Solid:
        break;
    case FxStyle::Outline:
        // Drawing only the back faces of the grown hull leaves a dark rim around the solid in
        // front of it.
        m->cull_mode = platform::CullMode::Front;
        break;
    }
    if (energy > 0.0f) {
        // Each instance glows in its own ink colour.
        m->emission_enabled = true;
        m->emission_from_albedo = true;
        m->emission_energy = energy;
    }
    if (texture) {
        // The caches hold the textures for the whole run, so the look's raw pointer stays good; the
        // material keeps its own share of it anyway.
        for (const auto* cache : {&strokes_, &splats_})
            for (const auto& t : *cache)
                if (t.get() == texture) m->albedo_texture = t;
        if (droplet_.get() == texture) m->albedo_texture = droplet_;
    }
    l.material = m;
    l.multimesh = std::make_shared<platform::MultiMesh>();
    switch (mesh) {
    case FxMesh::Quad: l.multimesh->mesh = quad_; break;
    case FxMesh::Box: l.multimesh->mesh = box_; break;
    case FxMesh::Sphere: l.multimesh->mesh = sphere_; break;
    case FxMesh::Torus: l.multimesh->mesh = platform::torus_mesh(a, b, 48, 8); break;
    }
    l.multimesh->use_custom_data = false;
    auto* node = make_child<platform::MultiMeshInstance3D>("EffectLook");
    node->multimesh = l.multimesh;
    node->material_override = m;
    node->cast_shadow = false;
    node->set_physics_interpolated(false);
    node->set_visible(false);
    l.node = node;
    looks_.push_back(std::move(l));
    return static_cast<uint16_t>(looks_.size() - 1);
}

const platform::Material* EffectsSystem::look_material(uint16_t look) const {
    return look < looks_.size() ? looks_[look].material.get() : nullptr;
}

// Picks one entry with rng_. The static empty pointer lets an empty cache still return a
// reference, and its get() is null.
const platform::TexturePtr& EffectsSystem::_pick(const std::vector<platform::TexturePtr>& cache) {
    static const platform::TexturePtr none;
    if (cache.empty()) return none;
    return cache[static_cast<size_t>(rng_.randi_range(0, static_cast<int>(cache.size()) - 1))];
}

// Appends a particle and returns a reference that the next _add may leave dangling, so a caller
// sets its tracks at once. Being last, it is also drawn last within its look.
EffectsSystem::Particle& EffectsSystem::_add(uint16_t look, FxTag tag, float life, FxClock clock) {
    Particle& p = particles_.emplace_back();
    p.look = look;
    p.tag = tag;
    p.life = life;
    p.clock = clock;
    return p;
}

// Returns an index, not a reference, since groups_ can move when it grows. Ended slots are used
// again and the list is not shortened, so an index held by a particle stays within range.
int EffectsSystem::_add_group(FxClock clock, float life, const glm::vec3& position) {
    int slot;
    if (!free_groups_.empty()) {
        slot = free_groups_.back();
        free_groups_.pop_back();
        groups_[static_cast<size_t>(slot)] = Group{};
    } else {
        slot = static_cast<int>(groups_.size());
        groups_.emplace_back();
    }
    Group& g = groups_[static_cast<size_t>(slot)];
    g.alive = true;
    g.clock = clock;
    g.life = life;
    g.pos = FxTrack(position);
    return slot;
}

// ---------------------------------------------------------------- the frame

void EffectsSystem::process(double delta) {
    const platform::SceneTree* t = tree();
    const bool paused = t && t->is_paused();
    const float real = t ? static_cast<float>(t->real_process_delta()) : static_cast<float>(delta);
    // While paused with a delta of 0.016, Game and Real get 0 and GamePaused gets 0.016, so just
    // the effects on that clock move on. With drawn off, everything still ages.
    _update(paused ? 0.0f : static_cast<float>(delta), paused ? 0.0f : real, static_cast<float>(delta));
    if (drawn) _draw();
}

// Ages groups, then particles, then labels. Groups go first because a particle must leave in the
// same call as its group: after that the slot may be given to a new group, and a particle left
// behind would join it.
void EffectsSystem::_update(float game_dt, float real_dt, float paused_dt) {
    auto step_of = [&](FxClock c) {
        return c == FxClock::Game ? game_dt : c == FxClock::Real ? real_dt : paused_dt;
    };
    for (size_t i = 0; i < groups_.size(); ++i) {
        Group& g = groups_[i];
        if (!g.alive) continue;
        g.age += step_of(g.clock);
        if (g.age >= g.life) {
            g.alive = false;
            free_groups_.push_back(static_cast<int>(i));
        }
    }
    // Kept in order: a look draws its instances in the order they were made (a boom's ink card lies
    // on its dark one).
    size_t keep = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.age += step_of(p.clock);
        const bool group_gone = p.group >= 0 && !groups_[static_cast<size_t>(p.group)].alive;
        if (p.age >= p.life || group_gone) continue;
        if (keep != i) particles_[keep] = p;
        ++keep;
    }
    particles_.resize(keep);
    for (auto& l : labels_) {
        if (!l.alive) continue;
        l.age += game_dt;
        // LIFE is GROW_TIME + FADE, so the label reaches zero alpha just as it is hidden.
        constexpr float LIFE = 0.76f, RISE = 0.48f, RISE_TIME = 0.58f, GROW_TIME = 0.18f, FADE = 0.58f;
        if (l.age >= LIFE) {
            l.alive = false;
            l.node->set_visible(false);
            continue;
        }
        const float rise = RISE * static_cast<float>(platform::ease_value(Trans::Quad, Ease::InOut,
                                                                            std::min(1.0f, l.age / RISE_TIME)));
        const float grow = 1.0f + (17.0f / 12.0f - 1.0f) *
                                      static_cast<float>(platform::ease_value(Trans::Back, Ease::InOut,
                                                                              std::min(1.0f, l.age / GROW_TIME)));
        // Full until 0.18, then linear: at an age of 0.47 it is 1 - 0.29 / 0.58 = 0.5.
        const float fade = l.age <= GROW_TIME ? 1.0f : std::max(0.0f, 1.0f - (l.age - GROW_TIME) / FADE);
        l.node->set_position(l.origin + glm::vec3(0, rise, 0));
        // A camera-facing label drops its node's scale: it grows through its size in the world.
        l.node->pixel_size = KI_CALLOUT_PIXEL_SIZE * grow;
        l.node->modulate.a = fade;
        l.node->outline_modulate.a = 0.96f * fade;
    }
}

glm::mat4 EffectsSystem::_group_transform(const Group& g) const {
    const glm::mat3 m = g.basis * axis_angle(g.axis, g.angle.x_at(g.age));
    const glm::vec3 s = g.scale.at(g.age);
    return compose(g.pos.at(g.age), m * glm::mat3(glm::vec3(s.x, 0, 0), glm::vec3(0, s.y, 0), glm::vec3(0, 0, s.z)));
}

// Builds the world transform from the tracks at the particle's age: scale, turn, basis, position,
// then the group's transform if it has one, which makes the particle's position relative to the
// group.
glm::mat4 EffectsSystem::particle_transform(const Particle& p) const {
    const glm::vec3 s = p.scale.at(p.age);
    glm::mat3 m = p.basis;
    if (p.camera_facing) m = camera_basis_ * m;
    m = m * axis_angle(p.axis, p.angle.x_at(p.age)) *
        glm::mat3(glm::vec3(s.x, 0, 0), glm::vec3(0, s.y, 0), glm::vec3(0, 0, s.z));
    glm::mat4 local = compose(p.pos.at(p.age), m);
    if (p.group >= 0) local = _group_transform(groups_[static_cast<size_t>(p.group)]) * local;
    return local;
}

void EffectsSystem::_draw() {
    // Camera-facing objects take the main camera's turn (the first frame of a headless run has none).
    auto* world = tree() ? tree()->find_service<platform::RenderWorld>() : nullptr;
    if (const platform::Camera3D* cam = world ? world->main_viewport().camera() : nullptr)
        camera_basis_ = cam->drawn_transform().basis;
    for (auto& l : looks_) l.used = 0;
    for (const Particle& p : particles_) {
        if (p.look == NO_LOOK) continue;
        Look& l = looks_[p.look];
        const int i = l.used++;
        // Instance counts go 16, 32, 64 and do not shrink; the visible count set below hides the
        // rest.
        if (i >= l.multimesh->instance_count()) l.multimesh->set_instance_count(std::max(16, i * 2));
        const glm::mat4 m = particle_transform(p);
        platform::Transform3D t;
        t.basis = glm::mat3(m);
        t.origin = glm::vec3(m[3]);
        l.multimesh->set_instance_transform(i, t);
        l.multimesh->set_instance_color(i, glm::vec4(p.rgb, std::clamp(particle_alpha(p), 0.0f, 1.0f)));
        if (l.outline >= 0) {
            // A solid's dark hull: the same sphere grown by 0.035 m along every axis.
            Look& o = looks_[static_cast<size_t>(l.outline)];
            const int j = o.used++;
            if (j >= o.multimesh->instance_count()) o.multimesh->set_instance_count(std::max(16, j * 2));
            platform::Transform3D h = t;
            for (int c = 0; c < 3; ++c) {
                const float len = glm::length(h.basis[c]);
                // Each column's length is the sphere's radius along that axis: 0.5 gives a factor
                // of 0.535 / 0.5 = 1.07. A column of near-zero length is left alone, as it has no
                // direction to grow in.
                if (len > 1e-6f) h.basis[c] *= (len + 0.035f) / len;
            }
            o.multimesh->set_instance_transform(j, h);
            o.multimesh->set_instance_color(j, glm::vec4(0.02f, 0.02f, 0.025f, 1.0f));
        }
    }
    for (auto& l : looks_) {
        l.multimesh->set_visible_instance_count(l.used);
        if (l.node->is_visible() != (l.used > 0)) l.node->set_visible(l.used > 0);
    }
}

int EffectsSystem::count(FxTag tag) const {
    int n = 0;
    for (const auto& p : particles_) n += p.tag == tag;
    return n;
}

int EffectsSystem::live_groups() const {
    int n = 0;
    for (const auto& g : groups_) n += g.alive;
    return n;
}

int EffectsSystem::live_labels() const {
    int n = 0;
    for (const auto& l : labels_) n += l.alive;
    return n;
}

int EffectsSystem::live_looks() const {
    int n = 0;
    for (const auto& l : looks_) n += l.used > 0;
    return n;
}

// The i-th label that is showing, in pool order, or null if fewer show; k moves on only for live
// ones because && stops at a dead one.
const platform::Label3D* EffectsSystem::label(int i) const {
    int k = 0;
    for (const auto& l : labels_)
        if (l.alive && k++ == i) return l.node;
    return nullptr;
}

// ---------------------------------------------------------------- the relay rule

bool EffectsSystem::_guest_blocked() const {
    // A guest may draw only while it applies a remote effect or replays a remote hit;
    // spawn_ink_shape asks this for shapes bound to a fighter.
    return host_->is_online_guest() && !applying_remote_fx && !replaying_remote_hit;
}

// ---------------------------------------------------------------- shared helpers

glm::vec3 EffectsSystem::_view_dir_from(const glm::vec3& at) const {
    const std::optional<glm::vec3> eye = host_->view_point();
    // UP stands in when there is no view point or it coincides with at, so callers get a unit
    // vector in those cases too.
    if (!eye) return UP;
    const glm::vec3 v = *eye - at;
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : UP;
}

// Finds the sideways axis of a piece that runs along d, so that the piece faces the viewer. For
// unit inputs the cross product's length is the sine of the angle between them, so 0.05 means
// within about 2.9 degrees of the line of sight. Then UP takes the view's place, and if d is also
// near vertical the X axis is used.
glm::vec3 EffectsSystem::_side_of(const glm::vec3& view, const glm::vec3& d) {
    glm::vec3 s = glm::cross(view, d);
    if (glm::length(s) < 0.05f) s = glm::cross(UP, d);
    if (glm::length(s) < 0.05f) s = glm::vec3(1, 0, 0);
    return glm::normalize(s);
}

// Only bodies on WORLD_LAYER can be hit. An empty result means a miss or no physics world.
std::optional<std::pair<glm::vec3, glm::vec3>> EffectsSystem::_raycast_world(const glm::vec3& from,
                                                                              const glm::vec3& to) const {
    auto* world = tree() ? tree()->find_service<platform::PhysicsWorld>() : nullptr;
    if (!world) return std::nullopt;
    platform::RayQuery q;
    q.from = from;
    q.to = to;
    q.collision_mask = WORLD_LAYER;
    const auto hit = world->intersect_ray(q);
    if (!hit) return std::nullopt;
    return std::pair{hit->position, hit->normal};
}

// Adds one droplet quad, or returns null without the texture. texel is the size of one texture
// pixel in the world, so 64 pixels at 0.002 make 0.128. Opacity is level until the caller replaces
// alpha, and the pointer is good until the next _add.
EffectsSystem::Particle* EffectsSystem::_droplet_sprite(FxTag tag, const glm::vec3& rgb, float opacity, float texel,
                                                        float life) {
    if (!droplet_) return nullptr;
    Particle& p = _add(_look(FxMesh::Quad, FxStyle::Blend, droplet_.get()), tag, life);
    const float w = static_cast<float>(droplet_->width()) * texel, h = static_cast<float>(droplet_->height()) * texel;
    p.basis = glm::mat3(glm::vec3(w, 0, 0), glm::vec3(0, h, 0), glm::vec3(0, 0, 1));
    p.rgb = rgb;
    p.alpha = FxTrack(opacity);
    return &p;
}

// Adds one torus whose turn, colour and opacity are its own, while radii and energy choose the
// look. Callers that animate it take it from particles_.back() straight after. With a group, at is
// relative to it.
void EffectsSystem::_ring(const glm::vec3& at, const glm::mat3& turn, float inner, float outer,
                          const glm::vec4& color, float opacity, float energy, float life, FxClock clock,
                          int group) {
    Particle& p =
        _add(_look(FxMesh::Torus, FxStyle::Glow, nullptr, inner, outer, 0, energy), FxTag::Ring, life, clock);
    p.pos = FxTrack(at);
    p.basis = turn;
    p.rgb = glm::vec3(color);
    p.alpha = FxTrack(opacity);
    p.group = group;
}

// ---------------------------------------------------------------- building blocks

void EffectsSystem::_spawn_air_streak(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color, float width,
                                      float lifetime) {
    const float L = glm::distance(from, to);
    if (strokes_.empty() || L < 0.02f) return;
    const glm::vec3 d = (to - from) / L;
    const glm::vec3 m = (from + to) * 0.5f;
    const glm::vec3 s = _side_of(_view_dir_from(m), d);
    const glm::vec3 n = glm::normalize(glm::cross(d, s));
    Particle& p = _add(_look(FxMesh::Quad, FxStyle::Blend, _pick(strokes_).get()), FxTag::Streak, lifetime);
    p.pos = FxTrack(m);
    // The columns map the unit quad to L along the path and width across it, facing the viewer,
    // with n only completing the basis.
    p.basis = glm::mat3(d * L, s * width, n);
    p.rgb = glm::vec3(color);  // the colour's own alpha is not used: every streak starts at 0.9
    p.alpha = FxTrack(0.9f).then(0.0f, lifetime);
    // Scale acts before the basis, so Y is the width: the streak thins to 5 percent and keeps its
    // length.
    p.scale = FxTrack(glm::vec3(1.0f)).then(glm::vec3(1.0f, 0.05f, 1.0f), lifetime);
}

void EffectsSystem::spawn_brush_tip_streak(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color,
                                           bool heavy) {
    const float L = glm::distance(from, to);
    if (L < 0.035f || strokes_.empty()) return;
    const glm::vec3 d = (to - from) / L;
    const glm::vec3 m = (from + to) * 0.5f;
    const glm::vec3 s = _side_of(_view_dir_from(m), d);
    const glm::vec3 n = glm::normalize(glm::cross(d, s));
    // Covers 94 percent of the distance up to a cap: heavy, 0.5 gives 0.47, while 1.0 would give
    // 0.94 and is held to 0.82. The quad stays centred on the middle.
    const float length = std::min(0.94f * L, heavy ? 0.82f : 0.58f);
    const float width = heavy ? 0.54f : 0.32f;
    const float life = heavy ? 0.18f : 0.13f;
    Particle& p = _add(_look(FxMesh::Quad, FxStyle::Blend, _pick(strokes_).get()), FxTag::BrushTip, life);
    p.pos = FxTrack(m);
    p.basis = glm::mat3(d * length, s * width, n);
    p.rgb = glm::vec3(color);
    p.alpha = FxTrack(0.9f).then(0.0f, life);
    p.scale = FxTrack(glm::vec3(1.0f)).then(glm::vec3(1.0f, 0.08f, 1.0f), life);
}

void EffectsSystem::_spawn_ink_droplets(const glm::vec3& origin, const glm::vec4& color, int count, float spread) {
    count = std::clamp(count, 0, MAX_DROPLETS);
    if (!std::isfinite(spread)) return;
    for (int i = 0; i < count; ++i) {
        const float texel = i % 7 == 0 ? r(0.0034f, 0.0062f) : r(0.0015f, 0.0035f);
        const float T = r(0.18f, 0.31f);
        const float opacity = r(0.76f, 1.0f);
        const glm::vec3 h(pm(spread), 0.0f, pm(spread));
        // The apex uses a share of the same h as the end, so seen from above the drop flies
        // straight outward.
        const glm::vec3 apex = origin + h * r(0.42f, 0.68f) + UP * r(0.18f, 0.72f * spread + 0.22f);
        const glm::vec3 end = origin + h + UP * r(-0.1f, 0.18f * spread);
        // The drop lands at T and fades from 0.64 T to 1.22 T: with T at 0.25 it lands at 0.25 and
        // is gone at 0.305.
        Particle* p = _droplet_sprite(FxTag::Droplet, glm::vec3(color), opacity, texel, 1.22f * T);
        if (!p) continue;
        p->pos = FxTrack(origin).then(apex, 0.46f * T, Trans::Quad, Ease::Out).then(end, 0.54f * T, Trans::Quad, Ease::In);
        p->alpha = FxTrack(opacity).after(0.64f * T).then(0.0f, 0.58f * T);
    }
}

// Draws a brush shape along points and, on an online host, sends fighter-bound ones as an
// InkShapeEvent. The ribbon becomes a child of this system, so the returned pointer is not the
// caller's to delete; it is null when a guest is held back or fewer than two points come in.
InkRibbon* EffectsSystem::spawn_ink_shape(const std::vector<glm::vec3>& points, const std::vector<glm::vec3>& hints,
                                          const glm::vec4& color, float width, float hold, float dissolve,
                                          platform::Node3D* follow_node, int drops, float inner_share) {
    platform::Node3D* player = host_->fighter(0);
    platform::Node3D* rival = host_->fighter(1);
    // True for a shape that follows nobody or one of the two fighters. A shape on any other node
    // is neither held back on a guest nor sent by the host.
    const bool fighter_bound = !follow_node || follow_node == player || follow_node == rival;
    if (fighter_bound && _guest_blocked()) return nullptr;
    drops = std::clamp(drops, 0, MAX_DROPLETS);
    // A path from outside is cut to its first MAX_SHAPE_POINTS points where it enters.
    const size_t n = std::min(points.size(), static_cast<size_t>(MAX_SHAPE_POINTS));
    if (fighter_bound && host_->is_online_host() && !suppress_net_fx) {
        // fighter_bound already holds, so a node that is neither null nor the player is the rival.
        const std::string follow = !follow_node ? "" : follow_node == player ? "host" : "guest";
        InkShapeEvent ev;
        ev.points.assign(points.begin(), points.begin() + static_cast<long>(n));
        ev.hints.assign(hints.begin(), hints.begin() + static_cast<long>(std::min(n, hints.size())));
        ev.color = color;
        ev.width = width;
        ev.hold = hold;
        ev.dissolve = dissolve;
        ev.follow = follow;
        ev.drops = drops;
        ev.inner = inner_share;
        host_->send_combat_event(ev.encode());
    }
    if (n < 2) return nullptr;
    auto ribbon = std::make_unique<InkRibbon>("InkSkillShape");
    ribbon->ink_color = color;
    ribbon->width = width;
    ribbon->hold_time = hold;
    ribbon->dissolve_time = dissolve;
    ribbon->breakup_drops = drops;
    ribbon->outer_margin = inner_share;
    ribbon->follow = platform::Ref<platform::Node3D>(follow_node);
    // Pausable whatever this system is: a shape stands still while the game is paused.
    ribbon->set_process_mode(platform::ProcessMode::Pausable);
    InkRibbon* raw = add_child(std::move(ribbon));
    if (points.size() > n) {
        raw->set_path(std::vector<glm::vec3>(points.begin(), points.begin() + static_cast<long>(n)),
                      std::vector<glm::vec3>(hints.begin(), hints.begin() + static_cast<long>(std::min(n, hints.size()))));
    } else {
        raw->set_path(points, hints);
    }
    return raw;
}

}  // namespace vantrel
