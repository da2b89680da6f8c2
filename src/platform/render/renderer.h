#pragma once
// Renderer: turns a tree's RenderWorld and Canvas into a frame. Two backends share this frame
// logic (which viewports draw, their cameras, culled and sorted draw lists, the canvas batches and
// the statistics): the OpenGL 3.3 one draws them, the null one only records them, so headless runs
// see the same counts a window would.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/scene_tree.h"
#include "platform/render/canvas.h"
#include "platform/render/render_world.h"
#include "platform/assets/texture.h"

namespace platform {

// The parts of a frame that the GPU time is split into.
enum class FramePass : int {
    Shadow,        // the sun's shadow map
    Opaque,        // opaque surfaces (and the clears)
    Outlines,      // inverted-hull outlines (front faces culled)
    Transparent,   // blended surfaces: ink marks, effects
    Sky,           // the sky behind everything
    ScreenFilter,  // screen shaders (the manga filter)
    Ui,            // the canvas over the 3D picture
    Upscale,       // multisample resolve and the copy of a view's picture to where it is shown
    Present,       // the frame target to the window
    Count
};
constexpr int FRAME_PASS_COUNT = static_cast<int>(FramePass::Count);
const char* frame_pass_name(FramePass p);

// Mean GPU milliseconds a frame of each pass, over `frames` frames.
struct FramePassTimes {
    std::array<double, FRAME_PASS_COUNT> ms{};
    uint64_t frames = 0;
    double total() const;
    // "shadow 1.2 opaque 5.0 ...": every pass, in order.
    std::string summary() const;
};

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

    // GPU time of each pass (timer queries, read back a few frames later). Off until asked: the
    // queries cost a little. take_pass_times gives the means since the last take and starts again;
    // a backend without timers gives no frames.
    virtual void set_pass_timing(bool on) { (void)on; }
    virtual bool pass_timing() const { return false; }
    virtual FramePassTimes take_pass_times() { return {}; }
    // Waits for the frames drawn so far to finish (timing from outside).
    virtual void finish() {}
    // On: a texture that does not keep its pixels (Texture::keep_pixels) loses them once uploaded. For
    // a process with one renderer for its whole life (the game): another renderer could not upload
    // such a texture again. Off by default.
    virtual void set_release_uploaded_pixels(bool on) { (void)on; }
    // The name the driver gives its renderer ("llvmpipe (LLVM 15.0.6, 256 bits)"); empty without one.
    virtual std::string device_name() const { return {}; }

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
