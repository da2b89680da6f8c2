#pragma once
// GameHud: the gameplay HUD on the interface layer "UI": the score band at the top centre (both sides'
// numbers on badges in their ink colours, the match clock and the turf share bar), the crosshair at the
// screen centre, and while a fighter aims, a CannonReticle at its view centre with a fire hint below.
// It reads the match state; the round flow and the modes ask it to refresh the numbers, and Main runs
// its per-frame reticle update. Labels, sizes and positions are written only when they change, so the
// interface does not lay itself out again every frame.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/font.h"
#include "platform/ui/theme.h"

namespace platform {
class CanvasLayer;
class Control;
class Label;
class TextureRect;
}  // namespace platform

namespace vantrel {

struct MatchState;
class Fighter;
class HudHost;
class CannonReticle;

class GameHud {
public:
    static constexpr glm::vec2 BAND_SIZE{472.0f, 92.0f};   // px
    static constexpr glm::vec2 BADGE_SIZE{92.0f, 84.0f};   // px
    static constexpr float BADGE_INSET = 22.0f;            // px from the band's ends
    static constexpr int SCORE_FONT_SIZE = 40;
    static constexpr int SCORE_OUTLINE = 7;
    static constexpr int MODE_FONT_SIZE = 28;  // wells' health and turf shares
    static constexpr int CLOCK_FONT_SIZE = 20;
    static constexpr float WELL_FULL_HEALTH = 320.0f;
    static constexpr glm::vec2 CROSSHAIR_SIZE{36.0f, 36.0f};  // px
    static constexpr float CROSSHAIR_ARM = 10.0f;             // px
    static constexpr float CROSSHAIR_THICKNESS = 2.0f;        // px
    static constexpr glm::vec4 CROSSHAIR_COLOR{0.02f, 0.02f, 0.03f, 0.78f};
    static constexpr glm::vec4 NEAR_BLACK{0.02f, 0.02f, 0.03f, 1.0f};
    static constexpr int HINT_FONT_SIZE = 26;
    static constexpr int HINT_OUTLINE = 9;
    static constexpr float HINT_HEIGHT = 40.0f;     // px
    static constexpr float HINT_SCREEN_Y = 0.74f;   // of the screen height
    static constexpr const char* BRUSH_FONT = "assets/ui/fonts/KaushanScript-Regular.ttf";
    static constexpr const char* BAND_TEXTURE = "assets/ui/pad/brush_bar.png";
    static constexpr const char* BADGE_TEXTURE = "assets/ui/score_white.png";

    GameHud();
    ~GameHud();

    void setup(HudHost* host, const MatchState* state, platform::CanvasLayer* ui_layer, Fighter* player,
               Fighter* enemy);

    // ---- the band and the crosshair, built once at start-up
    void _build_score_hud();
    platform::Label* _score_number_label(glm::vec2 position, glm::vec2 size);
    void _build_crosshair();
    platform::Control* _add_crosshair_rect(platform::Control& parent, glm::vec2 position, glm::vec2 size,
                                           const glm::vec4& colour);

    // ---- what the round flow, the modes and the menus ask
    void _refresh_score_hud();
    // Writes only what differs; size 0 takes back a size that was set (the label's own 40 again).
    static void _set_score_label(platform::Label& label, const std::string& text, int font_size);
    void set_crosshair_visible(bool visible);
    void set_clock_text(const std::string& text);

    // ---- every frame
    void _update_cannon_reticles();
    std::string _special_hint_text(int index) const;
    std::string _cannon_hint_text(int index, bool cannon) const;
    // The screen in the layer's own units: the main viewport's size less the layer's scale.
    glm::vec2 screen_size() const;

    platform::Control* _score_hud_root = nullptr;
    platform::TextureRect* _score_player_back = nullptr;
    platform::TextureRect* _score_enemy_back = nullptr;
    platform::Label* score_player_label = nullptr;
    platform::Label* score_enemy_label = nullptr;
    platform::Label* timer_label = nullptr;
    platform::Control* crosshair_root = nullptr;
    std::vector<CannonReticle*> _cannon_reticles;
    std::vector<platform::Label*> _cannon_hints;
    platform::FontPtr _brush_font;

private:
    void _make_reticles();
    void _tint_badges();
    HudHost* host_ = nullptr;
    const MatchState* state_ = nullptr;
    platform::CanvasLayer* layer_ = nullptr;
    Fighter* player_ = nullptr;
    Fighter* enemy_ = nullptr;
    platform::ThemePtr score_theme_;  // the number labels' own size
    std::array<glm::vec2, 2> _hint_sizes{};
};

}  // namespace vantrel
