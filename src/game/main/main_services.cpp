// Main's shared services: settings access, the ink clash rule, match glue and the online handlers
// that exist before online play does.
#include "game/fighter/fighter.h"
#include "game/input/symbol_pad.h"
#include "game/main/main.h"
#include "game/menus/match_flow.h"
#include "game/net/multiplayer_client.h"
#include "game/shell/camera_rig.h"
#include "game/shell/character_roster.h"
#include "game/shell/settings_manager.h"
#include "game/world/arena_builder.h"
#include "platform/core/log.h"
#include "platform/core/scene_tree.h"

namespace vantrel {

using platform::Value;

Value Main::_setting(const std::string& name, const Value& fallback) const {
    return settings ? settings->get_value(name, fallback) : fallback;
}

void Main::_store_setting(const std::string& name, const Value& value) {
    if (settings) settings->set_value(name, value, true);
}

void Main::_on_world_setting_changed(const std::string&, const Value&) {}

float Main::_hue_distance(const glm::vec4& a, const glm::vec4& b) {
    return CharacterRoster::hue_distance(a, b);
}

void Main::_resolve_ink_colors() {
    if (!player || !enemy || _is_online_guest()) return;
    const glm::vec4 mine = player->ink_color;
    if (_hue_distance(mine, enemy->ink_color) < 0.17f) {
        std::vector<glm::vec4> candidates(CharacterRoster::ENEMY_FALLBACK_COLORS().begin(),
                                          CharacterRoster::ENEMY_FALLBACK_COLORS().end());
        if (CharacterRoster::colorblind)
            candidates.insert(candidates.end(), CharacterRoster::COLORBLIND_INKS().begin(),
                              CharacterRoster::COLORBLIND_INKS().end());
        for (const auto& c : candidates) {
            if (_hue_distance(CharacterRoster::shown_ink(c), mine) >= 0.17f) {
                enemy->set_ink_color(c);
                break;
            }
        }
    }
    // The score backdrops take each side's colour once the score band exists.
}

bool Main::_is_online_host() const {
    return online_mode && online_role == "host" && network_client;
}
bool Main::_is_online_guest() const {
    return online_mode && online_role == "guest";
}

void Main::set_arena_theme(const std::string& theme) {
    arena_theme = arena_ ? arena_->set_arena_theme(theme) : ArenaBuilder::resolve_theme(theme);
}

void Main::set_match_options(const std::string& theme, bool abilities) {
    set_arena_theme(theme);
    abilities_enabled = abilities;
    if (player) player->abilities_enabled = abilities;
    if (enemy) enemy->abilities_enabled = abilities;
}

void Main::_begin_new_match_generation() {
    ++_match_gen;
    ++_hitstop_token;
    round_resetting = false;
}

void Main::start_quick_duel() {
    _begin_new_match_generation();
    game_mode = "duel";
    match_time = 0.0;
    score_player = score_enemy = 0;
    if (tree()) tree()->set_time_scale(1.0);
    for (auto [f, spawn] :
         {std::pair{player, ArenaBuilder::PLAYER_SPAWN}, std::pair{enemy, ArenaBuilder::ENEMY_SPAWN}}) {
        if (!f) continue;
        f->set_position(spawn);
        f->velocity = glm::vec3(0.0f);
        f->hp = f->max_hp;
        f->reset_physics_interpolation();
    }
    if (camera_rig && player && enemy) {
        camera_rig->pitch = -0.22f;
        camera_rig->set_position(player->position() + glm::vec3(0, camera_rig->height, 0));
        camera_rig->look_toward(enemy->global_position());
    }
    set_match_options(arena_theme, abilities_enabled);
}

void Main::_toggle_symbols() {
    if (!symbol_pad) return;
    if (symbol_pad->is_visible()) {
        _close_symbols();
    } else {
        symbol_pad->show();
        if (tree() && !online_mode) tree()->set_time_scale(0.2);
    }
}

void Main::_close_symbols() {
    if (!symbol_pad) return;
    symbol_pad->hide();
    if (tree()) tree()->set_time_scale(1.0);
}

Value Main::_build_online_state() const {
    Value s = Value::object();
    s["score_host"] = score_player;
    s["score_guest"] = score_enemy;
    s["match_time"] = match_time;
    s["round_resetting"] = round_resetting;
    return s;
}

void Main::_net_send_hit(const glm::vec3& position, const glm::vec4& color, double strength,
                         const std::string& attacker) {
    if (!_is_online_host()) return;
    network_client->send_combat_event(Value{{"kind", "hit"},
                                            {"pos", platform::value::from_vec(position)},
                                            {"color", platform::value::from_vec(color)},
                                            {"strength", strength},
                                            {"attacker", attacker}});
}

void Main::_on_fighter_network_visual_event(const Value& event, const std::string& role) {
    if (!_is_online_host() || !event.is_object()) return;
    Value copy = event;
    copy["fighter"] = role;
    network_client->send_combat_event(copy);
}

void Main::_on_online_remote_input(const Value& state) {
    if (_is_online_host() && enemy) enemy->set_network_input(state);
}

void Main::_on_online_remote_state(const Value& state) {
    if (!_is_online_guest() || !state.is_object()) return;
    // The host's side comes first in its state; the guest sees its own score first.
    score_player = static_cast<int>(
        std::clamp<int64_t>(platform::value::get_int(state, "score_guest", score_player), 0, 99));
    score_enemy = static_cast<int>(
        std::clamp<int64_t>(platform::value::get_int(state, "score_host", score_enemy), 0, 99));
    const double t = platform::value::get_double(state, "match_time", match_time);
    if (std::isfinite(t)) match_time = std::clamp(t, 0.0, 24.0 * 3600.0);
    round_resetting = platform::value::get_bool(state, "round_resetting", round_resetting);
}

void Main::_on_online_remote_combat_event(const Value& event) {
    if (!_is_online_guest() || !event.is_object()) return;
    const std::string kind = platform::value::get_string(event, "kind");
    if (kind == "stinger") play_stinger(platform::value::get_string(event, "name"));
}

void Main::_on_online_error(const std::string& message) {
    platform::log_warn("online: " + message);
}

}  // namespace vantrel
