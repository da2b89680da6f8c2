#include "platform/render/camera3d.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/render_world.h"

namespace platform {

Camera3D::~Camera3D() {
    if (viewport_) viewport_->_remove_camera(this);
    if (world_) world_->_remove_camera(this);
}

void Camera3D::_platform_enter_tree() {
    Node3D::_platform_enter_tree();
    _entered_step = tree()->physics_frames();
    world_ = &tree()->service<RenderWorld>();
    world_->_add_camera(this);
    Viewport* vp = &world_->main_viewport();
    for (Node* p = parent(); p; p = p->parent())
        if (auto* sub = dynamic_cast<SubViewport*>(p)) {
            vp = sub;
            break;
        }
    viewport_ = vp;
    vp->_add_camera(this);
    // The first camera of a viewport becomes its current one, as does a camera that asked to be.
    if (_wants_current || !vp->camera()) vp->_set_camera(this);
}

void Camera3D::_platform_exit_tree() {
    if (viewport_) viewport_->_remove_camera(this);
    viewport_ = nullptr;
    if (world_) world_->_remove_camera(this);
    world_ = nullptr;
    Node3D::_platform_exit_tree();
}

void Camera3D::make_current() {
    _wants_current = true;
    if (viewport_) viewport_->_set_camera(this);
}

void Camera3D::clear_current() {
    _wants_current = false;
    if (!viewport_ || viewport_->camera() != this) return;
    Camera3D* next = nullptr;
    for (Camera3D* c : viewport_->cameras())
        if (c != this) {
            next = c;
            break;
        }
    viewport_->_set_camera(next);
}

bool Camera3D::is_current() const {
    return viewport_ ? viewport_->camera() == this : _wants_current;
}

glm::mat4 Camera3D::projection_matrix(float aspect) const {
    if (!(aspect > 0.0f)) aspect = 1.0f;
    const float n = std::max(near, 0.001f);
    const float f = std::max(far, n * 1.001f);
    glm::mat4 p;
    if (projection == Projection::Orthogonal) {
        const float h = std::max(size, 1e-4f) * 0.5f, w = h * aspect;
        p = glm::ortho(-w, w, -h, h, n, f);
        p[3][0] -= 2.0f * h_offset / aspect;
        p[3][1] -= 2.0f * v_offset;
    } else {
        p = glm::perspective(glm::radians(glm::clamp(fov, 1.0f, 179.0f)), aspect, n, f);
        // Lens shift: an off-axis frustum, so the picture slides without the view turning.
        p[2][0] = 2.0f * h_offset / aspect;
        p[2][1] = 2.0f * v_offset;
    }
    return p;
}

glm::mat4 Camera3D::view_matrix(const Transform3D& camera_transform) {
    Transform3D t = camera_transform;
    t.basis = orthonormalized(t.basis);
    return t.affine_inverse().to_mat4();
}

Transform3D Camera3D::drawn_transform() const {
    const SceneTree* t = tree();
    return t ? draw_transform(*this, _entered_step, t->physics_interpolation_fraction()) : global_transform();
}

glm::vec2 Camera3D::viewport_size() const {
    if (!viewport_) return {1280, 720};
    return glm::vec2(viewport_->size());
}

namespace {
glm::vec3 unproject_ndc(const glm::mat4& inv, glm::vec3 ndc) {
    glm::vec4 p = inv * glm::vec4(ndc, 1.0f);
    return glm::vec3(p) / p.w;
}
}  // namespace

glm::vec3 Camera3D::project_ray_origin(glm::vec2 screen_point) const {
    const Transform3D t = drawn_transform();
    if (projection == Projection::Perspective) return t.origin;
    const glm::vec2 vs = viewport_size();
    const glm::mat4 inv = glm::inverse(projection_matrix(vs.x / vs.y) * view_matrix(t));
    const glm::vec2 ndc(screen_point.x / vs.x * 2 - 1, 1 - screen_point.y / vs.y * 2);
    return unproject_ndc(inv, {ndc, -1.0f});
}

glm::vec3 Camera3D::project_ray_normal(glm::vec2 screen_point) const {
    const Transform3D t = drawn_transform();
    if (projection == Projection::Orthogonal) return -glm::normalize(t.basis[2]);
    const glm::vec2 vs = viewport_size();
    const glm::mat4 inv = glm::inverse(projection_matrix(vs.x / vs.y) * view_matrix(t));
    const glm::vec2 ndc(screen_point.x / vs.x * 2 - 1, 1 - screen_point.y / vs.y * 2);
    const glm::vec3 a = unproject_ndc(inv, {ndc, -1.0f}), b = unproject_ndc(inv, {ndc, 1.0f});
    return glm::normalize(b - a);
}

glm::vec2 Camera3D::unproject_position(const glm::vec3& world_point) const {
    const glm::vec2 vs = viewport_size();
    glm::vec4 clip =
        projection_matrix(vs.x / vs.y) * view_matrix(drawn_transform()) * glm::vec4(world_point, 1.0f);
    if (std::abs(clip.w) < 1e-9f) clip.w = 1e-9f;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {(ndc.x + 1) * 0.5f * vs.x, (1 - ndc.y) * 0.5f * vs.y};
}

bool Camera3D::is_position_behind(const glm::vec3& world_point) const {
    const Transform3D t = drawn_transform();
    const glm::vec3 fwd = -glm::normalize(t.basis[2]);
    return glm::dot(world_point - t.origin, fwd) < std::max(near, 0.001f);
}

Frustum Camera3D::frustum() const {
    const glm::vec2 vs = viewport_size();
    return Frustum::from_matrix(projection_matrix(vs.x / vs.y) * view_matrix(drawn_transform()));
}

}  // namespace platform
