// Main's match set-up: the player's pick of fighter, colour and mode, the match options, the mode
// switch, the brush grips of both fighters, the rival's difficulty and the world's answers to setting
// changes. The grips of both fighters are the grip editor's (grip_editor.cpp).
#include <algorithm>
#include <cmath>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_weapon.h"
#include "game/fighter/fighter_ai.h"
#include "game/main/main.h"
#include "game/net/multiplayer_client.h"
#include "game/rules/round_flow.h"
#include "game/shell/camera_rig.h"
#include "game/shell/character_roster.h"
#include "game/shell/settings_manager.h"
#include "platform/ui/basic_controls.h"
#include "platform/core/tween.h"
#include "platform/ui/canvas_layer.h"

namespace vantrel {

using platform::Value;


std::string Main::_setting_string(const std::string& name, const std::string& fallback) const {
    return platform::value::to_string(_setting(name, fallback), fallback);
}

// ---------------------------------------------------------------- the pick

void Main::select_player_character(const std::string& character_id, int color_index, const std::string& mode) {
    if (!player) return;
    if (!mode.empty()) game_mode = game_mode_from_name(mode).value_or(GameMode::Duel);
    player->set_character(character_id);
    player->weapon().set_weapon(_setting_string("weapon", "brush"), _setting_string("gun", "blaster"));
    if (color_index >= 0) {
        const int index = CharacterRoster::clamp_ink_index(color_index);
        player->set_ink_color(CharacterRoster::ink_color(index));
        _store_setting("ink_color_index", index);
    }
    // The rival's style brings its own colour back, so that the clash rule decides afresh.
    if (enemy) enemy->set_ai_style(enemy->ai_style);
    _resolve_ink_colors();
    _store_setting("character", player->character_id);
    _store_setting("game_mode", std::string(game_mode_name(game_mode)));
    set_game_mode(std::string(game_mode_name(game_mode)));
    score_player = 0;
    score_enemy = 0;
    match_time = 0.0;
    _refresh_score_hud();
    // The manga look follows the filter layer (or, before it is built, the setting it records).
    manga_->_apply_manga_mode_to_fighters(manga_->is_built() ? manga_->is_on()
                                                             : platform::value::to_bool(_setting("manga_filter", false), false));
    grips_->_load_grip_settings();
    if (round_flow) {
        round_flow->_roll_enemy_weapon();
        round_flow->preload_round_card_art();  // the new pick's portrait, before its first round card
    }
}

void Main::set_match_options(const std::string& theme, bool abilities) {
    abilities_enabled = abilities;
    if (player) player->abilities_enabled = abilities;
    if (enemy) enemy->abilities_enabled = abilities;
    set_arena_theme(theme);
    _store_setting("arena", arena_theme);
    _store_setting("abilities", abilities);
}

// The mode's set-up runs every time, also when the mode stays: a new pick starts the mode afresh.
void Main::set_game_mode(const std::string& mode) {
    game_mode = game_mode_from_name(mode).value_or(GameMode::Duel);
    const bool training = game_mode == GameMode::Training;
    apply_graphics_quality();
    if (!training && !online_mode && enemy) enemy->set_input_enabled(true);
    for (Fighter* f : {player, enemy}) {
        if (!f) continue;
        f->wells_mode = game_mode == GameMode::Wells;
        f->turf_mode = _paint_mode();
    }
    _showdown_announced = false;
    music_->set_music_intensity(false);
    _refresh_score_hud();
}

// ---------------------------------------------------------------- the rival and the colours

// The rival's difficulty from the settings (the store clamps it; the fighter clamps again). A rival
// under network control keeps its own numbers.
void Main::_apply_ai_difficulty() {
    if (!enemy || !settings) return;
    const int64_t level = platform::value::to_int(_setting("ai_difficulty", 1), 1);
    enemy->ai().set_ai_difficulty(static_cast<int>(std::clamp<int64_t>(level, 0, 2)));
}

void Main::_reapply_ink_colors() {
    if (!player || !enemy) return;
    if (online_mode || local_versus) {
        player->set_ink_color(player->ink_color);
        enemy->set_ink_color(enemy->ink_color);
    } else {
        const int index = static_cast<int>(
            std::clamp<int64_t>(platform::value::to_int(_setting("ink_color_index", 0), 0), 0,
                                CharacterRoster::INK_COLOR_COUNT - 1));
        player->set_ink_color(CharacterRoster::ink_color(index));
        enemy->set_ai_style(enemy->ai_style);
        _resolve_ink_colors();
    }
    _refresh_score_hud();
}

// ---------------------------------------------------------------- settings reactions

void Main::_on_world_setting_changed(const std::string& setting_name, const Value& value) {
    if (setting_name == "graphics_quality") {
        apply_graphics_quality();
    } else if (setting_name == "ai_difficulty") {
        _apply_ai_difficulty();
    } else if (setting_name == "manga_filter") {
        manga_->_set_manga_filter(platform::value::to_bool(value, false));
    } else if (setting_name == "camera_far") {
        if (camera_rig) camera_rig->set_far_camera(platform::value::to_bool(value, false));
    } else if (setting_name == "colorblind_inks") {
        _reapply_ink_colors();
    } else if (setting_name == "neon_weapons") {
        for (Fighter* f : {player, enemy})
            if (f) f->weapon().refresh_weapon_look();
    } else if (setting_name == "relay_url") {
        if (network_client) network_client->set_default_url(platform::value::to_string(value));
    }
}

void Main::_give_rival_weapons(const std::string& melee_id, const std::string& gun_id) {
    if (enemy) enemy->weapon().set_weapon(melee_id, gun_id);
}

void Main::_show_settings_notice(const std::string& text) {
    constexpr double NOTICE_TIME = 5.0;  // s, real time, paused or not
    constexpr int NOTICE_LAYER = 120;    // over the menus and the pause screen
    auto* layer = make_child<platform::CanvasLayer>("SettingsNotice", NOTICE_LAYER);
    layer->set_process_mode(platform::ProcessMode::Always);
    auto* label = layer->make_child<platform::Label>("Notice", text);
    label->set_font_size(22);
    label->set_font_color({0.06f, 0.05f, 0.08f, 1.0f});
    label->set_outline(5, {1, 1, 1, 1});
    label->set_horizontal_alignment(platform::HAlign::Center);
    label->set_vertical_alignment(platform::VAlign::Center);
    label->set_mouse_filter(platform::MouseFilter::Ignore);
    label->set_anchors(0.0f, 0.05f, 1.0f, 0.05f);
    label->set_offsets(0.0f, -20.0f, 0.0f, 20.0f);
    _settings_notice = label;
    auto tw = label->create_tween();
    tw->set_ignore_time_scale(true).set_pause_mode(platform::TweenPauseMode::Process);
    tw->tween_interval(NOTICE_TIME);
    const platform::Ref<platform::CanvasLayer> gone = layer;
    tw->tween_callback([gone] {
        if (platform::CanvasLayer* l = gone.get()) l->queue_free();
    });
}

}  // namespace vantrel
