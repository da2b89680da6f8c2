#pragma once
// Main: the root of the running game. It builds everything else in code when it enters the tree, in a
// fixed order (the order of the children is the order of their updates), and runs the game's two update
// rates: the per-frame update (clock, mode rules, HUD, touch glue) and the fixed-rate step (controller
// drivers, then the network send).
//
// Main keeps start-up, the loop and the wiring (main_*.cpp by concern: start-up, the loop, input, the
// world's looks, match set-up, the services the rules, the HUD and the menus ask for). The work itself
// belongs to systems it owns: music (MusicSystem), the manga filter (MangaFilter), online play
// (OnlinePlay), the grips (GripEditor), the ink images (TextureCaches), the ink store, the rules, the
// HUD and the effects; Main forwards the calls other objects make on it to them.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/effects/ink_ribbon.h"
#include "game/main/grip_editor.h"
#include "game/main/manga_filter.h"
#include "game/main/music_system.h"
#include "game/main/online_play.h"
#include "game/main/texture_caches.h"
#include "game/fighter/fighter_world.h"
#include "game/hud/hud_host.h"
#include "game/menus/menu_host.h"
#include "game/net/online_role.h"
#include "game/rules/game_mode.h"
#include "game/rules/match_state.h"
#include "game/rules/rules_host.h"
#include "game/shell/character_roster.h"
#include "platform/core/node3d.h"
#include "platform/core/random.h"
#include "platform/core/ref.h"
#include "platform/core/task.h"
#include "platform/core/value.h"
#include "platform/assets/texture.h"

namespace platform {
class AudioPlayer;
class AudioStream;
class AudioPlayer3D;
class CanvasLayer;
class ShaderMaterial;
class Control;
class InputEvent;
class Label;
class Tween;
}  // namespace platform

