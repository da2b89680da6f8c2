// Main's start-up: everything the game shows is built here, in a fixed order (the order of the
// children is the order of their updates).
#include "game/effects/effects_system.h"
#include "game/fighter/ai_styles.h"
#include "game/fighter/fighter.h"
#include "game/input/symbol_pad.h"
#include "game/input/virtual_stick.h"
#include "game/main/main.h"
#include "game/menus/match_flow.h"
#include "game/net/lan_browser.h"
#include "game/net/lan_server.h"
#include "game/net/multiplayer_client.h"
#include "game/shell/camera_rig.h"
#include "game/shell/world_looks.h"
#include "game/shell/character_roster.h"
#include "game/shell/key_bindings.h"
#include "game/shell/settings_manager.h"
#include "game/shell/weapon_roster.h"
#include "game/world/arena_builder.h"
#include "platform/anim/model_scene.h"
#include "platform/assets/image.h"
#include "platform/audio/audio_player.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/os/system.h"
#include "platform/ui/canvas_layer.h"

namespace vantrel {

void Main::_startup() {
    // Blade models come through the platform's model cache (a test may have put its own loader in).
    WorldLooks& looks = tree()->service<WorldLooks>();
    if (!looks.model_loader)
        looks.model_loader = [](const std::string& path) { return platform::instantiate_model(path); };

    // 1-2. The settings store loads and applies everything before anything else reads it; from then
    // on its changes reach the world.
    settings = make_child<VantrelSettings>(settings_path_);
    settings->setting_changed.connect(this, [this](const std::string& name, const platform::Value& value) {
        _on_world_setting_changed(name, value);
    });
    settings->save_failed.connect(this, [this](const std::string& text) { _show_settings_notice(text); });

    // 3-4. Online client, local relay and host finder, idle until asked.
    network_client = make_child<VantrelMultiplayerClient>();
    network_client->set_default_url(platform::value::to_string(settings->get_value("relay_url", "")));
    lan_server = make_child<LanServer>();
    lan_browser = make_child<LanBrowser>();
    online_->_connect_client();

    // 5. Input actions; the defaults are captured before any saved binding is applied.
    _setup_input();
    _capture_default_binds();
    _apply_saved_keybinds();

    // 6. Ink images, and the paint store and the effects that draw with them.
    _load_textures();
    _build_ink_store();
    _build_effects();

    // 7. Touch mode, decided once.
    mobile_ui = platform::os::is_mobile() || platform::os::has_touchscreen();

    // 8-9. The arena, then the fighters and the camera.
    _build_world();
    _spawn_fighters();

    // 10. The interface layers; the main menu shows and both fighters stand still.
    _build_ui();

    // 11. Music.
    music_->_build_music();
    play_music("menu", 0.1);

    // 12-14.
    _resolve_ink_colors();
    apply_graphics_quality();
    _apply_ai_difficulty();

    // 15. Arena theme and abilities from the settings.
    set_arena_theme(platform::value::to_string(_setting("arena", "day"), "day"));
    abilities_enabled = platform::value::to_bool(_setting("abilities", false), false);
    if (player) player->abilities_enabled = abilities_enabled;
}

void Main::_load_textures() { textures.load(); }

void Main::_build_ui() {
    manga_->_build_manga_filter(settings && platform::value::to_bool(_setting("manga_filter", false), false));
    _build_impact_frame();
    grips_->_load_grip_settings();

    ui_layer = make_child<platform::CanvasLayer>("UI", 1);
    _fit_ui_to_window();

    _build_score_hud();
    _build_crosshair();

    left_stick = ui_layer->make_child<VirtualStick>();
    left_stick->set_anchors(0.0f, 0.26f, 0.42f, 1.0f);
    left_stick->hide();
    if (mobile_ui) _mobile_gameplay_controls.push_back(left_stick);

    symbol_pad = ui_layer->make_child<SymbolPad>();
    symbol_pad->set_anchors(0.0f, 0.0f, 1.0f, 1.0f);
    symbol_pad->hide();

    match_flow = make_child<MatchFlow>();
    match_flow->setup(this, this, player, enemy, mobile_ui, settings);

    _impact_audio = make_child<platform::AudioPlayer3D>("ImpactAudio");
    _impact_audio->set_stream(audio_load(IMPACT_SOUND));
    _impact_audio->set_bus("SFX");
    _impact_audio->set_volume_db(-7.0f);
    if (effects) effects->keep_impact_level();

    _build_rules();
}

void Main::_build_world() {
    if (!arena_) arena_ = std::make_unique<ArenaBuilder>(world_rng_);
    arena_->_build_world(*this);
}

void Main::_spawn_fighters() {
    // The player, with its saved character and colour, set before it builds its body.
    auto p = std::make_unique<Fighter>("Player");
    p->character_id = platform::value::to_string(_setting("character", CharacterRoster::DEFAULT_ID),
                                                 CharacterRoster::DEFAULT_ID);
    p->set_position(ArenaBuilder::PLAYER_SPAWN);
    p->set_collision_layer(PLAYER_LAYER);
    p->set_collision_mask(FIGHTER_MASK);
    p->set_ink_color(CharacterRoster::ink_color(
        static_cast<int>(platform::value::to_int(_setting("ink_color_index", 0), 0))));
    player = add_child(std::move(p));

    // The rival, with a random style.
    auto e = std::make_unique<Fighter>("Enemy");
    e->is_enemy = true;
    e->set_position(ArenaBuilder::ENEMY_SPAWN);
    e->set_collision_layer(ENEMY_LAYER);
    e->set_collision_mask(FIGHTER_MASK);
    e->set_ai_style(AI_STYLES[static_cast<size_t>(world_rng_.randi_range(0, int(AI_STYLES.size()) - 1))].style);
    enemy = add_child(std::move(e));

    player->target = enemy;
    enemy->target = player;

    player->died.connect(this, [this] { _on_player_died(); });
    enemy->died.connect(this, [this] { _on_enemy_died(); });
    for (auto [f, role] : {std::pair{player, "host"}, std::pair{enemy, "guest"}}) {
        const std::string side = role;
        f->hit_landed.connect(this,
                              [this, side](const glm::vec3& pos, const glm::vec4& col, double strength) {
                                  _on_hit_landed(pos, col, strength);
                                  online_->_net_send_hit(pos, col, strength, side);
                              });
        f->network_visual_event.connect(
            this, [this, side](const platform::Value& ev) { online_->_on_fighter_network_visual_event(ev, side); });
    }

    // The camera, behind the player, looking toward +z until a round reset turns it.
    auto rig = std::make_unique<VantrelCameraRig>();
    rig->set_target(player);
    rig->avoid_bodies.push_back(enemy->ref_as<platform::Node3D>());
    rig->settings = settings;
    rig->set_far_camera(platform::value::to_bool(_setting("camera_far", false), false));
    rig->set_position(player->position() + glm::vec3(0, ArenaBuilder::CAMERA_START_HEIGHT, 0));
    rig->yaw = ArenaBuilder::CAMERA_START_YAW;
    camera_rig = add_child(std::move(rig));
    player->camera_rig = camera_rig;
}

}  // namespace vantrel
