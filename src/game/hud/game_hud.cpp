/*
 * Builds the match's score band, clock, crosshair and aiming hints as controls under one interface
 * layer, then keeps them in step with the match state. The builders need the layer given by setup,
 * and they do nothing when their part already exists. Score refreshes pull numbers from the match
 * state or from the host, depending on the game mode, while the reticle update runs on its own
 * path, reading both fighters and making its controls on first use. Both paths compare before they
 * write, so an unchanged value costs no layout. The crosshair is shared: one method decides
 * whether it shows, and the reticle update hides it or fades it out.
 */
#include "game/hud/game_hud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/fighter/fighter.h"
#include "game/hud/cannon_reticle.h"
#include "game/hud/hud_host.h"
#include "game/rules/match_state.h"
#include "platform/assets/image.h"
#include "platform/core/scene_tree.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/canvas_layer.h"
#include "platform/ui/gui.h"

namespace vantrel {

namespace {

// Drops the ink's own alpha so that a badge is solid. _tint_badges compares against this same
// form, so a translucent ink doesn't cause a write on every refresh.
glm::vec4 opaque(glm::vec4 c) {
    c.a = 1.0f;
    return c;
}

// Fills up to three %s places in the pattern; arguments the pattern has no place for are ignored.
// The result is cut at 255 characters, since snprintf never writes past the buffer and ends it
// with a null.
std::string formatted(const char* pattern, const std::string& a, const std::string& b = {},
                      const std::string& c = {}) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, a.c_str(), b.c_str(), c.c_str());
    return text;
}

}  // namespace

GameHud::GameHud() = default;
// Deletes no controls: the class holds plain pointers to children made under the layer, and shares
// only the font and the theme.
GameHud::~GameHud() = default;

// Only stores the pointers and builds nothing, so it must come before the builders, which return
// at once without a layer. Nothing here takes ownership: all five objects must outlive their use
// by the HUD.
void GameHud::setup(HudHost* host, const MatchState* state, platform::CanvasLayer* ui_layer, Fighter* player,
                    Fighter* enemy) {
    host_ = host;
    state_ = state;
    layer_ = ui_layer;
    player_ = player;
    enemy_ = enemy;
}

// Falls back to 1280 x 720 while there is no layer or the layer is outside a tree.
glm::vec2 GameHud::screen_size() const {
    if (!layer_ || !layer_->tree()) return {1280.0f, 720.0f};
    // In the layer's own units, as its controls are laid out: the window less the layer's scale.
    glm::vec2 s = platform::Gui::of(*layer_->tree()).viewport_size();
    const glm::vec2 k = layer_->scale();
    // A zero or negative scale is skipped, which avoids dividing by zero. For example, a 1920 x
    // 1080 viewport under a scale of 1.5 gives 1280 x 720.
    if (k.x > 0.0f && k.y > 0.0f) s /= k;
    return s;
}

// ---------------------------------------------------------------- the score band

