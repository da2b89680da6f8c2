/*
 * Runs the part of a frame that does not depend on the backend: draw_frame prepares each viewport,
 * passes it to the backend's virtual hooks between begin_frame and end_frame, and tessellates the
 * canvas layers last. The draw list and the canvas mesh are members refilled as the frame goes on,
 * so a hook must be finished with its list before the next viewport is prepared. Statistics belong
 * to the viewport they describe and restart at each preparation. The null backend implements the
 * same hooks without drawing, but still takes multimesh changes so that its upload counts move.
 */
#include "platform/render/renderer.h"

#include "platform/assets/image.h"
#include "platform/core/log.h"

namespace platform {

Renderer::~Renderer() = default;

const char* frame_pass_name(FramePass p) {
    // Indexed by the enum value, so a new pass needs its name at the same position; a shorter list
    // still compiles and leaves a null pointer in the last slot.
    static constexpr const char* NAMES[FRAME_PASS_COUNT] = {
        "shadow", "opaque", "outlines", "transparent", "sky", "screen_filter", "ui", "upscale", "present"};
    const int i = static_cast<int>(p);
    // FramePass::Count itself is 9, one past the last name, and gives "?".
    return i >= 0 && i < FRAME_PASS_COUNT ? NAMES[i] : "?";
}

double FramePassTimes::total() const {
    double t = 0.0;
    for (double v : ms)
        t += v;
    return t;
}

std::string FramePassTimes::summary() const {
    std::string out;
    for (int i = 0; i < FRAME_PASS_COUNT; ++i) {
        if (i) out += ' ';
        out += strformat("%s %.2f", frame_pass_name(static_cast<FramePass>(i)), ms[static_cast<size_t>(i)]);
    }
    return out;
}

// Adds to what stats already holds, so prepare_viewport clears them before calling this.
void add_list_stats(const DrawList& list, RenderStats& stats) {
    stats.visible_instances += list.visible_instances;
    stats.culled_instances += list.culled_instances;
    auto count = [&](const std::vector<DrawItem>& items) {
        for (const DrawItem& d : items) {
            ++stats.draw_calls;
            const Surface& s = d.mesh->surface(d.surface);
            size_t n = s.arrays.indices.empty() ? s.arrays.positions.size() : s.arrays.indices.size();
            // 36 indices as a triangle list are 12 triangles; a strip of 6 vertices is 4, as each
            // vertex after the second adds one. Other primitives count as draws with no triangles.
            size_t tris = s.primitive == PrimitiveType::Triangles                   ? n / 3
                          : (s.primitive == PrimitiveType::TriangleStrip && n >= 3) ? n - 2
                                                                                    : 0;
            // A multimesh is one draw call however many copies it has, but its triangles count
            // once per copy: 12 triangles with 50 copies add 600.
            int copies = d.multimesh ? d.multimesh->drawn_instance_count() : 1;
            if (d.multimesh) stats.instances_drawn += copies;
            stats.triangles += tris * static_cast<size_t>(copies);
        }
    };
    count(list.opaque);
    count(list.transparent);
    stats.opaque_draws += static_cast<int>(list.opaque.size());
    stats.transparent_draws += static_cast<int>(list.transparent.size());
    // The kept shadow of what never moves costs draws only in the frames that draw it again.
    const int shadow = static_cast<int>(list.shadow_casters.size()) +
                       (list.static_shadows_changed ? static_cast<int>(list.static_shadow_casters.size()) : 0);
    // Shadow draws enter the total draw calls too, while their triangles are not counted.
    stats.shadow_draws += shadow;
    stats.draw_calls += shadow;
}

void Renderer::prepare_viewport(RenderWorld& world, Viewport& vp, double fraction) {
    RenderStats& stats = vp._stats();
    stats.clear();
    // list_ still holds the previous viewport's items; without a camera nothing refills it, and
    // the backend must then get an empty list.
    list_.clear();
    ViewSetup view;
    const bool has_view = !vp.disable_3d && vp.camera();
    if (has_view) {
        view = RenderWorld::make_view(*vp.camera(), vp.render_size(), fraction);
        // An instance layer has to pass both masks: 7 from the view and 5 from the viewport leave
        // 5.
        view.cull_mask &= vp.cull_mask;
        world.build_draw_list(view, fraction, list_, wants_shadow_casters());
        add_list_stats(list_, stats);
    }
    for (const auto& s : vp.screen_shaders)
        if (s && s->shader && s->shader->kind() == ShaderKind::Screen) ++stats.screen_passes;
    draw_viewport(world, vp, has_view ? &view : nullptr, list_);
}

void Renderer::draw_frame(SceneTree& tree, double fraction, glm::ivec2 target_size) {
    RenderWorld& world = tree.service<RenderWorld>();
    MainViewport& main = world.main_viewport();
    if (target_size.x > 0 && target_size.y > 0) main.set_size(target_size);
    // Advanced before begin_frame, so time() already has this frame's value while the backend
    // draws.
    time_ += tree.real_process_delta();
    // Asked again each frame for as long as the backend answers with an empty name.
    if (world.renderer_name.empty()) world.renderer_name = device_name();
    begin_frame(world, main.size());
    // Sub-viewports first: the main view's canvas may show their pictures this same frame.
    for (size_t i = 0; i < world.sub_viewports().size(); ++i) {
        SubViewport* s = world.sub_viewports()[i];
        if (!s->_should_render()) continue;
        prepare_viewport(world, *s, fraction);
        s->_rendered();
    }
    prepare_viewport(world, main, fraction);
    if (Canvas* canvas = tree.find_service<Canvas>()) {
        // Cleared once, outside the loop, because the visible layers all go into this one mesh in
        // draw order.
        canvas_mesh_.clear();
        int commands = 0;
        canvas->draw_order(layer_order_);
        for (const CanvasLayerData* layer : layer_order_) {
            if (!layer->visible) continue;
            commands += static_cast<int>(layer->list.size());
            tessellate(layer->list, canvas_mesh_);
        }
        // Must come after prepare_viewport for the main view, which clears these statistics.
        main._stats().canvas_commands = commands;
        main._stats().canvas_draw_calls = static_cast<int>(canvas_mesh_.batches.size());
        if (!canvas_mesh_.batches.empty()) draw_canvas(canvas_mesh_, main.size());
    }
    end_frame();
    ++frames_;
}

// Fails at the first check for a backend without pixels, such as the null one, whose capture_frame
// gives nullopt.
bool Renderer::save_screenshot(const std::string& path) {
    auto image = capture_frame();
    if (!image || image->empty()) {
        log_warn(std::string("screenshot ") + path + ": the " + backend_name() +
                 " renderer has no frame to save");
        return false;
    }
    if (!save_png(path, *image)) {
        log_warn("screenshot " + path + " could not be written");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- null backend

namespace {

class NullRenderer : public Renderer {
public:
    const char* backend_name() const override { return "null"; }
    std::optional<Image> capture_frame() override { return std::nullopt; }

protected:
    void begin_frame(RenderWorld&, glm::ivec2) override {}
    void draw_viewport(RenderWorld&, Viewport& vp, const ViewSetup*, const DrawList& list) override {
        // Multimesh changes count as sent, as a GPU backend would send them.
        auto take = [&](const std::vector<DrawItem>& items) {
            for (const DrawItem& d : items)
                if (d.multimesh && d.pass == 0) {
                    // Taking the range changes the multimesh, while draw items hold it as const,
                    // hence the cast. A range from 10 to 25 counts as 15 instances.
                    auto r = const_cast<MultiMesh*>(d.multimesh)->_take_dirty_range();
                    vp._stats().instances_uploaded += r.second - r.first;
                }
        };
        take(list.opaque);
        take(list.transparent);
    }
    void draw_canvas(const CanvasMesh&, glm::ivec2) override {}
    void end_frame() override {}
    // Nothing here draws shadows, but the casters have to be in the list for add_list_stats to
    // count them.
    bool wants_shadow_casters() const override { return true; }
};

}  // namespace

std::unique_ptr<Renderer> make_null_renderer() {
    return std::make_unique<NullRenderer>();
}

}  // namespace platform
