#pragma once
// Camera3D: the eye of a viewport. Looks along its -Z axis. A camera belongs to the nearest
// SubViewport above it in the tree, else to the main view; each viewport draws its current camera.
#include <string>

#include "platform/core/node3d.h"
#include "platform/render/geometry.h"

namespace platform {

class RenderWorld;
class Viewport;

class Camera3D : public Node3D {
public:
    enum class Projection { Perspective, Orthogonal };
    explicit Camera3D(std::string name = "Camera3D") : Node3D(std::move(name)) {}
    ~Camera3D() override;

    Projection projection = Projection::Perspective;
    float fov = 75.0f;   // vertical, degrees
    float size = 10.0f;  // orthogonal: the view's height in metres
    float near = 0.05f;
    float far = 4000.0f;
    // Lens shift in view-height units (moves the image without turning the camera).
    float h_offset = 0.0f;
    float v_offset = 0.0f;
    uint32_t cull_mask = 0xffffffffu;

    // Asks to be its viewport's camera; applies once in the tree (or at once if inside).
    void make_current();
    void clear_current();
    bool is_current() const;
    void set_current(bool on) { on ? make_current() : clear_current(); }
    Viewport* viewport() const { return viewport_; }

    // Matrices for a viewport of the given aspect (width / height), at the given transform.
    glm::mat4 projection_matrix(float aspect) const;
    static glm::mat4 view_matrix(const Transform3D& camera_transform);

    // Screen points are viewport pixels (origin top-left). These use the transform the camera is drawn
    // at this frame (interpolated between steps when it is), so picking matches the picture.
    glm::vec3 project_ray_origin(glm::vec2 screen_point) const;
    glm::vec3 project_ray_normal(glm::vec2 screen_point) const;
    glm::vec2 unproject_position(const glm::vec3& world_point) const;
    bool is_position_behind(const glm::vec3& world_point) const;
    glm::vec2 viewport_size() const;
    Frustum frustum() const;
    // Where the camera is drawn at the tree's current interpolation fraction.
    Transform3D drawn_transform() const;

    bool _wants_current = false;
    size_t _render_index = SIZE_MAX;
    uint64_t _entered_step = 0;  // as VisualInstance3D::_entered_step

protected:
    void _platform_enter_tree() override;
    void _platform_exit_tree() override;

private:
    friend class RenderWorld;
    RenderWorld* world_ = nullptr;
    Viewport* viewport_ = nullptr;
};

}  // namespace platform