void GameHud::_build_score_hud() {
    // A second call finds the root set and returns, so the band is never doubled.
    if (!layer_ || _score_hud_root) return;
    auto* root = layer_->make_child<platform::Control>("ScoreHud");
    root->set_mouse_filter(platform::MouseFilter::Ignore);
    root->set_anchors(0.5f, 0.0f, 0.5f, 0.0f);
    root->set_offsets(-BAND_SIZE.x * 0.5f, 0.0f, BAND_SIZE.x * 0.5f, BAND_SIZE.y);
    // Must be set before the number labels are made, because _score_number_label parents them to
    // this member.
    _score_hud_root = root;

    // The dark brush stroke, drawn again mirrored: a symmetric band.
    const platform::TexturePtr band = platform::load_texture(BAND_TEXTURE);
    for (bool mirrored : {false, true}) {
        auto* stroke = root->make_child<platform::TextureRect>(mirrored ? "BandMirror" : "Band");
        stroke->set_mouse_filter(platform::MouseFilter::Ignore);
        stroke->set_texture(band);
        stroke->set_ignore_texture_size(true);
        stroke->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
        stroke->set_flip(mirrored, false);
        stroke->set_self_modulate(NEAR_BLACK);
    }

    const platform::TexturePtr badge = platform::load_texture(BADGE_TEXTURE);
    // With a band of 472 x 92 and badges of 92 x 84, the badges sit 4 px down and span x 22 to 114
    // and 358 to 450. That leaves the middle free for the clock, centred at 236.
    const float badge_y = (BAND_SIZE.y - BADGE_SIZE.y) * 0.5f;
    const glm::vec2 left_badge(BADGE_INSET, badge_y);
    const glm::vec2 right_badge(BAND_SIZE.x - BADGE_INSET - BADGE_SIZE.x, badge_y);
    for (int side = 0; side < 2; ++side) {
        auto* back = root->make_child<platform::TextureRect>(side == 0 ? "PlayerBadge" : "EnemyBadge");
        back->set_mouse_filter(platform::MouseFilter::Ignore);
        back->set_texture(badge);
        back->set_ignore_texture_size(true);
        back->set_stretch_mode(platform::TextureStretchMode::Scale);
        back->set_position(side == 0 ? left_badge : right_badge);
        back->set_size(BADGE_SIZE);
        back->set_flip(side == 1, false);
        (side == 0 ? _score_player_back : _score_enemy_back) = back;
    }
    // Needs both badge pointers from the loop above. A side with no fighter keeps its texture's
    // own colour.
    _tint_badges();

    // Each number takes its badge's rectangle and centres its text there, so the two stay aligned
    // if the badge constants change. The helper names every label "Score", hence the renaming.
    score_player_label = _score_number_label(left_badge, BADGE_SIZE);
    score_player_label->set_name("ScorePlayer");
    score_enemy_label = _score_number_label(right_badge, BADGE_SIZE);
    score_enemy_label->set_name("ScoreEnemy");

    timer_label = root->make_child<platform::Label>("Timer", "0:00");
    timer_label->set_mouse_filter(platform::MouseFilter::Ignore);
    timer_label->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
    timer_label->set_horizontal_alignment(platform::HAlign::Center);
    timer_label->set_vertical_alignment(platform::VAlign::Center);
    timer_label->set_font_size(CLOCK_FONT_SIZE);
    timer_label->set_font_color(glm::vec4(1.0f));
    timer_label->set_outline(3, NEAR_BLACK);

    if (host_) host_->_build_turf_bar(*root);
}

// Needs _score_hud_root. The first call loads the brush font and makes the theme, and the second
// label shares both. If the font can't be loaded, the label keeps its default font.
platform::Label* GameHud::_score_number_label(glm::vec2 position, glm::vec2 size) {
    if (!_brush_font) _brush_font = platform::Font::load(BRUSH_FONT);
    if (!score_theme_) {
        // The numbers' own size lives in a theme, so that taking back a mode's size override returns to it.
        score_theme_ = std::make_shared<platform::Theme>();
        score_theme_->set_font_size("Label", "font_size", SCORE_FONT_SIZE);
    }
    auto* label = _score_hud_root->make_child<platform::Label>("Score", "0");
    label->set_mouse_filter(platform::MouseFilter::Ignore);
    label->set_theme(score_theme_);
    label->set_position(position);
    label->set_size(size);
    label->set_horizontal_alignment(platform::HAlign::Center);
    label->set_vertical_alignment(platform::VAlign::Center);
    if (_brush_font) label->set_font(_brush_font);
    label->set_font_color(glm::vec4(1.0f));
    label->set_outline(SCORE_OUTLINE, NEAR_BLACK);
    return label;
}

// Runs on every score refresh as well as at build time, so a change of a fighter's ink colour
// reaches the badge with the next refresh.
void GameHud::_tint_badges() {
    if (_score_player_back && player_ && _score_player_back->self_modulate() != opaque(player_->ink_color))
        _score_player_back->set_self_modulate(opaque(player_->ink_color));
    if (_score_enemy_back && enemy_ && _score_enemy_back->self_modulate() != opaque(enemy_->ink_color))
        _score_enemy_back->set_self_modulate(opaque(enemy_->ink_color));
}

