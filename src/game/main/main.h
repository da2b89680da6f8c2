#pragma once
// Main: the root of the running game. It builds everything else in code when it enters the tree, in a
// fixed order, and runs the game's two update rates: the per-frame update (clocks, mode rules, HUD, touch
// glue) and the fixed-rate step (controller drivers, then the network send).
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/node.h"
#include "platform/core/value.h"
#include "platform/render/texture.h"

namespace vantrel {

class VantrelSettings;
class VantrelMultiplayerClient;
class LanServer;
class LanBrowser;

class Main : public platform::Node {
public:
    // ---- constants shared by the whole game
    static constexpr int MAX_INK_MARKS = 640;
    static constexpr double HITSTOP_SCALE = 0.03;
    static constexpr double NET_STATE_INTERVAL = 1.0 / 20.0;  // s
    static constexpr double TURF_MATCH_TIME = 150.0;          // s
    static constexpr double WELLS_MATCH_TIME = 300.0;         // s
    static const std::vector<std::string>& AI_STYLES();
    static const std::vector<std::string>& SPLAT_TEXTURES();
    static const std::vector<std::string>& PUDDLE_TEXTURES();
    static const std::vector<std::string>& STROKE_TEXTURES();
    static const std::vector<std::string>& SWING_ARC_TEXTURES();
    static constexpr const char* SWING_ARC_HEAVY_TEXTURE = "assets/ink/brush_arc_heavy.png";
    static constexpr const char* DROPLET_TEXTURE = "assets/ink/droplet.png";
    static constexpr const char* HALFTONE_TEXTURE = "assets/world/halftone.png";

    Main();
    ~Main() override;

    void enter_tree() override;
    void process(double delta) override;
    void physics_process(double delta) override;

    // ---- the clock label's text for a mode and an elapsed match time
    static std::string clock_text(const std::string& mode, double match_time);
    // The host's state pacing: advances the accumulator by dt and says whether a state goes out this step.
    static bool advance_state_accumulator(double& accum, double dt);

    // ---- shared state
    VantrelSettings* settings = nullptr;
    VantrelMultiplayerClient* network_client = nullptr;
    LanServer* lan_server = nullptr;
    LanBrowser* lan_browser = nullptr;

    int score_player = 0;
    int score_enemy = 0;
    bool mobile_ui = false;
    bool match_started = false;
    bool round_resetting = false;
    double match_time = 0.0;
    bool online_mode = false;
    std::string online_role;
    double _network_state_accum = 0.0;
    bool _applying_remote_ink_event = false;
    int _match_gen = 0;
    int _hitstop_token = 0;
    double _hitstop_restore_scale = 1.0;
    std::string game_mode = "duel";
    bool local_versus = false;
    bool abilities_enabled = false;
    std::string timer_text;  // what the clock label shows

    // ---- texture caches (filled once at start-up)
    std::vector<platform::TexturePtr> _splat_cache, _puddle_cache, _stroke_cache, _swing_arc_textures;
    platform::TexturePtr _swing_arc_heavy_texture, _droplet_texture, _halftone_texture;

    void _load_textures();

    // ---- settings reactions
    void _on_world_setting_changed(const std::string& setting_name, const platform::Value& value);

private:
    void _startup();
};

}  // namespace vantrel
