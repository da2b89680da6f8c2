#pragma once
// Viewports: where a camera's picture goes. The render world owns the main one (the window);
// SubViewport nodes render the same world through their own camera into a texture (split screen),
// which the interface then draws. Each viewport has its own render scale, multisampling and chain
// of screen shaders (full-screen passes that read the rendered picture).
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/node.h"
#include "platform/render/material.h"
#include "platform/assets/texture.h"

namespace platform {

class Camera3D;
class RenderWorld;

struct RenderStats {
    int visible_instances = 0;  // scene objects left after culling
    int culled_instances = 0;
    int draw_calls = 0;         // 3D draws (every surface and pass)
    int opaque_draws = 0;
    int transparent_draws = 0;
    int shadow_draws = 0;
    int instances_drawn = 0;    // multimesh instances in those draws
    int instances_uploaded = 0; // multimesh instances sent to the GPU this frame
    size_t triangles = 0;
    int canvas_commands = 0;
    int canvas_draw_calls = 0;
    int screen_passes = 0;
    void clear() { *this = RenderStats{}; }
};

enum class Msaa { Off = 0, X2 = 2, X4 = 4, X8 = 8 };

class Viewport {
public:
    Viewport() = default;
    virtual ~Viewport();
    Viewport(const Viewport&) = delete;
    Viewport& operator=(const Viewport&) = delete;

    glm::ivec2 size() const { return size_; }
    void set_size(glm::ivec2 s);
    // The 3D picture is drawn at size * scale (0.25 .. 2) and stretched to the viewport.
    void set_render_scale(float s);
    float render_scale() const { return render_scale_; }
    glm::ivec2 render_size() const;
    Msaa msaa = Msaa::Off;
    // No 3D drawing at all (the split view draws it instead); the canvas still draws.
    bool disable_3d = false;
    bool transparent_background = false;
    uint32_t cull_mask = 0xffffffffu;
    // Full-screen passes run in order over the 3D picture (screen-kind shader materials).
    std::vector<std::shared_ptr<ShaderMaterial>> screen_shaders;

    Camera3D* camera() const { return camera_; }
    const std::vector<Camera3D*>& cameras() const { return cameras_; }
    // What the last frame drew into this viewport.
    const RenderStats& stats() const { return stats_; }
    RenderStats& _stats() { return stats_; }
    virtual bool is_main() const { return false; }
    // Whether the backend draws this viewport in the coming frame.
    virtual bool _should_render() const { return true; }

    void _add_camera(Camera3D* c);
    void _remove_camera(Camera3D* c);
    void _set_camera(Camera3D* c) { camera_ = c; }

protected:
    glm::ivec2 size_{1280, 720};
    float render_scale_ = 1.0f;
    Camera3D* camera_ = nullptr;
    std::vector<Camera3D*> cameras_;
    RenderStats stats_;
};

class MainViewport : public Viewport {
public:
    bool is_main() const override { return true; }
};

class SubViewport : public Node, public Viewport {
public:
    enum class UpdateMode { Disabled, Once, WhenVisible, Always };
    explicit SubViewport(std::string name = "SubViewport");
    ~SubViewport() override;

    UpdateMode update_mode = UpdateMode::WhenVisible;
    // Set by whoever shows the picture (the interface's container); WhenVisible views render only then.
    bool visible = true;
    // The picture, for drawing elsewhere: a render-target texture the size of the viewport.
    const TexturePtr& texture() const { return texture_; }
    bool _should_render() const override;
    void _rendered();

protected:
    void _platform_enter_tree() override;
    void _platform_exit_tree() override;

private:
    TexturePtr texture_;
    RenderWorld* world_ = nullptr;
};

}  // namespace platform