void GameHud::_set_score_label(platform::Label& label, const std::string& text, int font_size) {
    if (label.text() != text) label.set_text(text);
    const bool has = label.has_theme_font_size_override("font_size");
    if (font_size > 0) {
        // The stored size is looked up only when an override exists; the short circuit on "has"
        // guards the at() call.
        if (!has || label.theme_overrides().font_sizes.at("font_size") != font_size) label.set_font_size(font_size);
    } else if (has) {
        label.remove_theme_font_size_override("font_size");
    }
}

void GameHud::_refresh_score_hud() {
    // Calls made before the band is built or the state is set are harmless and change nothing.
    if (!score_player_label || !score_enemy_label || !state_) return;
    if (host_) host_->_refresh_turf_bar();
    _tint_badges();
    float well_player = 0.0f, well_enemy = 0.0f;
    // The order of the cases matters: the host is asked for health only in the Wells mode, and
    // while it answers false the numbers come from the branches below.
    if (state_->game_mode == GameMode::Wells && host_ && host_->_wells_health(well_player, well_enemy)) {
        // A well's health as a percentage of its full health, rounded up: a well at 1 of 320 shows 1.
        auto percent = [](float hp) {
            // The tiny subtraction keeps a rounding error just above a whole number from being
            // lifted to the next one: 160 of 320 stays 50, while 1 of 320 is 0.3125 and becomes 1.
            // Zero as max's first argument turns a NaN into 0, and health above full shows 100.
            const double p = std::ceil(std::max(0.0, double(hp)) / WELL_FULL_HEALTH * 100.0 - 1e-9);
            return std::to_string(static_cast<int>(std::clamp(p, 0.0, 100.0)));
        };
        _set_score_label(*score_player_label, percent(well_player), MODE_FONT_SIZE);
        _set_score_label(*score_enemy_label, percent(well_enemy), MODE_FONT_SIZE);
    } else if (is_paint_mode(state_->game_mode)) {
        const glm::vec2 shares = host_ ? host_->turf_percent() : glm::vec2(0.0f);
        // Rounded half away from zero: 49.5 shows 50.
        auto share = [](float p) {
            // A share that isn't finite counts as 0, since converting NaN to int is undefined. The
            // sides are rounded separately, so 33.5 and 66.5 show as 34 and 67, which add up to
            // 101.
            return std::to_string(static_cast<int>(std::round(std::clamp(std::isfinite(p) ? p : 0.0f, 0.0f, 100.0f))));
        };
        _set_score_label(*score_player_label, share(shares.x), MODE_FONT_SIZE);
        _set_score_label(*score_enemy_label, share(shares.y), MODE_FONT_SIZE);
    } else {
        // Size 0 removes the override left by a well or paint mode, so plain scores return to the
        // theme's 40.
        _set_score_label(*score_player_label, std::to_string(state_->score_player), 0);
        _set_score_label(*score_enemy_label, std::to_string(state_->score_enemy), 0);
    }
}

void GameHud::set_clock_text(const std::string& text) {
    if (timer_label && timer_label->text() != text) timer_label->set_text(text);
}

// ---------------------------------------------------------------- the crosshair

void GameHud::_build_crosshair() {
    // Built once and left hidden; set_crosshair_visible is what shows it.
    if (!layer_ || crosshair_root) return;
    auto* root = layer_->make_child<platform::Control>("Crosshair");
    root->set_mouse_filter(platform::MouseFilter::Ignore);
    root->set_anchors(0.5f, 0.5f, 0.5f, 0.5f);
    root->set_offsets(-CROSSHAIR_SIZE.x * 0.5f, -CROSSHAIR_SIZE.y * 0.5f, CROSSHAIR_SIZE.x * 0.5f,
                      CROSSHAIR_SIZE.y * 0.5f);
    root->hide();
    crosshair_root = root;
    const glm::vec2 c = CROSSHAIR_SIZE * 0.5f;
    const float t = CROSSHAIR_THICKNESS, arm = CROSSHAIR_ARM;
    // With a 36 px group the centre is 18 and the gap 8, so the left arm covers x 0 to 10 and the
    // right one 26 to 36. The dot covers 17 to 19, in line with the 2 px arms.
    const float gap = c.x - arm;  // the arms reach the group's edge
    _add_crosshair_rect(*root, {0.0f, c.y - t * 0.5f}, {arm, t}, CROSSHAIR_COLOR);                   // left
    _add_crosshair_rect(*root, {c.x + gap, c.y - t * 0.5f}, {arm, t}, CROSSHAIR_COLOR);              // right
    _add_crosshair_rect(*root, {c.x - t * 0.5f, 0.0f}, {t, arm}, CROSSHAIR_COLOR);                   // top
    _add_crosshair_rect(*root, {c.x - t * 0.5f, c.y + gap}, {t, arm}, CROSSHAIR_COLOR);              // bottom
    _add_crosshair_rect(*root, c - glm::vec2(1.0f), {2.0f, 2.0f}, CROSSHAIR_COLOR);                  // dot
}

