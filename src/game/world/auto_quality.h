#pragma once
// AutoQuality: the graphics level the automatic setting settles on, for the machine it runs on. It
// starts from the level remembered for this renderer (by the name its driver gives), else the middle
// level on a software rasteriser and the highest on any other; it then measures the frame in the
// first seconds of the first match and steps down while the frame misses 60 a second (and up once
// when the frame is far inside it), settling on the highest level that holds 60. The settled level
// is remembered with the renderer's name in a small file beside the settings, so the next start on
// the same renderer begins there and measures nothing.
#include <string>

namespace vantrel {

class AutoQuality {
public:
    static constexpr int LEVELS = 3;
    static constexpr double TARGET_FRAME_SECONDS = 1.0 / 60.0;
    // A frame this much over the target still holds 60 (timer noise, the odd slow frame).
    static constexpr double HOLD_MARGIN = 1.05;
    // A frame under this share of the target tries the level above.
    static constexpr double HEADROOM = 0.55;
    static constexpr double WARMUP_SECONDS = 1.0;   // after a level is applied: loads, program builds
    static constexpr double MEASURE_SECONDS = 3.0;  // then the frames are averaged over this long
    static constexpr size_t MAX_NAME = 200;

    // `memory_path`: the file the settled level is remembered in (empty: nothing is remembered).
    explicit AutoQuality(std::string memory_path);

    // A renderer that draws on the processor: Mesa's llvmpipe, softpipe and swrast, SwiftShader,
    // Microsoft's basic renderer.
    static bool is_software_renderer(const std::string& name);

    // The level to begin with on this renderer (reads the memory). Called once; later calls give the
    // current level.
    int begin(const std::string& renderer_name);
    // The current level (-1 before begin).
    int level() const { return level_; }
    bool settled() const { return settled_; }

    // One frame of a running match with its real (unscaled) duration. Returns the level to apply
    // when it changes, else -1. Nothing once settled.
    int on_match_frame(double seconds);

    // The file's text for a renderer and level, and its reading: -1 when the text is not a memory of
    // this renderer (another name, garbled, a level outside 0..2).
    static std::string memory_text(const std::string& renderer_name, int level);
    static int read_memory(const std::string& text, const std::string& renderer_name);

private:
    void settle();
    void apply(int level);

    std::string path_;
    std::string renderer_;
    int level_ = -1;
    bool settled_ = false;
    bool tried_up_ = false;
    int failed_above_ = LEVELS;  // the lowest level seen missing the target
    double since_apply_ = 0.0;
    double measured_ = 0.0;
    int measured_frames_ = 0;
};

}  // namespace vantrel
