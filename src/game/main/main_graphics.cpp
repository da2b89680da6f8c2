// How the arena looks: the day or night theme and the graphics quality level (render scale,
// multisampling, shadows, the ink budget, the small decor, the night's rain and lights).
#include <algorithm>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_presentation.h"
#include "game/main/main.h"
#include "game/menus/match_flow.h"
#include "game/shell/camera_rig.h"
#include "game/shell/settings_manager.h"
#include "game/world/arena_builder.h"
#include "game/world/auto_quality.h"
#include "platform/core/scene_tree.h"
#include "platform/os/files.h"
#include "platform/os/system.h"
#include "platform/render/camera3d.h"
#include "platform/render/light3d.h"
#include "platform/render/material.h"
#include "platform/render/render_world.h"
#include "platform/render/viewport.h"
#include "platform/ui/canvas_layer.h"
#include "platform/ui/control.h"

namespace vantrel {

namespace {

// Turns a theme name and a quality level into settings for the renderer, the ink and the arena. A
// level from 0 to 2 is resolved, pushed out by _apply_graphics_level and kept in _graphics_level,
// which a later theme change reuses for the night. Automatic quality feeds match frame times to
// AutoQuality and applies the level again when it reports one. An absent tree or arena is skipped,
// so the level has to be applied again once it exists.
constexpr int LEVEL_COUNT = 3;

// Clamps in 64 bits before narrowing, so an oversized value cannot wrap: 4294967296 becomes 2,
// where a plain cast would give 0.
int clamp_level(int64_t q) {
    return static_cast<int>(std::clamp<int64_t>(q, 0, LEVEL_COUNT - 1));
}

}  // namespace

// ---------------------------------------------------------------- theme

void Main::set_arena_theme(const std::string& theme) {
    if (arena_) {
        arena_->mobile_platform = platform::os::is_mobile();
        // Keeps the name the builder returns, which need not be the one asked for.
        arena_theme = arena_->set_arena_theme(theme);
    } else {
        arena_theme = ArenaBuilder::resolve_theme(theme);
    }
    _apply_night_quality();
}

// ---------------------------------------------------------------- quality

int Main::resolved_graphics_quality() const {
    // The first source with an answer wins: the override, the stored setting, the mobile level,
    // the measured level, then the default. A negative value means unset, so an override of -1
    // with a setting of 7 gives 2.
    if (quality_override >= 0) return clamp_level(quality_override);
    const int64_t q = platform::value::to_int(_setting("graphics_quality", -1), -1);
    if (q < 0) {
        if (platform::os::is_mobile()) return 1;
        if (_auto_quality && _auto_quality->level() >= 0) return _auto_quality->level();
        return DEFAULT_GRAPHICS_QUALITY;
    }
    return clamp_level(q);
}

void Main::_update_auto_quality() {
    if (quality_override >= 0 || !settings || platform::os::is_mobile()) return;
    // A level picked in SETTINGS stays as picked.
    if (platform::value::to_int(_setting("graphics_quality", -1), -1) >= 0) return;
    platform::SceneTree* t = tree();
    if (!t) return;
    if (!_auto_quality) {
        const std::string& name = t->service<platform::RenderWorld>().renderer_name;
        if (name.empty()) return;  // nothing draws (headless): automatic stays the desktop's level
        _auto_quality = std::make_unique<AutoQuality>(platform::os::parent_folder(settings->SETTINGS_PATH) + "/" +
                                                      AUTO_QUALITY_FILE);
        _auto_quality->begin(name);
        // Must follow begin, because resolving the level now consults _auto_quality.
        apply_graphics_quality();
        return;
    }
    // Frames before the match starts or under the pause overlay are not measured.
    if (_auto_quality->settled() || !match_started || (match_flow && match_flow->is_pause_overlay_open())) return;
    if (_auto_quality->on_match_frame(t->real_process_delta()) >= 0) apply_graphics_quality();
}

void Main::apply_graphics_quality() {
    _apply_graphics_level(resolved_graphics_quality());
}

void Main::_apply_graphics_level(int quality) {
    const int q = clamp_level(quality);
    // Stored before the calls below because _apply_night_quality reads it instead of taking a
    // parameter.
    _graphics_level = q;
    const bool mobile = platform::os::is_mobile();
    if (platform::SceneTree* t = tree()) {
        platform::RenderWorld& world = t->service<platform::RenderWorld>();
        platform::MainViewport& view = world.main_viewport();
        view.set_render_scale(RENDER_SCALES[q]);
        view.msaa = q == 2 && !mobile ? platform::Msaa::X2 : platform::Msaa::Off;
        world.set_directional_shadow_size(SHADOW_ATLAS_SIZES[q]);
    }
    if (arena_) {
        if (platform::DirectionalLight3D* sun = arena_->_sun()) sun->shadow_enabled = q > 0;
    }
    // Passing q matters: a negative argument would make the ink budget resolve the level afresh.
    _apply_ink_budget(q);
    if (arena_) arena_->set_decor_details_visible(q > 0);
    _apply_night_quality();
}

void Main::_apply_night_quality() {
    if (!arena_) return;
    arena_->mobile_platform = platform::os::is_mobile();
    arena_->apply_night_quality(_graphics_level);
}

void Main::_update_rain_position() {
    if (!arena_ || !arena_->_rain()) return;
    const platform::Camera3D* cam = nullptr;
    if (platform::SceneTree* t = tree())
        if (auto* world = t->find_service<platform::RenderWorld>()) cam = world->main_viewport().camera();
    // The rig's camera stands in when the viewport has none; with neither, the rain is not moved.
    if (!cam && camera_rig) cam = camera_rig->camera();
    if (cam) arena_->_update_rain_position(cam->global_position());
}

}  // namespace vantrel
