#pragma once
// RenderWorld: the per-tree list of everything that can be drawn (scene objects, cameras, lights,
// the environment, the viewports), and the frame's draw lists that a backend turns into pixels.
// Both backends build the same lists, so tests of culling, sorting and draw counts run headless.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/scene_tree.h"
#include "platform/render/camera3d.h"
#include "platform/render/environment.h"
#include "platform/render/light3d.h"
#include "platform/render/viewport.h"
#include "platform/render/visual_instance.h"

namespace platform {

class StaticBatch3D;

// One draw: a surface of a mesh (or a multimesh) with one material pass.
struct DrawItem {
    VisualInstance3D* owner = nullptr;
    const Mesh* mesh = nullptr;
    int surface = 0;
    const MultiMesh* multimesh = nullptr;
    const Material* material = nullptr;
    glm::mat4 model{1.0f};
    const std::vector<glm::mat4>* bones = nullptr;
    double depth = 0.0;  // view depth minus the sort offset
    int priority = 0;
    int pass = 0;  // 0 for the surface's material, 1.. for its next passes
    bool outline = false;  // an inverted hull: front faces culled (drawn after the other opaque items)
    uint64_t serial = 0;
};

// What one camera sees.
struct ViewSetup {
    Transform3D camera_transform;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    Frustum frustum;
    glm::vec3 eye{0.0f};
    glm::vec3 forward{0, 0, -1};
    uint32_t cull_mask = 0xffffffffu;
};

// The sun's shadow camera for a view: an orthographic box around the part of the view within `reach`
// metres. Its centre moves in whole shadow-map texels only, so shadow edges stay put instead of
// shimmering while the camera moves or turns.
struct ShadowView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 eye{0.0f};
    glm::vec2 half_extent{0.0f};  // of the box across the light, metres
    // Whether a world box can throw a shadow into the map (across the light; depth is not checked).
    bool touches(const AABB& box) const;
    bool operator==(const ShadowView& o) const { return view == o.view && projection == o.projection; }
};
ShadowView directional_shadow_view(const glm::vec3& light_direction, const glm::vec3& view_eye,
                                   const glm::vec3& view_forward, float reach, int map_size);
// The sun's shadow camera fitted to a fixed world box: the map covers the box's outline as the light
// sees it. The depth range is depth_span metres ending behind the box, so casters up to there toward
// the sun count (the same span as a camera box of reach depth_span / 3 keeps depth biases alike).
ShadowView fitted_shadow_view(const glm::vec3& light_direction, const AABB& box, float depth_span);

struct DrawList {
    std::vector<DrawItem> opaque;       // by priority, then registration
    std::vector<DrawItem> transparent;  // by priority, then back to front
    // What the sun's shadow map draws this frame: the moving casters; and, when the shadow of what
    // never moves is kept, the static ones apart, drawn only when static_shadows_changed.
    std::vector<DrawItem> shadow_casters;
    std::vector<DrawItem> static_shadow_casters;
    bool static_shadows_changed = true;
    // The shadow camera: fixed (fitted to the sun's box) or following the view.
    bool shadow_fitted = false;
    ShadowView shadow;
    int visible_instances = 0;
    int culled_instances = 0;
    void clear() {
        opaque.clear();
        transparent.clear();
        shadow_casters.clear();
        static_shadow_casters.clear();
        static_shadows_changed = true;
        shadow_fitted = false;
        visible_instances = culled_instances = 0;
    }
};

// Switches for the frame's faster paths, each with the plain path it replaces kept (benchmarks run
// both side by side; the picture is the same).
struct FrameOptions {
    // StaticBatch3D merges its sources (off: every source draws itself).
    bool static_batching = true;
    // A sun with a shadow_fit_box uses it (off: the shadow box follows the camera).
    bool fitted_shadows = true;
    // With a fitted box, the shadow of what never moves is drawn once and kept; each frame restores it
    // where movers were and draws only the movers (off: every caster, every frame).
    bool keep_static_shadows = true;
    // The main view draws straight into the frame target when nothing needs a picture of its own (no
    // screen shader, render scale 1, no multisampling), and no clear the frame covers anyway.
    bool direct_main_view = true;
    // The sky is drawn after the opaque objects where nothing was drawn (depth test at the far plane).
    bool sky_after_opaque = true;
    // Outline hulls draw after every other opaque item of their priority (off: in registration order).
    bool outlines_last = true;
    // The shadow lookup takes one filtered tap and four only on a shadow's edge (off: four everywhere).
    bool fast_shadow_lookup = true;
    // Only what fades by dithering draws with a program that may leave pixels out; every other one
    // never discards, so the software rasteriser tests depth before shading (off: every program
    // carries the dither test).
    bool dither_only_where_faded = true;
    // The frame is drawn straight into the window instead of a target of its own that is then copied
    // there. The frame can then be read back only until the swap, so this stays off unless asked (the
    // game's interactive run asks; tests and screenshots read the frame after it is shown).
    bool direct_present = false;
};

