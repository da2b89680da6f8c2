// Main's shared services: settings access, the ink clash rule, the camera's room behind a fighter,
// the drawing pad and the match glue the menus and the rules ask for.
#include <algorithm>
#include <cmath>
#include <optional>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_input.h"
#include "game/input/symbol_pad.h"
#include "game/main/main.h"
#include "game/menus/control_hints.h"
#include "game/menus/match_flow.h"
#include "game/net/multiplayer_client.h"
#include "game/rules/match_results.h"
#include "game/rules/round_flow.h"
#include "game/rules/time_scale.h"
#include "game/shell/camera_rig.h"
#include "game/shell/character_roster.h"
#include "game/shell/settings_manager.h"
#include "game/shell/world_looks.h"
#include "game/world/arena_builder.h"
#include "game/world/world_ray.h"
#include "platform/core/log.h"
#include "platform/core/scene_tree.h"
#include "platform/physics/physics_world.h"

namespace vantrel {

using platform::Value;

Value Main::_setting(const std::string& name, const Value& fallback) const {
    // Before the store is built, or without one, the caller's own fallback comes back unchanged.
    return settings ? settings->get_value(name, fallback) : fallback;
}

void Main::_store_setting(const std::string& name, const Value& value) {
    if (settings) settings->set_value(name, value, true);
}

float Main::_hue_distance(const glm::vec4& a, const glm::vec4& b) {
    return CharacterRoster::hue_distance(a, b);
}

// Only the rival's colour gives way; the player keeps the pick. An online guest changes neither
// fighter here.
void Main::_resolve_ink_colors() {
    if (!player || !enemy || _is_online_guest()) return;
    const glm::vec4 mine = player->ink_color;
    // Hues nearer than 0.17 clash: a distance of 0.10 looks for another ink, exactly 0.17 leaves
    // the rival as it is.
    if (_hue_distance(mine, enemy->ink_color) < 0.17f) {
        // A copy, because the colourblind inks may be appended. They go last, so the usual
        // fallbacks are tried first.
        std::vector<glm::vec4> candidates(CharacterRoster::ENEMY_FALLBACK_COLORS().begin(),
                                          CharacterRoster::ENEMY_FALLBACK_COLORS().end());
        const WorldLooks& looks = WorldLooks::of(this);
        if (looks.colorblind)
            candidates.insert(candidates.end(), CharacterRoster::COLORBLIND_INKS().begin(),
                              CharacterRoster::COLORBLIND_INKS().end());
        // The first candidate far enough from the player's ink wins. The distance is measured on
        // the ink as shown, but the unconverted ink is what the rival receives. If no candidate
        // qualifies, the rival keeps its clashing colour.
        for (const auto& c : candidates) {
            if (_hue_distance(CharacterRoster::shown_ink(c, looks), mine) >= 0.17f) {
                enemy->set_ink_color(c);
                break;
            }
        }
    }
    // The score backdrops take each side's colour once the score band exists.
}

bool Main::_is_online_host() const {
    return online_mode && online_role == OnlineRole::Host && network_client;
}

// From here on physics_process adds to match_time.
void Main::on_match_control_started() {
    match_started = true;
}

// The duel's rules are the only ones in the game so far; the other modes wait for theirs.
bool Main::is_mode_playable(GameMode mode) const {
    return mode == GameMode::Duel;
}

// Only index 0 has an answer; on false, out is left untouched.
bool Main::camera_flat_right(int index, glm::vec3& out) const {
    if (index != 0 || !camera_rig) return false;
    out = camera_rig->get_flat_right();
    return true;
}

void Main::refresh_mode_hints(bool special_ready) {
    if (match_flow) match_flow->hints().refresh_mode_hints(special_ready);
}

// The mode is set first, so that the calls after it see the duel. The options passed last are the
// current ones: this hands the abilities flag to both fighters and stores the values again.
void Main::start_quick_duel() {
    game_mode = GameMode::Duel;
    _apply_ink_budget();
    prepare_new_match(false);
    set_match_options(arena_theme, abilities_enabled);
}

namespace {

// The first world hit of a ray, as a distance along it; none when it is clear or there is no world.
std::optional<float> world_hit_distance(const platform::SceneTree* tree, const glm::vec3& from,
                                        const glm::vec3& to) {
    const auto hit = world_ray(tree, from, to);
    if (!hit) return std::nullopt;
    return hit->distance;
}

}  // namespace

// Casts two rays backwards and returns the shorter free distance, at most the close camera
// distance plus 0.3.
float Main::_camera_room_behind(const Fighter* fighter, const glm::vec3& facing) const {
    const float reach = VantrelCameraRig::CLOSE_DISTANCE + 0.3f;
    if (!fighter) return reach;
    glm::vec3 back(-facing.x, 0.0f, -facing.z);
    // A zero or purely vertical facing has no flat direction behind it, and normalising it would
    // divide by zero.
    if (glm::length(back) < 1e-4f) return reach;
    back = glm::normalize(back);
    const glm::vec3 at = fighter->global_position();
    float room = reach;
    // One ray climbs from 1.6 to 2.6 above the fighter's position, the other from 1.0 to 1.6. The
    // distances run along these slopes, and a clear ray leaves the room as it was.
    for (const auto& [height, rise] : {std::pair{1.6f, 1.0f}, std::pair{1.0f, 0.6f}}) {
        const glm::vec3 from = at + glm::vec3(0, height, 0);
        const glm::vec3 to = from + back * reach + glm::vec3(0, rise, 0);
        if (auto d = world_hit_distance(tree(), from, to)) room = std::min(room, *d);
    }
    return room;
}

// A step needs a free line at chest height and ground at its end. For a target at height 0 the
// second ray runs from 0.5 down to -0.6, so a floor at -0.4 counts and one at -0.8 does not.
bool Main::_clear_step(const glm::vec3& from, const glm::vec3& to) const {
    const glm::vec3 chest(0, 1.0f, 0);
    if (world_hit_distance(tree(), from + chest, to + chest)) return false;
    return world_hit_distance(tree(), to + glm::vec3(0, 0.5f, 0), to - glm::vec3(0, 0.6f, 0)).has_value();
}

void Main::_face_out_of_spawn(Fighter* fighter, const Fighter* rival) {
    if (!fighter || !rival) return;
    glm::vec3 d = rival->global_position() - fighter->global_position();
    d.y = 0.0f;
    // Nearly above each other, the two give no dependable direction, so yaw and position stay.
    if (glm::length(d) < 0.5f) return;
    const glm::vec3 dir = glm::normalize(d);
    // Yaw 0 looks along +z; a rival straight along +x gives a quarter turn.
    fighter->set_facing_yaw(std::atan2(dir.x, dir.z));
    // Walks towards the rival until the camera has 3.4 of room, in at most 8 steps of 0.5, so
    // never more than 4 in all. A blocked or floorless step ends the walk early.
    for (int steps = 0; steps < 8 && _camera_room_behind(fighter, dir) < 3.4f; ++steps) {
        const glm::vec3 from = fighter->global_position();
        const glm::vec3 to = from + dir * 0.5f;
        if (!_clear_step(from, to)) break;
        fighter->set_global_position(to);
    }
    // The position was set directly, so interpolation must restart or the move would be drawn as a
    // slide.
    fighter->reset_physics_interpolation();
}

void Main::_toggle_symbols() {
    if (!symbol_pad) return;
    if (symbol_pad->is_visible()) {
        _close_symbols();
    } else {
        symbol_pad->show();
        set_crosshair_visible(false);
        // Time slows only offline, and only while the stored token is inactive, so one pad never
        // holds two requests.
        if (time_scale && !online_mode && !time_scale->is_active(_pad_time_token))
            _pad_time_token = time_scale->request(DRAWING_PAD_TIME_SCALE, false);
    }
}

bool Main::is_drawing_pad_open() const {
    return symbol_pad && symbol_pad->is_visible();
}

void Main::_close_symbols() {
    if (!symbol_pad) return;
    // Read before hiding: the crosshair returns only if the pad was really open, while the time
    // request is released in either case.
    const bool was_open = symbol_pad->is_visible();
    symbol_pad->hide();
    if (time_scale) time_scale->release(_pad_time_token);
    _pad_time_token = TimeScale::NO_TOKEN;
    if (was_open) set_crosshair_visible(true);
}

}  // namespace vantrel