platform::Control* GameHud::_add_crosshair_rect(platform::Control& parent, glm::vec2 position, glm::vec2 size,
                                                const glm::vec4& colour) {
    auto* rect = parent.make_child<platform::ColorRect>("Mark", colour);
    rect->set_mouse_filter(platform::MouseFilter::Ignore);
    rect->set_position(position);
    rect->set_size(size);
    return rect;
}

// A request to show is granted only in a started solo match with the drawing pad closed. These
// conditions are read at the call, so callers must ask again after the pad opens or closes.
void GameHud::set_crosshair_visible(bool visible) {
    if (!crosshair_root) return;
    const bool pad_open = host_ && host_->is_drawing_pad_open();
    const bool show = visible && state_ && state_->match_started && !state_->local_versus && !pad_open;
    crosshair_root->set_visible(show);
}

// ---------------------------------------------------------------- reticles and hints

void GameHud::_make_reticles() {
    // Needs a layer, which the caller has checked. Both vectors grow together, so one index means
    // the same fighter in each: 0 the player, 1 the enemy.
    for (int i = 0; i < 2; ++i) {
        auto* reticle = layer_->make_child<CannonReticle>("CannonReticle" + std::to_string(i + 1));
        _cannon_reticles.push_back(reticle);
        auto* hint = layer_->make_child<platform::Label>("CannonFireHint" + std::to_string(i + 1));
        hint->set_mouse_filter(platform::MouseFilter::Ignore);
        hint->set_horizontal_alignment(platform::HAlign::Center);
        hint->set_vertical_alignment(platform::VAlign::Center);
        hint->set_font_size(HINT_FONT_SIZE);
        hint->set_font_color(NEAR_BLACK);
        hint->set_outline(HINT_OUTLINE, glm::vec4(1.0f));
        if (host_)
            if (platform::FontPtr font = host_->_hud_title_font()) hint->set_font(std::move(font));
        hint->hide();
        _cannon_hints.push_back(hint);
    }
}