namespace vantrel {

class VantrelSettings;
class VantrelMultiplayerClient;
class LanServer;
class LanBrowser;
class Fighter;
class VantrelCameraRig;
class MatchFlow;
class SymbolPad;
class VirtualStick;
class KeyBindings;
class ArenaBuilder;
class AutoQuality;
class TimeScale;
class HitFeedback;
class RoundFlow;
class InkSystem;
class InkHost;
class EffectsSystem;
class EffectHost;
class GameHud;
class MatchResults;

// Main is the world its fighters see (FighterWorld), the host of the menu layer (MenuHost), of the
// match rules (RulesHost) and of the HUD (HudHost), and holds the match's shared state (MatchState):
// it forwards those calls to the system that owns the work. Slash ribbons, children of the world,
// break up through it too (InkRibbonWorld).
class Main : public platform::Node3D,
             public FighterWorld,
             public MenuHost,
             public RulesHost,
             public HudHost,
             public MatchState,
             public InkRibbonWorld {
public:
    // ---- constants shared by the whole game
    static constexpr int MAX_INK_MARKS = 640;
    // The ink-mark budget by graphics quality (low, medium, high); doubled in the paint modes.
    static constexpr int INK_BUDGETS[3] = {220, 420, 640};
    static constexpr int DEFAULT_GRAPHICS_QUALITY = 2;  // what automatic resolves to on a desktop
    static constexpr double TURF_MATCH_TIME = 150.0;          // s
    static constexpr double WELLS_MATCH_TIME = 300.0;         // s
    static constexpr const char* IMPACT_SOUND = "assets/audio/ink_splat.wav";

    // settings_path empty: the settings file in the per-user data folder (tests give their own).
    explicit Main(std::string settings_path = {});
    ~Main() override;
    // Seeds the arena's random dressing and the rival's style; call before Main enters the tree (the
    // game seeds every start differently, tests keep the fixed default).
    void seed_world(uint64_t seed) { world_rng_.set_seed(seed); }
    // A hash of the simulation after a step (both fighters, the rules, the match's random numbers and
    // the marks painted), for tests that compare runs; never sent.
    uint64_t state_hash() const;
    // The seed of a start: VANTREL_SEED=<number> when it is set and reads as one (for tests and for
    // reproducing what a run showed), otherwise fresh from the system's entropy.
    static uint64_t start_seed();

    void enter_tree() override;
    void process(double delta) override;
    void physics_process(double delta) override;
    void unhandled_input(platform::InputEvent& event) override;

    // ---- the clock label's text for a mode and an elapsed match time
    static std::string clock_text(GameMode mode, double match_time);
    // The whole seconds that text shows (counted down in the timed modes, up in a duel); -1 in training.
    static long clock_seconds(GameMode mode, double match_time);

    // ---- shared state
    Fighter* player = nullptr;
    Fighter* enemy = nullptr;
    VantrelCameraRig* camera_rig = nullptr;
    VantrelSettings* settings = nullptr;
    VantrelMultiplayerClient* network_client = nullptr;
    LanServer* lan_server = nullptr;
    LanBrowser* lan_browser = nullptr;
    MatchFlow* match_flow = nullptr;
    platform::CanvasLayer* ui_layer = nullptr;
    platform::Ref<platform::Label> _settings_notice;
    SymbolPad* symbol_pad = nullptr;
    VirtualStick* left_stick = nullptr;
    std::vector<platform::Control*> _mobile_gameplay_controls;
    platform::Control* _score_hud_root = nullptr;
    platform::Control* crosshair_root = nullptr;
    platform::AudioPlayer3D* _impact_audio = nullptr;
    InkSystem* ink = nullptr;  // the paint store and its painters (child "InkMarks")

    TimeScale* time_scale = nullptr;
    HitFeedback* hit_feedback = nullptr;
    RoundFlow* round_flow = nullptr;
    EffectsSystem* effects = nullptr;  // the world's effects (built after the ink images load)

    bool mobile_ui = false;
    bool _applying_remote_ink_event = false;
    int match_generation() const override { return _match_gen; }
    bool abilities_enabled = false;
    bool _solo_pad_in_use = false;
    platform::Value _last_pad_overlay = platform::Value::object();
    std::vector<VantrelCameraRig*> _split_rigs;
    std::string arena_theme = "day";
    std::string timer_text;  // what the clock label shows
    // What timer_text was made for: it is formatted again only when the shown second or the mode changes.
    long _timer_text_seconds = -2;
    GameMode _timer_text_mode = GameMode::Duel;

    // ---- the ink images (filled once at start-up by _load_textures)
    TextureCaches textures;

    // ---- start-up steps
    void _load_textures();
    void _build_ink_store();
    void _build_ui();
    void _build_world();
    void _spawn_fighters();
    void _build_effects();
    ArenaBuilder* arena() const { return arena_.get(); }

    // ---- settings access (the store may be absent: every reader has its own default)
    platform::Value _setting(const std::string& name, const platform::Value& fallback) const;
    void _store_setting(const std::string& name, const platform::Value& value);

    // ---- key bindings
    void _setup_input();
    void _capture_default_binds();
    void _apply_saved_keybinds();
    platform::Value get_binding(const std::string& action) const;
    std::string get_binding_text(Action action) const override;
    void set_keybind(Action action, const platform::Value& binding) override;
    void reset_keybinds() override;
    KeyBindings* key_bindings() const { return key_bindings_.get(); }

    // ---- ink colours
    void _resolve_ink_colors() override;
    static float _hue_distance(const glm::vec4& a, const glm::vec4& b);

    // ---- music and interface sounds: the music system's (the menus and the rules reach it through
    // these)
    MusicSystem& music() const { return *music_; }
    void play_music(const std::string& track, double fade = 0.9) override { music_->play_music(track, fade); }
    void set_music_ducked(bool ducked) override { music_->set_music_ducked(ducked); }
    void play_stinger(const std::string& name) override { music_->play_stinger(name); }
    void play_ui_sound(const std::string& sound, double volume_db = -8.0) override {
        music_->play_ui_sound(sound, volume_db);
    }
    // A sound file through the tree's audio server (cached; null when it cannot be loaded).
    std::shared_ptr<const platform::AudioStream> audio_load(const std::string& path) const;

    // ---- match flow glue
    bool _paint_mode() const { return is_paint_mode(game_mode); }
    bool _is_online_host() const override;
    void start_quick_duel() override;
    void on_match_control_started() override;
    bool is_mode_playable(GameMode mode) const override;
    GameMode current_game_mode() const override { return game_mode; }
    bool camera_flat_right(int index, glm::vec3& out) const override;
    void refresh_mode_hints(bool special_ready) override;

    // ---- what the menus ask of the match (main_menu_host.cpp; the round flow does the work)
    void restart_match() override;
    void offline_rematch() override;
    void return_to_main_menu() override;
    void open_support_mail() override;
    void _set_local_gameplay_input_enabled(bool enabled) override;
    std::string pad_button_label(int device, PadPosition position) const override;
    bool is_match_started() const override { return match_started; }
    bool is_online_mode() const override { return online_mode; }
    bool is_local_versus() const override { return local_versus; }
    bool is_round_resetting() const override { return round_resetting; }
    // The bug-report mail: its subject and body (the platform's name filled in).
    static std::string support_mail_subject();
    static std::string support_mail_body();
    static std::string support_mail_url();
    // A fighter put back on its spawn turns toward its rival and, while the camera behind it has less
    // than 3.4 m of room, walks out in clear 0.5 m steps (at most 8).
    void _face_out_of_spawn(Fighter* fighter, const Fighter* rival) override;
    void _give_rival_weapons(const std::string& melee_id, const std::string& gun_id) override;
    // A line over everything for a few seconds, in menus, pauses and play alike (a settings save that
    // failed). The label shown now, if any.
    void _show_settings_notice(const std::string& text);
    platform::Label* settings_notice() const { return _settings_notice.get(); }
    // The free distance behind a fighter for its camera (at most the close boom + 0.3 m): the shorter
    // of two rising rays backward from 1.6 m and 1.0 m up.
    float _camera_room_behind(const Fighter* fighter, const glm::vec3& facing) const;
    // A ray at chest height from `from` to `to` is clear, and there is ground under `to`.
    bool _clear_step(const glm::vec3& from, const glm::vec3& to) const;

    // ---- ink painting (main_ink.cpp): forwarded to the ink system
    void paint_floor_ink(const glm::vec3& pos, const glm::vec4& color, float radius) override;
    void paint_floor_stroke(const glm::vec3& pos, const glm::vec3& direction, const glm::vec4& color, float length,
                            float width) override;
    void paint_ink(const glm::vec3& pos, const glm::vec3& normal, const glm::vec4& color, float radius) override;
    bool has_ink_painting() const override;
    bool is_own_ink_at(const glm::vec3& pos, const glm::vec4& color) override;
    bool is_own_wall_ink_at(const glm::vec3& pos, const glm::vec3& normal, const glm::vec4& color) override;
    void paint_floor_cluster(const glm::vec3& pos, const glm::vec4& color, float radius, int density = 8) override;
    void paint_blob_mark(const glm::vec3& position, const glm::vec3& normal, const glm::vec4& color, float radius);
    void clear_ink_marks() override;
    int max_ink_marks() const;
    // The budget for the quality level (negative: the level in force) and the mode; lowering it evicts
    // the oldest marks at once.
    void _apply_ink_budget(int quality = -1);

    // ---- themes and graphics quality
    // The 3D picture's scale and the sun's shadow map by quality level (low, medium, high).
    static constexpr float RENDER_SCALES[3] = {0.7f, 0.85f, 1.0f};
    static constexpr int SHADOW_ATLAS_SIZES[3] = {1024, 2048, 4096};
    // "night" exactly gives the night (sky, light, the neon signs and the rain), anything else the day.
    void set_arena_theme(const std::string& theme);
    // The level in force, 0..2: the setting "graphics_quality", automatic (negative, or no store) being
    // 1 on mobile platforms and elsewhere the level measured for this machine's renderer (see
    // AutoQuality), 2 until a renderer has drawn.
    int resolved_graphics_quality() const override;
    // Where the automatic level is remembered, beside the settings file.
    static constexpr const char* AUTO_QUALITY_FILE = "graphics_auto.json";
    // Each frame: while "graphics_quality" is automatic, begins on the renderer's level and measures
    // the first match's frames until the level settles.
    void _update_auto_quality();
    const AutoQuality* auto_quality() const { return _auto_quality.get(); }
    // A level given on the command line holds for the whole run over the setting (-1: none).
    int quality_override = -1;
    // Render scale, multisampling, shadows, the ink budget, the small decor and the night's rain and
    // lights for the level in force; _apply_graphics_level does it for a given level.
    void apply_graphics_quality();
    void _apply_graphics_level(int quality);
    int _graphics_level = DEFAULT_GRAPHICS_QUALITY;  // the level last applied
    void _apply_night_quality();
    // Keeps the rain 9 m above the camera of the main view while it falls.
    void _update_rain_position();
    // The screentone pass and the fighters' manga look.
    MangaFilter& manga_filter() const { return *manga_; }

    // ---- online play: the client's events, the fixed-rate send, what the host sends the guest
    OnlinePlay& online() const { return *online_; }

    // ---- the impact frame, the drawing pad and the fighters' signals
    void _build_impact_frame();
    void _toggle_symbols();
    static constexpr double DRAWING_PAD_TIME_SCALE = 0.2;  // while the pad is open, offline
    bool is_drawing_pad_open() const override;
    void _close_symbols() override;
    void _on_player_died();
    void _on_enemy_died();
    void _on_hit_landed(const glm::vec3& position, const glm::vec4& colour, double strength);

    // ---- match set-up, grips and settings reactions (main_match_setup.cpp)
    // The player's pick: character, colour (-1 keeps the current one) and mode ("" keeps the current one),
    // then a fresh set-up of the mode, scores and clock at 0, the rival re-styled and re-armed.
    void select_player_character(const std::string& character_id, int color_index = -1,
                                 const std::string& mode = "") override;
    // The arena theme ("night", anything else is day) and the abilities switch, both stored.
    void set_match_options(const std::string& theme, bool abilities) override;
    // Puts the whole game into a mode; a name that is no mode is a duel.
    void set_game_mode(const std::string& mode);
    // A setting read as text; the fallback without a store or when the value is no text.
    std::string _setting_string(const std::string& name, const std::string& fallback) const;
    void _on_world_setting_changed(const std::string& setting_name, const platform::Value& value);
    void _apply_ai_difficulty();
    // The colour-blind palette was switched: the fighters' colours are set again through it.
    void _reapply_ink_colors();
    // Both fighters' brush grips and the grip editor.
    GripEditor& grips() const { return *grips_; }
    bool _showdown_announced = false;

    // ---- online client events
    void _on_online_remote_ink_event(const platform::Value& event);

    // ---- the match rules (main_rules.cpp): Main's forwards to the round flow and the hit feedback, and
    // what those systems ask of the game
    void _build_rules();
    void _begin_new_match_generation();
    void prepare_new_match(bool roll_rival) override;
    void slow_motion(double scale, double duration);
    void _play_impact_frame(const glm::vec3& world_position, bool big);
    void splash_screen_ko(const glm::vec4& colour);
    void _show_round_banner(const std::string& message, double duration, int font_size);
    void vibrate(int duration_msec) override;
    void _play_world_sfx(const std::string& path, const glm::vec3& position, float volume_db, float pitch,
                         float max_distance) override;
    void _send_combat_event(const platform::Value& event) override;
    void _hide_drawing_pad() override { _close_symbols(); }
    void start_intro() override;
    void offline_show_match_over(const std::string& headline, const std::string& summary) override;

    // ---- effects (main_effects.cpp): what the fighters' steps recorded, read once each step is over
    // (and once each frame, for what a frame's replays recorded), and the effect operations themselves,
    // forwarded to the effects system
    void _present_events();
    // Whether anyone sees this game; a run that draws nothing (the headless runner's unseen runs)
    // reads none of the events.
    bool events_shown = true;
    void spawn_ki_jump_burst(const glm::vec3& position, const glm::vec4& color);
    void spawn_ki_landing_burst(const glm::vec3& position, const glm::vec4& color, float impact_speed);
    void spawn_ki_hover_wisp(const glm::vec3& position, const glm::vec4& color);
    void spawn_dash_speed_lines(const glm::vec3& position, const glm::vec3& direction, const glm::vec4& color);
    void spawn_ki_threshold(const glm::vec3& origin, const glm::vec4& color, const std::string& text);
    void spawn_charge_pulse(const glm::vec3& position, const glm::vec4& color);
    void spawn_swing_arc(const glm::vec3& origin, const glm::vec3& forward, const glm::vec4& color, bool heavy,
                         int combo_tier);
    void spawn_finisher_windup(const glm::vec3& origin, const glm::vec3& forward, const glm::vec4& color);
    void spawn_manga_impact_burst(const glm::vec3& origin, const glm::vec4& color) override;
    void spawn_shield_block(const glm::vec3& position, const glm::vec4& color);
    void spawn_wall_impact(const glm::vec3& position, const glm::vec3& normal, const glm::vec4& color);
    void spawn_projectile_impact(const glm::vec3& position, const glm::vec4& color, bool cannon);
    void _spawn_ink_droplets(const glm::vec3& origin, const glm::vec4& color, int count, float spread) override;
    void spawn_heavy_aoe_splash(const glm::vec3& origin, const glm::vec4& color, float radius);
    void spawn_heavy_windup(const glm::vec3& origin, const glm::vec4& color);
    void spawn_heavy_descent(const glm::vec3& origin, const glm::vec3& forward, const glm::vec4& color);
    void spawn_bind_rings(platform::Node3D* victim, const glm::vec4& color, float duration);
    void spawn_bind_runes(const glm::vec3& origin, const glm::vec4& color, float duration);
    void spawn_glyph_lock_burst(const glm::vec3& origin, const glm::vec4& color, const std::string& symbol);
    void spawn_glyph_shatter(const glm::vec3& origin, const glm::vec4& color, const std::string& symbol);
    void spawn_rune_burst(const glm::vec3& origin, const glm::vec3& direction, const glm::vec4& color,
                          float quality);
    void spawn_cannon_rune_muzzle(const glm::vec3& origin, const glm::vec4& color);
    void spawn_cannon_muzzle_burst(const glm::vec3& origin, const glm::vec4& color);
    void spawn_ultimate_cannon_impact(const glm::vec3& position, const glm::vec4& color);
    void spawn_projectile_trail(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color, bool cannon,
                                const std::string& effect_type);
    void spawn_ribbon_breakup(const std::vector<glm::vec3>& points, const std::vector<glm::vec3>& directions,
                              const glm::vec4& color, bool heavy) override;
    // The hit feedback's ink card and cut mark (the rules decide when and how strong).
    void _spawn_hit_ink_card(const glm::vec3& position, const glm::vec4& color, double strength) override;
    void spawn_slash_cut_mark(const glm::vec3& position, const glm::vec4& color, double strength,
                              bool cross) override;

    // ---- the HUD and the statistics (main_hud.cpp): forwarded to the HUD and the results
    GameHud* hud() const { return hud_.get(); }
    MatchResults* results() const { return results_.get(); }
    void _build_score_hud();
    void _build_crosshair();
    void _refresh_score_hud() override;
    void set_crosshair_visible(bool visible) override;
    void _update_cannon_reticles();
    // The interface layer (HUD, round cards, touch controls) is laid out at the menus' design size and
    // scaled to fit the window as they are.
    void _fit_ui_to_window();
    void record_match_result(int result) override;
    std::string stats_summary() const override;
    HintDevice _hint_device(int index) const override;
    std::string touch_layout() const override;
    // "tap" or "buttons" (anything else is ignored): stored at once.
    void set_touch_layout(const std::string& layout) override;
    platform::FontPtr _hud_title_font() const override;

private:
    void _startup();

    std::string settings_path_;
    platform::Random world_rng_;
    std::unique_ptr<KeyBindings> key_bindings_;
    std::unique_ptr<ArenaBuilder> arena_;
    std::unique_ptr<AutoQuality> _auto_quality;
    std::unique_ptr<InkHost> ink_host_;
    std::unique_ptr<EffectHost> effect_host_;
    // The ink bands the steps asked for, by the id a later dissolve names (gone bands read null).
    std::vector<std::pair<InkBandId, platform::Ref<InkRibbon>>> bands_;
    std::unique_ptr<GameHud> hud_;
    std::unique_ptr<MatchResults> results_;
    std::unique_ptr<OnlinePlay> online_;
    std::unique_ptr<MusicSystem> music_;
    std::unique_ptr<GripEditor> grips_;
    std::unique_ptr<MangaFilter> manga_;
    int _pad_time_token = 0;  // the drawing pad's slow time, while it is open
};

}  // namespace vantrel
