#include "game/main/manga_filter.h"

#include <algorithm>

#include "platform/core/scene_tree.h"
#include "platform/render/material.h"
#include "platform/render/render_world.h"
#include "platform/render/viewport.h"
#include "platform/ui/canvas_layer.h"
#include "platform/ui/control.h"

namespace vantrel {

MangaFilter::MangaFilter(platform::Node& owner, std::function<void(bool)> fighters_look)
    : owner_(owner), fighters_look_(std::move(fighters_look)) {}

std::shared_ptr<platform::ShaderMaterial> MangaFilter::make_manga_filter_pass(const std::string& path) {
    platform::ShaderPtr shader = platform::load_shader(path);
    if (!shader || !shader->valid() || shader->kind() != platform::ShaderKind::Screen) return nullptr;
    return std::make_shared<platform::ShaderMaterial>(std::move(shader));
}

void MangaFilter::_build_manga_filter(bool on) {
    if (_manga_filter_layer) return;
    _manga_filter_layer = owner_.make_child<platform::CanvasLayer>("MangaScreenFilter", 0);
    auto* rect = _manga_filter_layer->make_child<platform::Control>("MangaScreenRect");
    rect->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
    rect->set_mouse_filter(platform::MouseFilter::Ignore);
    // The pass runs over the rendered 3D picture, under every interface layer. Without its program it
    // draws nothing at all: the layer still shows and hides, the game's picture stays as it is.
    _manga_filter_pass = make_manga_filter_pass(MANGA_FILTER_SHADER);
    // Whoever shows or hides the layer (F2, the settings, the online start) switches the pass with it.
    _manga_filter_layer->visibility_changed.connect(&owner_, [this] { _sync_manga_filter_pass(); });
    _manga_filter_layer->set_visible(on);
    _sync_manga_filter_pass();
    _apply_manga_mode_to_fighters(on);
}

bool MangaFilter::is_on() const {
    return _manga_filter_layer && _manga_filter_layer->is_visible();
}

void MangaFilter::_sync_manga_filter_pass() {
    platform::SceneTree* t = owner_.tree();
    if (!t || !_manga_filter_pass) return;
    auto& passes = t->service<platform::RenderWorld>().main_viewport().screen_shaders;
    const auto at = std::find(passes.begin(), passes.end(), _manga_filter_pass);
    const bool want = is_on();
    if (want && at == passes.end())
        passes.insert(passes.begin(), _manga_filter_pass);  // first: later passes see the screentone
    else if (!want && at != passes.end())
        passes.erase(at);
}

bool MangaFilter::is_manga_filter_drawn() const {
    const platform::SceneTree* t = owner_.tree();
    if (!t || !_manga_filter_pass) return false;
    const auto* world = t->find_service<platform::RenderWorld>();
    if (!world) return false;
    const auto& passes = world->main_viewport().screen_shaders;
    return std::find(passes.begin(), passes.end(), _manga_filter_pass) != passes.end();
}

void MangaFilter::_apply_manga_mode_to_fighters(bool enabled) const {
    if (fighters_look_) fighters_look_(enabled);
}

void MangaFilter::_set_manga_filter(bool on) {
    if (_manga_filter_layer) _manga_filter_layer->set_visible(on);
    _sync_manga_filter_pass();
    _apply_manga_mode_to_fighters(on);
}

bool MangaFilter::_toggle_manga_filter() {
    const bool on = !is_on();
    _set_manga_filter(on);
    return on;
}

}  // namespace vantrel