// Meant for every frame: it picks who is aiming, places each reticle and hint, then settles the
// crosshair from the result.
void GameHud::_update_cannon_reticles() {
    // Comes before the guard so that the host's mode hints are refreshed even without a layer or
    // state.
    if (host_) host_->refresh_mode_hints(player_ && player_->special_ready());
    if (!layer_ || !state_) return;
    if (_cannon_reticles.empty()) _make_reticles();

    glm::vec2 screen{-1.0f};  // asked of the view only when a reticle shows
    const bool versus = state_->local_versus;
    bool any_shown = false;
    for (int i = 0; i < 2; ++i) {
        CannonReticle* reticle = _cannon_reticles[static_cast<size_t>(i)];
        platform::Label* hint = _cannon_hints[static_cast<size_t>(i)];
        const Fighter* f = i == 0 ? player_ : enemy_;
        // Outside local versus only the player's aim gets a reticle; the enemy's is ignored.
        const bool wanted = state_->match_started && !state_->round_resetting && f && f->is_aiming() &&
                            (i == 0 || versus);
        if (!wanted) {
            if (reticle->is_visible()) reticle->hide();
            if (hint->is_visible()) hint->hide();
            continue;
        }
        // A negative width means not measured yet, so the second fighter reuses the first one's
        // measurement.
        if (screen.x < 0.0f) screen = screen_size();
        // In versus each fighter's view is half the screen: at 1280 x 720 the centres are (320,
        // 360) and (960, 360), against (640, 360) in a solo match.
        const glm::vec2 centre = versus ? glm::vec2(screen.x * (i == 0 ? 0.25f : 0.75f), screen.y * 0.5f)
                                        : screen * 0.5f;
        reticle->show_for(*f, centre);
        any_shown = true;

        const bool special = f->special_ready();
        // A ready special gives a hint even with no ammunition and takes precedence over the
        // firing text. With neither, the hint hides but the reticle stays.
        if (f->aim_ammo() > 0 || special) {
            const std::string text = special ? _special_hint_text(i) : _cannon_hint_text(i, f->is_cannon_aiming());
            if (hint->text() != text) hint->set_text(text);
            // The label is as wide as the fighter's view, so centred text falls under the reticle.
            // For the second fighter at 1280 x 720 it is 640 wide and starts at (640, 512.8).
            const glm::vec2 size(versus ? screen.x * 0.5f : screen.x, HINT_HEIGHT);
            const glm::vec2 at(centre.x - size.x * 0.5f, screen.y * HINT_SCREEN_Y - HINT_HEIGHT * 0.5f);
            if (hint->size() != size) hint->set_size(size);
            if (hint->position() != at) hint->set_position(at);
            if (!hint->is_visible()) hint->show();
        } else if (hint->is_visible()) {
            hint->hide();
        }
    }
    if (crosshair_root) {
        // Shown only while a solo match runs: the match's end hides it (the match-over screen asks
        // nothing of the crosshair).
        if (crosshair_root->is_visible() && (!state_->match_started || versus)) crosshair_root->hide();
        // Kept visible while the reticle shows, but fully transparent.
        const float alpha = any_shown && !versus ? 0.0f : 1.0f;
        // Fading leaves the visibility chosen by set_crosshair_visible untouched, so the crosshair
        // returns on the first frame without a reticle, with no new request.
        if (crosshair_root->modulate().a != alpha) crosshair_root->set_modulate({1.0f, 1.0f, 1.0f, alpha});
    }
}

std::string GameHud::_special_hint_text(int index) const {
    const HintDevice device = host_ ? host_->_hint_device(index) : HintDevice::Keyboard;
    if (device == HintDevice::Touch) return "SPLASH: INK DRAGON!";
    // The controller branch can use host_ unchecked: without a host the device is Keyboard. With
    // heavy attack bound to RMB the result is "RMB: INK DRAGON!".
    const std::string key = device == HintDevice::Controller ? host_->_pad_button_label(index, PadPosition::Top)
                                                              : (host_ ? host_->get_binding_text(Action::HeavyAttack) : "");
    return formatted("%s: INK DRAGON!", key);
}

// Names the firing control first, then the one held to zoom. With attack on LMB and heavy attack
// on RMB, an aiming cannon gives "LMB: FIRE!   HOLD RMB: ZOOM"; any other aim says "SHOOT!".
std::string GameHud::_cannon_hint_text(int index, bool cannon) const {
    const std::string verb = cannon ? "FIRE!" : "SHOOT!";
    const HintDevice device = host_ ? host_->_hint_device(index) : HintDevice::Keyboard;
    if (device == HintDevice::Touch) {
        // Only the "buttons" layout names a button; any other layout, or none, gives the tap
        // wording.
        const std::string fire = host_ && host_->touch_layout() == "buttons" ? "ATTACK" : "TAP RIGHT";
        return formatted("%s: %s   HOLD SPLASH: ZOOM", fire, verb);
    }
    if (device == HintDevice::Controller)
        return formatted("%s: %s   HOLD %s: ZOOM", host_->_pad_button_label(index, PadPosition::Left), verb,
                         host_->_pad_button_label(index, PadPosition::Top));
    return formatted("%s: %s   HOLD %s: ZOOM", host_ ? host_->get_binding_text(Action::Attack) : "", verb,
                     host_ ? host_->get_binding_text(Action::HeavyAttack) : "");
}

}  // namespace vantrel