// Where a node is drawn at the frame's interpolation fraction. A node that has not lived through a
// fixed step since it entered the tree draws at its current transform; one with interpolation off
// draws at its current local transform on its parent's drawn transform.
Transform3D draw_transform(const Node3D& node, uint64_t entered_step, double fraction);

class RenderWorld : public TreeService {
public:
    RenderWorld();
    ~RenderWorld() override;

    MainViewport& main_viewport() { return main_; }
    const MainViewport& main_viewport() const { return main_; }
    const std::vector<SubViewport*>& sub_viewports() const { return subs_; }

    void set_environment(EnvironmentPtr env) { environment_ = std::move(env); }
    const EnvironmentPtr& environment() const { return environment_; }

    // The size of the directional shadow map (1024, 2048 or 4096; other values round to these).
    void set_directional_shadow_size(int size);
    int directional_shadow_size() const { return shadow_size_; }

    // The frame's faster paths (see FrameOptions).
    FrameOptions frame_options;
    // The name the drawing renderer's driver gives itself, set by its first frame (empty headless).
    std::string renderer_name;

    const std::vector<VisualInstance3D*>& instances() const { return instances_; }
    const std::vector<Camera3D*>& cameras() const { return cameras_; }
    const std::vector<Light3D*>& lights() const { return lights_; }
    // The first visible directional light, which also lights the sky's sun.
    DirectionalLight3D* sun() const;

    // The omni and spot lights whose reach meets the view, nearest first (by the distance from the eye
    // to the edge of their range), at most `max`: a backend that lights with a few lights at a time
    // uses the ones that matter to this view. Reuses out's storage.
    void select_point_lights(const ViewSetup& view, int max, std::vector<const Light3D*>& out);

    // The view of a camera at the frame's interpolation fraction, for a viewport of the given size.
    static ViewSetup make_view(const Camera3D& camera, glm::ivec2 size, double fraction);
    // Fills `out` with what the view draws (culled, sorted). Reuses out's storage.
    void build_draw_list(const ViewSetup& view, double fraction, DrawList& out,
                         bool with_shadow_casters = false);

    // ---- registration (scene nodes call these)
    void _add_instance(VisualInstance3D* v);
    void _remove_instance(VisualInstance3D* v);
    void _add_camera(Camera3D* c);
    void _remove_camera(Camera3D* c);
    void _add_light(Light3D* l);
    void _remove_light(Light3D* l);
    void _add_sub_viewport(SubViewport* s);
    void _remove_sub_viewport(SubViewport* s);
    void _add_batch(StaticBatch3D* b);
    void _remove_batch(StaticBatch3D* b);
    void _push_environment(const EnvironmentPtr& env);
    void _pop_environment(const EnvironmentPtr& env);

private:
    void add_items(VisualInstance3D* v, const glm::mat4& model, double depth, DrawList& out, bool view_items,
                   bool shadow_items, bool keep_static);
    MainViewport main_;
    std::vector<SubViewport*> subs_;
    std::vector<VisualInstance3D*> instances_;
    std::vector<Camera3D*> cameras_;
    std::vector<Light3D*> lights_;
    std::vector<StaticBatch3D*> batches_;
    EnvironmentPtr environment_;
    std::vector<EnvironmentPtr> environment_stack_;
    std::vector<std::pair<float, size_t>> light_order_;  // select_point_lights' working list
    int shadow_size_ = 4096;
    uint64_t next_serial_ = 1;
    // What the kept static shadow was drawn from: the shadow camera, the map size and the casters.
    ShadowView static_shadow_view_;
    int static_shadow_size_ = 0;
    uint64_t static_shadow_hash_ = 0;
};

}  // namespace platform
