#include "platform/render/render_world.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/static_batch.h"

namespace platform {

namespace {

// Drawn when a surface has no material at all: plain lit white, so a forgotten material shows.
const Material* default_material() {
    static const auto m = std::make_shared<StandardMaterial3D>();
    return m.get();
}

// A material chain that loops back on itself would draw forever; no real chain is this long.
constexpr int MAX_PASSES = 8;

bool casts_shadow(const Material& m) {
    if (m.is_transparent()) return false;
    if (m.kind() == Material::Kind::Shader) {
        const auto& s = static_cast<const ShaderMaterial&>(m);
        return s.shader && s.shader->options().cast_shadows;
    }
    return true;
}

// An inverted hull: the material shows only the far side of its mesh.
bool is_outline(const Material& m) {
    if (m.kind() == Material::Kind::Shader) {
        const auto& s = static_cast<const ShaderMaterial&>(m);
        return s.shader && s.shader->options().cull == CullMode::Front;
    }
    return static_cast<const StandardMaterial3D&>(m).cull_mode == CullMode::Front;
}

template <class T>
void remove_indexed(std::vector<T*>& list, T* item) {
    size_t i = item->_render_index;
    if (i >= list.size() || list[i] != item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        i = static_cast<size_t>(it - list.begin());
    }
    list[i] = list.back();
    list[i]->_render_index = i;
    list.pop_back();
    item->_render_index = SIZE_MAX;
}

template <class T>
void add_indexed(std::vector<T*>& list, T* item) {
    if (item->_render_index < list.size() && list[item->_render_index] == item) return;
    item->_render_index = list.size();
    list.push_back(item);
}

}  // namespace

ShadowView directional_shadow_view(const glm::vec3& light_direction, const glm::vec3& view_eye,
                                   const glm::vec3& view_forward, float reach, int map_size) {
    reach = std::max(reach, 1.0f);
    const float r = reach * 0.75f;  // half the box's side: covers the view's near part and a margin
    glm::vec3 dir =
        glm::length(light_direction) > 1e-6f ? glm::normalize(light_direction) : glm::vec3(0, -1, 0);
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // The light's turn alone: the same for every camera position.
    const glm::mat4 turn = glm::lookAt(glm::vec3(0.0f), dir, up);
    glm::vec3 centre = view_eye + view_forward * (reach * 0.5f);
    glm::vec3 in_light = glm::vec3(turn * glm::vec4(centre, 1.0f));
    const float texel = 2.0f * r / static_cast<float>(std::max(map_size, 1));
    in_light.x = std::round(in_light.x / texel) * texel;
    in_light.y = std::round(in_light.y / texel) * texel;
    centre = glm::vec3(glm::inverse(turn) * glm::vec4(in_light, 1.0f));
    ShadowView s;
    s.eye = centre - dir * (r * 2.0f);
    s.view = glm::lookAt(s.eye, centre, up);
    s.projection = glm::ortho(-r, r, -r, r, 0.01f, r * 4.0f);
    s.half_extent = glm::vec2(r);
    return s;
}

bool ShadowView::touches(const AABB& box) const {
    const glm::vec3 c = glm::vec3(view * glm::vec4(box.center(), 1.0f));
    const float r = glm::length(box.size) * 0.5f;
    return std::abs(c.x) <= half_extent.x + r && std::abs(c.y) <= half_extent.y + r;
}

ShadowView fitted_shadow_view(const glm::vec3& light_direction, const AABB& box, float depth_span) {
    const glm::vec3 dir =
        glm::length(light_direction) > 1e-6f ? glm::normalize(light_direction) : glm::vec3(0, -1, 0);
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 turn = glm::lookAt(glm::vec3(0.0f), dir, up);
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    const glm::vec3 e = box.end();
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner(i & 1 ? e.x : box.position.x, i & 2 ? e.y : box.position.y,
                               i & 4 ? e.z : box.position.z);
        const glm::vec3 q = glm::vec3(turn * glm::vec4(corner, 1.0f));
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    // Light space looks down -z: the box's far side is at lo.z.
    depth_span = std::max(depth_span, hi.z - lo.z + 1.0f);
    const glm::vec3 far_centre((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, lo.z - 0.5f);
    ShadowView s;
    s.eye = glm::vec3(glm::inverse(turn) * glm::vec4(far_centre + glm::vec3(0, 0, depth_span), 1.0f));
    s.view = glm::lookAt(s.eye, s.eye + dir, up);
    s.half_extent = glm::vec2(hi.x - lo.x, hi.y - lo.y) * 0.5f;
    s.projection = glm::ortho(-s.half_extent.x, s.half_extent.x, -s.half_extent.y, s.half_extent.y, 0.01f,
                              depth_span);
    return s;
}

namespace {

// Where a node is drawn: interpolated between its steps, or, with interpolation off, at its own
// current place on its parent's drawn transform.
Transform3D drawn_global(const Node3D& node, double fraction) {
    if (node.is_physics_interpolated()) return node.interpolated_global_transform(fraction);
    const Node3D* parent = node.parent_spatial();
    if (!parent) return node.global_transform();
    return drawn_global(*parent, fraction) * node.transform();
}

}  // namespace

Transform3D draw_transform(const Node3D& node, uint64_t entered_step, double fraction) {
    const SceneTree* tree = node.tree();
    if (!tree || tree->physics_frames() <= entered_step) return node.global_transform();
    // A node moved every frame (a swinging brush, a billboard turned to the camera) switches its own
    // interpolation off, but still rides on an interpolated parent: drawn at the parent's
    // interpolated transform, never a step ahead of the body that carries it.
    return drawn_global(node, fraction);
}

RenderWorld::RenderWorld() = default;

RenderWorld::~RenderWorld() = default;

void RenderWorld::set_directional_shadow_size(int size) {
    shadow_size_ = size <= 1536 ? 1024 : size <= 3072 ? 2048 : 4096;
}

DirectionalLight3D* RenderWorld::sun() const {
    for (Light3D* l : lights_)
        if (l->type() == Light3D::Type::Directional && l->is_visible_in_tree())
            return static_cast<DirectionalLight3D*>(l);
    return nullptr;
}

void RenderWorld::select_point_lights(const ViewSetup& view, int max, std::vector<const Light3D*>& out) {
    out.clear();
    light_order_.clear();
    for (size_t i = 0; i < lights_.size(); ++i) {
        const Light3D* l = lights_[i];
        if (l->type() == Light3D::Type::Directional || !l->is_visible_in_tree() ||
            !(l->cull_mask & view.cull_mask))
            continue;
        const float range = l->type() == Light3D::Type::Omni ? static_cast<const OmniLight3D*>(l)->range
                                                             : static_cast<const SpotLight3D*>(l)->range;
        if (!(range > 0.0f)) continue;
        const glm::vec3 at = l->global_transform().origin;
        if (!view.frustum.intersects(AABB(at - glm::vec3(range), glm::vec3(2.0f * range)))) continue;
        light_order_.emplace_back(std::max(0.0f, glm::length(at - view.eye) - range), i);
    }
    // (distance, registration) is a total order: the choice is the same every frame.
    std::sort(light_order_.begin(), light_order_.end());
    for (const auto& [d, i] : light_order_) {
        if (static_cast<int>(out.size()) >= max) break;
        out.push_back(lights_[i]);
    }
}

ViewSetup RenderWorld::make_view(const Camera3D& camera, glm::ivec2 size, double fraction) {
    ViewSetup v;
    v.camera_transform = draw_transform(camera, camera._entered_step, fraction);
    v.camera_transform.basis = orthonormalized(v.camera_transform.basis);
    const float aspect = size.y > 0 ? static_cast<float>(size.x) / static_cast<float>(size.y) : 1.0f;
    v.view = Camera3D::view_matrix(v.camera_transform);
    v.projection = camera.projection_matrix(aspect);
    v.frustum = Frustum::from_matrix(v.projection * v.view);
    v.eye = v.camera_transform.origin;
    v.forward = -glm::normalize(v.camera_transform.basis[2]);
    v.cull_mask = camera.cull_mask;
    return v;
}

void RenderWorld::add_items(VisualInstance3D* v, const glm::mat4& model, double depth, DrawList& out,
                            bool view_items, bool shadow_items, bool keep_static) {
    const Mesh* mesh = nullptr;
    const MultiMesh* mm = nullptr;
    const std::vector<glm::mat4>* bones = nullptr;
    const MeshInstance3D* mi = nullptr;
    if (auto* m = dynamic_cast<MeshInstance3D*>(v)) {
        mi = m;
        mesh = m->mesh.get();
        if (!m->bone_palette.empty()) bones = &m->bone_palette;
    } else if (auto* mmi = dynamic_cast<MultiMeshInstance3D*>(v)) {
        mm = mmi->multimesh.get();
        if (!mm || mm->drawn_instance_count() == 0) return;
        mesh = mm->mesh.get();
    } else if (auto* sp = dynamic_cast<SpriteBase3D*>(v)) {
        mesh = sp->_mesh().get();
    }
    if (!mesh) return;
    for (int s = 0; s < mesh->surface_count(); ++s) {
        const Surface& surf = mesh->surface(s);
        if (surf.arrays.positions.empty()) continue;
        const Material* mat = nullptr;
        if (v->material_override)
            mat = v->material_override.get();
        else if (mi)
            mat = mi->active_material(s).get();
        else
            mat = surf.material.get();
        if (!mat) mat = default_material();
        int pass = 0;
        for (const Material* m = mat; m && pass < MAX_PASSES; m = m->next_pass.get(), ++pass) {
            DrawItem item;
            item.owner = v;
            item.mesh = mesh;
            item.surface = s;
            item.multimesh = mm;
            item.material = m;
            item.model = model;
            item.bones = bones;
            item.depth = depth - v->sort_offset;
            item.priority = m->render_priority;
            item.pass = pass;
            item.outline = is_outline(*m);
            item.serial = v->_render_serial;
            if (view_items) (m->is_transparent() ? out.transparent : out.opaque).push_back(item);
            if (shadow_items && pass == 0 && v->cast_shadow && casts_shadow(*m))
                (keep_static && v->_static_shadow ? out.static_shadow_casters : out.shadow_casters)
                    .push_back(item);
        }
    }
}

void RenderWorld::build_draw_list(const ViewSetup& view, double fraction, DrawList& out,
                                  bool with_shadow_casters) {
    out.clear();
    // Merged meshes catch up with their sources' visibility before anything is culled.
    for (size_t i = 0; i < batches_.size(); ++i)
        batches_[i]->_sync();
    const DirectionalLight3D* light = with_shadow_casters ? sun() : nullptr;
    const bool shadows = light && light->shadow_enabled;
    const float shadow_reach = light ? light->shadow_max_distance : 0.0f;
    // A fixed shadow box: every caster that reaches it counts, wherever the camera is, and what never
    // moves may be kept.
    out.shadow_fitted = shadows && frame_options.fitted_shadows && light->shadow_fit_box.has_volume();
    const bool keep_static = out.shadow_fitted && frame_options.keep_static_shadows;
    if (out.shadow_fitted)
        out.shadow = fitted_shadow_view(light->direction(), light->shadow_fit_box,
                                        std::max(shadow_reach, 1.0f) * 3.0f);
    else if (shadows)
        out.shadow = directional_shadow_view(light->direction(), view.eye, view.forward, shadow_reach,
                                             shadow_size_);
    for (VisualInstance3D* v : instances_) {
        if (v->_drawn_by_batch || !(v->layers & view.cull_mask) || !v->is_visible_in_tree()) continue;
        if (auto* sp = dynamic_cast<SpriteBase3D*>(v)) sp->_sync();
        const Transform3D t = draw_transform(*v, v->_entered_step, fraction);
        const AABB local = v->local_aabb();
        AABB box = local.transformed(t);
        const bool billboard = [&] {
            if (auto* sp = dynamic_cast<SpriteBase3D*>(v)) return sp->billboard != BillboardMode::Disabled;
            return false;
        }();
        if (billboard) {
            // A billboard turns to the camera: bound it by the sphere around its box.
            float r = glm::length(local.size) * 0.5f * glm::length(t.basis[0]) + glm::length(local.center());
            box = AABB(t.origin - glm::vec3(r), glm::vec3(2 * r));
        }
        const bool in_view = view.frustum.intersects(box);
        const glm::vec3 c = box.center();
        const double depth = glm::dot(c - view.eye, view.forward);
        // Casters outside the view still throw shadows into it, as long as they are near the camera (or,
        // with a fixed box, reach the box).
        bool caster = shadows && v->cast_shadow;
        if (caster && !out.shadow_fitted)
            caster = glm::length(c - view.eye) - glm::length(box.size) * 0.5f <= shadow_reach;
        else if (caster)
            caster = (keep_static && v->_static_shadow) || out.shadow.touches(box);
        if (in_view)
            ++out.visible_instances;
        else
            ++out.culled_instances;
        if (in_view || caster) add_items(v, t.to_mat4(), depth, out, in_view, caster, keep_static);
    }
    if (keep_static) {
        // The kept shadow is good while the shadow camera, the map's size and the static casters (which
        // meshes, at which version, where) stay what it was drawn from.
        uint64_t h = 1469598103934665603ull;
        auto mix = [&](uint64_t x) { h = (h ^ x) * 1099511628211ull; };
        auto mix_float = [&](float f) {
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            mix(bits);
        };
        for (const DrawItem& d : out.static_shadow_casters) {
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 3; ++r)
                    mix_float(d.model[c][r]);
            mix(reinterpret_cast<uintptr_t>(d.owner));
            mix(reinterpret_cast<uintptr_t>(d.mesh));
            mix(d.mesh->version());
            mix(static_cast<uint64_t>(d.surface));
            mix(reinterpret_cast<uintptr_t>(d.material));
        }
        out.static_shadows_changed =
            !(out.shadow == static_shadow_view_) || static_shadow_size_ != shadow_size_ || static_shadow_hash_ != h;
        static_shadow_view_ = out.shadow;
        static_shadow_size_ = shadow_size_;
        static_shadow_hash_ = h;
    } else {
        static_shadow_size_ = 0;  // drawn again when keeping comes back
    }
    // Outlines after the rest: most of a hull lies behind what it outlines and fails the depth test
    // there instead of being shaded and then drawn over (the picture is the same either way).
    const bool outlines_last = frame_options.outlines_last;
    auto opaque_less = [outlines_last](const DrawItem& a, const DrawItem& b) {
        if (a.priority != b.priority) return a.priority < b.priority;
        if (outlines_last && a.outline != b.outline) return b.outline;
        if (a.serial != b.serial) return a.serial < b.serial;
        if (a.surface != b.surface) return a.surface < b.surface;
        return a.pass < b.pass;
    };
    auto transparent_less = [](const DrawItem& a, const DrawItem& b) {
        if (a.priority != b.priority) return a.priority < b.priority;
        if (a.depth != b.depth) return a.depth > b.depth;  // far first
        if (a.serial != b.serial) return a.serial < b.serial;
        if (a.surface != b.surface) return a.surface < b.surface;
        return a.pass < b.pass;
    };
    // Both orders are total (serials are unique), so a plain sort is stable enough and, unlike
    // stable_sort, needs no buffer each frame.
    std::sort(out.opaque.begin(), out.opaque.end(), opaque_less);
    std::sort(out.transparent.begin(), out.transparent.end(), transparent_less);
}

void RenderWorld::_add_instance(VisualInstance3D* v) {
    if (v->_render_index < instances_.size() && instances_[v->_render_index] == v) return;
    v->_render_serial = next_serial_++;
    add_indexed(instances_, v);
}
void RenderWorld::_remove_instance(VisualInstance3D* v) {
    remove_indexed(instances_, v);
}

void RenderWorld::_add_batch(StaticBatch3D* b) {
    if (std::find(batches_.begin(), batches_.end(), b) == batches_.end()) batches_.push_back(b);
}
void RenderWorld::_remove_batch(StaticBatch3D* b) {
    batches_.erase(std::remove(batches_.begin(), batches_.end(), b), batches_.end());
}

void RenderWorld::_add_camera(Camera3D* c) {
    add_indexed(cameras_, c);
}
void RenderWorld::_remove_camera(Camera3D* c) {
    remove_indexed(cameras_, c);
}
void RenderWorld::_add_light(Light3D* l) {
    // Lights keep their order (the first directional one is the sun), so no swap-removal here.
    if (std::find(lights_.begin(), lights_.end(), l) == lights_.end()) lights_.push_back(l);
}
void RenderWorld::_remove_light(Light3D* l) {
    lights_.erase(std::remove(lights_.begin(), lights_.end(), l), lights_.end());
}

void RenderWorld::_add_sub_viewport(SubViewport* s) {
    if (std::find(subs_.begin(), subs_.end(), s) == subs_.end()) subs_.push_back(s);
}
void RenderWorld::_remove_sub_viewport(SubViewport* s) {
    subs_.erase(std::remove(subs_.begin(), subs_.end(), s), subs_.end());
}

void RenderWorld::_push_environment(const EnvironmentPtr& env) {
    if (!env) return;
    environment_stack_.push_back(env);
    environment_ = env;
}

void RenderWorld::_pop_environment(const EnvironmentPtr& env) {
    auto it = std::find(environment_stack_.rbegin(), environment_stack_.rend(), env);
    if (it == environment_stack_.rend()) return;
    environment_stack_.erase(std::next(it).base());
    if (environment_ == env) environment_ = environment_stack_.empty() ? nullptr : environment_stack_.back();
}

}  // namespace platform
