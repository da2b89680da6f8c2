#pragma once
// Renderer: turns a tree's RenderWorld and Canvas into a frame. Two backends share this frame
// logic (which viewports draw, their cameras, culled and sorted draw lists, the canvas batches and
// the statistics): the OpenGL 3.3 one draws them, the null one only records them, so headless runs
// see the same counts a window would.
#include <memory>
#include <optional>
#include <string>

#include "platform/core/scene_tree.h"
#include "platform/render/canvas.h"
#include "platform/render/render_world.h"
#include "platform/assets/texture.h"

namespace platform {

class Renderer {
public:
    virtual ~Renderer();
    virtual const char* backend_name() const = 0;

    // Draws one frame of the tree at `fraction` between its last two fixed steps: every sub-viewport
    // due this frame, then the main viewport, then the canvas layers over it. target_size is the
    // window's drawable size in pixels (the main viewport takes it); zero keeps the viewport's size.
    void draw_frame(SceneTree& tree, double fraction, glm::ivec2 target_size = {0, 0});

    // The last finished frame (3D and canvas) as RGBA rows top to bottom; nullopt when this
    // backend has no pixels (the null one) or nothing was drawn yet.
    virtual std::optional<Image> capture_frame() = 0;
    // Writes capture_frame() as a PNG; false (and a warning) when there was nothing to write or the
    // file could not be written.
    bool save_screenshot(const std::string& path);

    // Seconds of frames drawn so far: the TIME of shaders.
    double time() const { return time_; }
    uint64_t frames_drawn() const { return frames_; }

protected:
    virtual void begin_frame(RenderWorld& world, glm::ivec2 target_size) = 0;
    // Draws one viewport from its prepared list (list empty and no view when 3D is off or there is
    // no camera: the background still clears).
    virtual void draw_viewport(RenderWorld& world, Viewport& vp, const ViewSetup* view,
                               const DrawList& list) = 0;
    virtual void draw_canvas(const CanvasMesh& mesh, glm::ivec2 size) = 0;
    virtual void end_frame() = 0;
    // Whether draw lists should carry shadow casters (a backend without shadows skips them).
    virtual bool wants_shadow_casters() const { return true; }

    DrawList list_;
    CanvasMesh canvas_mesh_;
    std::vector<const CanvasLayerData*> layer_order_;
    double time_ = 0.0;
    uint64_t frames_ = 0;

private:
    void prepare_viewport(RenderWorld& world, Viewport& vp, double fraction);
};

// Records frames and draws nothing.
std::unique_ptr<Renderer> make_null_renderer();

// The OpenGL 3.3 core backend. Needs the GL context current on this thread; its built-in programs
// are read from shaders/render/. Null (the reason in error) when GL is too old or a program fails.
std::unique_ptr<Renderer> make_gl_renderer(std::string* error = nullptr);

// Counts of a draw list the way both backends report them.
void add_list_stats(const DrawList& list, RenderStats& stats);

}  // namespace platform
