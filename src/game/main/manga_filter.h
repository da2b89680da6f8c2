#pragma once
// The manga filter: a full-screen screentone pass ("MangaScreenFilter", a layer beneath every interface
// layer) over the rendered 3D picture, and the fighters' manga look that goes with it. The setting
// "manga_filter" decides it at start-up; F2, the settings panel and the command line switch it.
#include <functional>
#include <memory>
#include <string>

namespace platform {
class CanvasLayer;
class Node;
class ShaderMaterial;
}  // namespace platform

namespace vantrel {

class MangaFilter {
public:
    static constexpr const char* MANGA_FILTER_SHADER = "shaders/manga_screen";

    // `owner` holds the layer (made by _build_manga_filter, in the owner's child order); `fighters_look`
    // gives both fighters the manga look or takes it away.
    MangaFilter(platform::Node& owner, std::function<void(bool)> fighters_look);
    MangaFilter(const MangaFilter&) = delete;
    MangaFilter& operator=(const MangaFilter&) = delete;

    // The layer, shown when `on` (the stored setting).
    void _build_manga_filter(bool on);
    bool is_built() const { return _manga_filter_layer != nullptr; }
    // The layer shows (whoever showed it).
    bool is_on() const;
    void _set_manga_filter(bool on);
    // Flips the filter; the new state, for the caller to store.
    bool _toggle_manga_filter();
    void _apply_manga_mode_to_fighters(bool enabled) const;
    // Whether the pass runs over the main view (the layer is shown and its program loaded).
    bool is_manga_filter_drawn() const;
    // The filter's pass for a shader path: null when the program is missing, malformed or not a screen
    // program (then the filter draws nothing).
    static std::shared_ptr<platform::ShaderMaterial> make_manga_filter_pass(const std::string& path);

    platform::CanvasLayer* _manga_filter_layer = nullptr;
    std::shared_ptr<platform::ShaderMaterial> _manga_filter_pass;

private:
    void _sync_manga_filter_pass();

    platform::Node& owner_;
    std::function<void(bool)> fighters_look_;
};

}  // namespace vantrel
