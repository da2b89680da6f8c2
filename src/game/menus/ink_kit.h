#pragma once
// The ink look of the menus: its colours, sizes and asset paths, and InkKit, the restyle pass that
// turns a screen built from plain controls into that look, with the standard button and centre panel.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "game/menus/menu_screen.h"
#include "platform/assets/font.h"
#include "platform/assets/texture.h"
#include "platform/ui/style_box.h"

namespace platform {
class Node;
class Control;
class Button;
class TextureRect;
}  // namespace platform

namespace vantrel::ink_ui {

inline constexpr glm::vec4 UI_ACCENT{0.18f, 0.545f, 0.341f, 1.0f};          // hover, focus, chosen
inline constexpr glm::vec4 UI_ACCENT_PRESSED{0.118f, 0.4f, 0.243f, 1.0f};   // pressed buttons
inline constexpr glm::vec4 UI_ACCENT_HOVER{0.235f, 0.64f, 0.41f, 1.0f};     // the select screen's FIGHT!
inline constexpr glm::vec4 MENU_SHADE{0.97f, 0.97f, 0.96f, 0.88f};          // behind every full menu
inline constexpr glm::vec2 MENU_PANEL_SIZE{720.0f, 680.0f};                 // centre panels, full cards
inline constexpr glm::vec4 DARK_PILL{0.05f, 0.05f, 0.06f, 1.0f};            // an ink button at rest
inline constexpr glm::vec4 INK_TEXT{0.97f, 0.97f, 0.95f, 1.0f};             // an ink button's text
inline constexpr glm::vec4 NEAR_BLACK{0.03f, 0.03f, 0.04f, 1.0f};           // titles on paper
inline constexpr glm::vec4 LIGHT_CARD{0.985f, 0.985f, 0.98f, 0.96f};        // a card that turns to paper

// A colour rectangle turns to paper when it is this opaque and its brightest channel is above
// PAPER_MIN_BRIGHTNESS. Compared in float, as the colours are stored: 0.95 itself is opaque enough
// and 0.8 itself is not bright enough.
inline constexpr float PAPER_MIN_ALPHA = 0.95f;
inline constexpr float PAPER_MIN_BRIGHTNESS = 0.8f;
// Labels of this text size or larger take the title font.
inline constexpr int TITLE_FONT_MIN_SIZE = 28;

inline constexpr const char* INK_PAPER_TEXTURE = "assets/ui/pad/pad_paper.png";
inline constexpr const char* INK_FRAME_TEXTURE = "assets/ui/pad/pad_frame.png";
inline constexpr const char* INK_PILL_TEXTURE = "assets/ui/pad/brush_bar.png";
inline constexpr const char* INK_FONT_TITLE = "assets/ui/fonts/DejaVuSans-BoldOblique.ttf";
inline constexpr const char* INK_FONT_BODY = "assets/ui/fonts/DejaVuSans-Bold.ttf";

// The brushed frame is drawn stretched over its panel. Its strokes lie within these shares of the panel's
// height from the top and bottom edges (on the 512-pixel texture no ink of the top stroke lies below
// row 37, none of the bottom one above row 479).
inline constexpr float FRAME_TOP_STROKE = 38.0f / 512.0f;
inline constexpr float FRAME_BOTTOM_STROKE = 33.0f / 512.0f;
// The one layout rule of a framed panel: its title label starts a gap below the top stroke and its
// lowest buttons end a gap above the bottom stroke.
inline constexpr float FRAME_TITLE_GAP = 2.0f;    // px (the label's leading adds to it)
inline constexpr float FRAME_BOTTOM_GAP = 10.0f;  // px
inline constexpr float FRAMED_TITLE_HEIGHT = 40.0f;  // px
constexpr float framed_title_top(float panel_height) { return panel_height * FRAME_TOP_STROKE + FRAME_TITLE_GAP; }
constexpr float framed_content_bottom(float panel_height) {
    return panel_height * (1.0f - FRAME_BOTTOM_STROKE) - FRAME_BOTTOM_GAP;
}

// Whether a rectangle of this colour becomes a sheet of paper in the restyle pass.
constexpr bool is_paper_color(const glm::vec4& c) {
    const float brightest = c.r > c.g ? (c.r > c.b ? c.r : c.b) : (c.g > c.b ? c.g : c.b);
    return c.a >= PAPER_MIN_ALPHA && brightest > PAPER_MIN_BRIGHTNESS;
}

}  // namespace vantrel::ink_ui

namespace vantrel {

// The kit's textures and fonts, loaded once, and the operations every screen builds with. The pass
// also gives every menu button its hover sound and its click or back sound.
class InkKit : public MenuScreen {
public:
    using MenuScreen::MenuScreen;

    void _load_ink_ui();
    void _copy_layout(const platform::Control* from, platform::Control* to) const;
    std::unique_ptr<platform::TextureRect> _ink_texture_rect(const platform::TexturePtr& texture) const;
    platform::StyleBoxPtr _ink_button_style(const glm::vec4& color) const;
    void _inkify(platform::Node* node);
    // The standard menu button: 240 x 54, its top-left corner `pos` from its parent's centre.
    std::unique_ptr<platform::Button> _menu_button(const std::string& text_value, glm::vec2 pos);
    // A titled panel of 480 x 300 at the screen's centre: background, title, body, "Action" button.
    std::unique_ptr<platform::Control> _build_center_panel(const std::string& title_text,
                                                           const std::string& body_text,
                                                           const std::string& action_text);
    void _standardize_center_panel(platform::Control* panel, glm::vec2 old_size);
    bool _is_menu_backdrop(const platform::Node* node) const;

    platform::TexturePtr _ink_paper, _ink_frame, _ink_pill;
    platform::FontPtr _ink_font_title, _ink_font_body;

private:
    void _inkify_one(platform::Control* c);
};

}  // namespace vantrel
