// The fighter select's card: building its rows, the accents the ink pass does not give, the layout of
// each pick slot, and what the widgets show for the current pick.
#include "game/menus/character_select.h"

#include <algorithm>
#include <cstdio>

#include "game/fighter/fighter.h"
#include "game/menus/ink_kit.h"
#include "game/menus/match_flow.h"
#include "game/menus/menu_host.h"
#include "game/shell/character_roster.h"
#include "game/shell/settings_manager.h"
#include "game/shell/weapon_roster.h"
#include "game/shell/world_looks.h"
#include "platform/assets/image.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/input/input_events.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/button.h"
#include "platform/ui/control_tween.h"
#include "platform/ui/style_box.h"

namespace vantrel {

using namespace ink_ui;
using namespace select_screen;

namespace {

constexpr const char* FRAME_TEXTURE = "assets/ui/pad/guide_frame.png";
constexpr const char* BAR_TEXTURE = "assets/ui/pad/brush_bar.png";
constexpr const char* SWATCH_TEXTURE = "assets/ink/splat_2.png";
constexpr glm::vec4 NIGHT_VIOLET{0.16f, 0.12f, 0.36f, 1.0f};
constexpr glm::vec4 BODY_GREY{0.22f, 0.22f, 0.25f, 1.0f};
constexpr glm::vec4 DASH_DARK{0.05f, 0.05f, 0.06f, 0.5f};

// The card's rows, px from its top edge.
constexpr float TITLE_Y = 48.0f;
constexpr float PORTRAIT_Y = 100.0f;
constexpr float PORTRAIT_SIZE = 148.0f;
// The portrait ends at 248 and the name bar starts at 272. A 12 px dash centred on 260 covers 254
// to 266, which leaves 6 px on either side.
constexpr float DASH_Y = 260.0f;  // the dashes' middle
constexpr float NAME_Y = 272.0f;
constexpr float TAGLINE_Y = 314.0f;
constexpr float ABILITY_Y = 334.0f;
constexpr float STATS_Y = 358.0f;
constexpr float INK_Y = 384.0f;
constexpr float MODE_Y = 432.0f;
constexpr float WEAPON_Y = 476.0f;
constexpr float MATCH_Y = 520.0f;
constexpr float ACTION_Y = 564.0f;
constexpr float PAD_HINT_Y = 618.0f;
// Row labels end at 154, 16 px before this column.
constexpr float ROW_X = 170.0f;  // where a row's controls start, right of its label
constexpr float ROW_H = 36.0f;
// Swatches sit 52 px apart. The picked one grows to 50 px and the others shrink to 34, so 10 px
// remain between a picked swatch and its neighbour.
constexpr float SWATCH = 40.0f;
constexpr double PORTRAIT_POP_TIME = 0.12;  // s
constexpr float PORTRAIT_POP_FROM = 0.94f;

constexpr int DASH_WIDE = 46, DASH_NARROW = 24, DASH_TALL = 12, DASH_SHORT = 8, DASH_GAP = 10;

// Scales the colour towards black and keeps its alpha: an amount of 0.1 leaves 90% of each
// channel.
glm::vec4 darkened(glm::vec4 c, float amount) {
    return {c.r * (1.0f - amount), c.g * (1.0f - amount), c.b * (1.0f - amount), c.a};
}
// Moves each channel towards 1 by a share of what is left and keeps the alpha: 0.2 with an amount
// of 0.15 becomes 0.2 + 0.8 * 0.15 = 0.32.
glm::vec4 lightened(glm::vec4 c, float amount) {
    return {c.r + (1.0f - c.r) * amount, c.g + (1.0f - c.g) * amount, c.b + (1.0f - c.b) * amount, c.a};
}

// All four anchors are pinned to the parent's top left corner, so the offsets are plain pixels
// within the parent. The stat bars rely on this when a refresh moves just their right edge.
void place(platform::Control* c, float x, float y, float w, float h) {
    c->set_anchors(0.0f, 0.0f, 0.0f, 0.0f);
    c->set_offsets(x, y, x + w, y + h);
}

}  // namespace

// ------------------------------------------------------------------ building

platform::Label* CharacterSelect::_select_label(platform::Control* parent, const std::string& text, glm::vec2 pos,
                                          glm::vec2 size, int font_size) {
    // The defaults are centred, near-black text, and callers change the alignment or colour
    // afterwards. Ignoring the mouse keeps a label from taking clicks meant for a control it
    // overlaps.
    auto* l = parent->make_child<platform::Label>("Label", text);
    place(l, pos.x, pos.y, size.x, size.y);
    l->set_horizontal_alignment(platform::HAlign::Center);
    l->set_vertical_alignment(platform::VAlign::Center);
    l->set_font_size(font_size);
    l->set_font_color(NEAR_BLACK);
    l->set_mouse_filter(platform::MouseFilter::Ignore);
    return l;
}

// The box runs from x 40 to 154 and the text is right-aligned, so labels of different lengths all
// end the same distance from their controls.
platform::Label* CharacterSelect::_select_row_label(platform::Control* parent, const std::string& text, float y) {
    auto* l = _select_label(parent, text, {40.0f, y}, {ROW_X - 56.0f, ROW_H}, 16);
    l->set_name("RowLabel");
    l->set_horizontal_alignment(platform::HAlign::Right);
    return l;
}

// An arrow carries its own flat look and text colours, set here together with the no_ink mark. It
// takes no keyboard focus, so Enter and Space remain this screen's confirm keys instead of
// pressing the arrow last clicked.
platform::Button* CharacterSelect::_select_arrow_button(platform::Control* parent, const std::string& text, glm::vec2 pos,
                                                  glm::vec2 size) {
    auto* b = parent->make_child<platform::Button>("Arrow", text);
    place(b, pos.x, pos.y, size.x, size.y);
    b->set_meta("no_ink", true);
    b->set_flat(true);
    b->set_focus_mode(platform::FocusMode::None);
    b->set_font_size(22);
    b->add_theme_color_override("font_color", NEAR_BLACK);
    b->add_theme_color_override("font_hover_color", UI_ACCENT);
    b->add_theme_color_override("font_pressed_color", UI_ACCENT_PRESSED);
    b->add_theme_color_override("font_hover_pressed_color", UI_ACCENT_PRESSED);
    // The lambda holds a bare pointer to this object, which therefore has to outlive the
    // connection.
    b->mouse_entered.connect(&flow_, [this] { _ui_sound("ui_hover", -16.0); });
    // Being in this list is what makes _select_set_busy hide the button during loading and show it
    // again afterwards.
    _select_buttons.push_back(b);
    return b;
}

// Joins the busy list like the arrows, but sets no colours of its own. The refresh methods give
// the mode, arena, abilities and weapon buttons their pills, and some callers replace the font
// size.
platform::Button* CharacterSelect::_select_row_button(platform::Control* parent, const std::string& text, glm::vec2 pos,
                                                glm::vec2 size) {
    auto* b = parent->make_child<platform::Button>("RowButton", text);
    place(b, pos.x, pos.y, size.x, size.y);
    b->set_font_size(15);
    b->set_focus_mode(platform::FocusMode::None);
    _select_buttons.push_back(b);
    return b;
}

// Builds the widgets once; a later call returns at once, so the lists of dashes, bars, swatches
// and mode buttons never get second copies. The texts that depend on the pick are left empty or
// provisional until _show_character_select runs the layout and the refreshes.
void CharacterSelect::_build_character_select() {
    if (_character_select) return;
    _character_select = flow_.make_child<platform::Control>("CharacterSelect");
    _character_select->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
    // The root covers the full area and stops the mouse, so a click beside the card does not reach
    // what lies behind the screen. The shade and the card ignore the mouse and leave the stopping
    // to the root.
    _character_select->set_mouse_filter(platform::MouseFilter::Stop);
    _character_select->hide();

    auto* shade = _character_select->make_child<platform::ColorRect>("Shade", MENU_SHADE);
    shade->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
    shade->set_mouse_filter(platform::MouseFilter::Ignore);

    auto* card = _character_select->make_child<platform::Control>("Card");
    // All anchors sit at the parent's middle and the offsets are plus and minus half the panel
    // size, which keeps the card centred at any window size.
    card->set_anchors(0.5f, 0.5f, 0.5f, 0.5f);
    card->set_offsets(-MENU_PANEL_SIZE.x * 0.5f, -MENU_PANEL_SIZE.y * 0.5f, MENU_PANEL_SIZE.x * 0.5f,
                      MENU_PANEL_SIZE.y * 0.5f);
    card->set_mouse_filter(platform::MouseFilter::Ignore);
    // The paper is the card's first child, so the rows added after it are drawn on top.
    auto* paper = card->make_child<platform::ColorRect>("Paper", LIGHT_CARD);
    paper->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
    const float w = MENU_PANEL_SIZE.x;

    // 1-2. Title and the room line.
    _select_title = _select_label(card, "CHOOSE YOUR FIGHTER", {24.0f, TITLE_Y}, {w - 48.0f, 40.0f}, 30);
    _select_title->set_name("Title");
    // The line occupies y 84 to 100, ending exactly where the portrait begins, and its right edge
    // is 54 px inside the card.
    _select_room_label = _select_label(card, "", {w - 354.0f, TITLE_Y + 36.0f}, {300.0f, 16.0f}, 13);
    _select_room_label->set_name("Room");
    _select_room_label->set_horizontal_alignment(platform::HAlign::Right);
    _select_room_label->set_font_color(UI_ACCENT);
    _select_room_label->hide();

    // 3. The portrait in its frame, between the fighter arrows.
    const float px = (w - PORTRAIT_SIZE) * 0.5f;
    _select_portrait_box = card->make_child<platform::Control>("PortraitBox");
    place(_select_portrait_box, px, PORTRAIT_Y, PORTRAIT_SIZE, PORTRAIT_SIZE);
    // The pivot is the box's centre, so the pop in _refresh_character_select grows evenly instead
    // of from the top left corner.
    _select_portrait_box->set_pivot_offset({PORTRAIT_SIZE * 0.5f, PORTRAIT_SIZE * 0.5f});
    _select_portrait_box->set_mouse_filter(platform::MouseFilter::Ignore);
    _select_portrait = _select_portrait_box->make_child<platform::TextureRect>("Portrait");
    // A 12 px inset on each side leaves the picture 124 px square inside the 148 px frame.
    place(_select_portrait, 12.0f, 12.0f, PORTRAIT_SIZE - 24.0f, PORTRAIT_SIZE - 24.0f);
    // The box, not the image file, sets the size, so portraits of different resolutions fill the
    // same space.
    _select_portrait->set_ignore_texture_size(true);
    _select_portrait->set_stretch_mode(platform::TextureStretchMode::KeepAspectCentered);
    _select_portrait->set_mouse_filter(platform::MouseFilter::Ignore);
    // Added after the portrait so that it lies over the picture's edges. It belongs to the same
    // box and therefore scales with it.
    auto* frame = _select_portrait_box->make_child<platform::TextureRect>("Frame");
    frame->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
    frame->set_texture(platform::load_texture(FRAME_TEXTURE));
    frame->set_ignore_texture_size(true);
    frame->set_stretch_mode(platform::TextureStretchMode::Scale);
    frame->set_mouse_filter(platform::MouseFilter::Ignore);
    // The arrow is 56 px wide and ends 18 px left of the portrait; the other starts 18 px right of
    // it. Both are 52 px tall and centred on the portrait's middle, at y 174.
    auto* prev = _select_row_button(card, "\u25C0", {px - 74.0f, PORTRAIT_Y + PORTRAIT_SIZE * 0.5f - 26.0f}, {56, 52});
    prev->set_name("PrevFighter");
    prev->pressed.connect(&flow_, [this] { _select_step(-1); });
    auto* next = _select_row_button(card, "\u25B6", {px + PORTRAIT_SIZE + 18.0f, PORTRAIT_Y + PORTRAIT_SIZE * 0.5f - 26.0f},
                                    {56, 52});
    next->set_name("NextFighter");
    next->pressed.connect(&flow_, [this] { _select_step(1); });
    for (auto* b : {prev, next})
        b->set_font_size(20);

    // 4. One dash per fighter.
    const platform::TexturePtr bar = platform::load_texture(BAR_TEXTURE);
    // No position is given here: the widths depend on which fighter is shown, so
    // _refresh_select_color lays out the whole row each time.
    for (size_t i = 0; i < CharacterRoster::LIST().size(); ++i) {
        auto* d = card->make_child<platform::TextureRect>("Dash");
        d->set_texture(bar);
        d->set_ignore_texture_size(true);
        d->set_stretch_mode(platform::TextureStretchMode::Scale);
        d->set_mouse_filter(platform::MouseFilter::Ignore);
        _select_dashes.push_back(d);
    }

    // 5-7. Name bar, tagline, ability.
    _select_name_bar = card->make_child<platform::TextureRect>("NameBar");
    // The bar is the same brush texture as the dashes, and _refresh_select_color tints it with the
    // picked ink.
    place(_select_name_bar, (w - 280.0f) * 0.5f, NAME_Y, 280.0f, 42.0f);
    _select_name_bar->set_texture(bar);
    _select_name_bar->set_ignore_texture_size(true);
    _select_name_bar->set_stretch_mode(platform::TextureStretchMode::Scale);
    _select_name_bar->set_mouse_filter(platform::MouseFilter::Ignore);
    _select_name = _select_label(card, "", {(w - 280.0f) * 0.5f, NAME_Y}, {260.0f, 42.0f}, 26);
    _select_name->set_name("Name");
    _select_name->set_font_color(INK_TEXT);
    _select_tagline = _select_label(card, "", {24.0f, TAGLINE_Y}, {w - 48.0f, 22.0f}, 15);
    _select_tagline->set_name("Tagline");
    _select_tagline->set_font_color(BODY_GREY);
    // This line shows just while abilities are on; _refresh_select_options switches it and fills
    // it in.
    _select_ability = _select_label(card, "", {24.0f, ABILITY_Y}, {w - 48.0f, 22.0f}, 14);
    _select_ability->set_name("Ability");

    // 8. The three stats side by side, each its label and bar.
    const char* stat_names[] = {"HP", "SPEED", "POWER"};
    for (int i = 0; i < 3; ++i) {
        // The columns start at 78, 274 and 470. Each has a 70 px label, an 8 px gap and then the
        // bar.
        const float x = 78.0f + 196.0f * static_cast<float>(i);
        auto* l = _select_label(card, stat_names[i], {x, STATS_Y}, {70.0f, 20.0f}, 13);
        l->set_name("StatLabel");
        l->set_horizontal_alignment(platform::HAlign::Right);
        auto* b = card->make_child<platform::TextureRect>("StatBar");
        // The 62 px width is provisional. _refresh_character_select keeps the left edge and moves
        // the right one to fit the fighter's stat.
        place(b, x + 78.0f, STATS_Y + 3.0f, 62.0f, 14.0f);
        b->set_texture(bar);
        b->set_ignore_texture_size(true);
        b->set_stretch_mode(platform::TextureStretchMode::Scale);
        b->set_modulate(DARK_PILL);
        b->set_mouse_filter(platform::MouseFilter::Ignore);
        // The order of this list has to match stat_names and the factors array in
        // _refresh_character_select, because the bars are matched by index.
        _select_stat_bars.push_back(b);
    }

    // 9. The ink row.
    _select_row_label(card, "INK", INK_Y + 2.0f);
    const platform::TexturePtr splat = platform::load_texture(SWATCH_TEXTURE);
    // The position in _select_swatches is the ink colour index, both for the click and for the
    // highlight in _refresh_select_color.
    for (int i = 0; i < CharacterRoster::INK_COLOR_COUNT; ++i) {
        auto* s = card->make_child<platform::Button>("Swatch", "");
        place(s, ROW_X + 52.0f * static_cast<float>(i), INK_Y, SWATCH, SWATCH);
        s->set_meta("no_ink", true);
        s->set_flat(true);
        s->set_focus_mode(platform::FocusMode::None);
        // A centred pivot keeps the swatch in place when the refresh scales it up or down.
        s->set_pivot_offset({SWATCH * 0.5f, SWATCH * 0.5f});
        auto* img = s->make_child<platform::TextureRect>("Splat");
        img->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
        img->set_texture(splat);
        img->set_ignore_texture_size(true);
        img->set_stretch_mode(platform::TextureStretchMode::KeepAspectCentered);
        // The image covers the entire button, so it has to let the mouse through for the button to
        // be hovered and pressed.
        img->set_mouse_filter(platform::MouseFilter::Ignore);
        s->mouse_entered.connect(&flow_, [this] { _ui_sound("ui_hover", -16.0); });
        // The index is captured by value, because the loop variable is gone by the time a click
        // arrives.
        s->pressed.connect(&flow_, [this, i] { _select_color(i); });
        _select_swatches.push_back(s);
    }
    // The name starts at 332, past a third swatch that ends at 314, or 319 when enlarged. A fourth
    // swatch would cover 326 to 366 and run into it, so adding a colour means moving this label.
    _select_color_name = _select_label(card, "", {ROW_X + 52.0f * 3.0f + 6.0f, INK_Y}, {160.0f, SWATCH}, 16);
    _select_color_name->set_name("InkName");
    _select_color_name->set_horizontal_alignment(platform::HAlign::Left);

    // 10. The MODE row.
    _select_mode_label = _select_row_label(card, "MODE", MODE_Y);
    // One button per entry of SELECT_MODES, with its text from SELECT_MODE_SHORT at the same
    // index, so both tables need the same order. The buttons are 90 px wide at a 96 px pitch,
    // which leaves 6 px between them.
    for (int i = 0; i < static_cast<int>(SELECT_MODES.size()); ++i) {
        auto* b = _select_row_button(card, SELECT_MODE_SHORT[size_t(i)], {ROW_X + 96.0f * static_cast<float>(i), MODE_Y},
                                     {90.0f, ROW_H});
        b->set_name("Mode");
        b->set_font_size(13);
        b->pressed.connect(&flow_, [this, i] { _select_mode(i); });
        _select_mode_buttons.push_back(b);
    }

    // 11. The weapon row.
    _select_weapon_label = _select_row_label(card, "WEAPON", WEAPON_Y);
    // The row is packed by hand: this arrow covers 164 to 200, the name 204 to 400, the other
    // arrow 404 to 440, and the tagline starts at 446. Widening one part means shifting those to
    // its right.
    _select_weapon_prev = _select_arrow_button(card, "\u25C0", {ROW_X - 6.0f, WEAPON_Y}, {36.0f, ROW_H});
    _select_weapon_prev->pressed.connect(&flow_, [this] { _cycle_select_weapon(-1); });
    _select_weapon_name = _select_row_button(card, "", {ROW_X + 34.0f, WEAPON_Y}, {196.0f, ROW_H});
    _select_weapon_name->set_name("WeaponName");
    // Clicking the name steps forward, just as the right arrow does.
    _select_weapon_name->pressed.connect(&flow_, [this] { _cycle_select_weapon(1); });
    _select_weapon_next = _select_arrow_button(card, "\u25B6", {ROW_X + 234.0f, WEAPON_Y}, {36.0f, ROW_H});
    _select_weapon_next->pressed.connect(&flow_, [this] { _cycle_select_weapon(1); });
    _select_weapon_tagline = _select_label(card, "", {ROW_X + 276.0f, WEAPON_Y}, {w - ROW_X - 336.0f, ROW_H}, 13);
    _select_weapon_tagline->set_name("WeaponTagline");
    _select_weapon_tagline->set_horizontal_alignment(platform::HAlign::Left);
    _select_weapon_tagline->set_font_color(BODY_GREY);
    // Wrapping lets a longer tagline use a second line within what is left of the row, which ends
    // 60 px before the card's edge.
    _select_weapon_tagline->set_autowrap(true);

    // 12. The MATCH row, or player 2's rules line in its place.
    _select_match_label = _select_row_label(card, "MATCH", MATCH_Y);
    // The arena button covers 170 to 396 and the abilities button 406 to 644. Their texts are
    // replaced by _refresh_select_options.
    _select_arena_button = _select_row_button(card, "ARENA: DAY", {ROW_X, MATCH_Y}, {226.0f, ROW_H});
    _select_arena_button->set_name("Arena");
    _select_arena_button->pressed.connect(&flow_, [this] { _toggle_select_arena(); });
    _select_abilities_button = _select_row_button(card, "ABILITIES: OFF", {ROW_X + 236.0f, MATCH_Y}, {238.0f, ROW_H});
    _select_abilities_button->set_name("Abilities");
    _select_abilities_button->pressed.connect(&flow_, [this] { _toggle_select_abilities(); });
    // It shares the MATCH row's height with the two buttons, so only one of the two sets may be
    // visible. _apply_select_slot_layout shows this line for slot 2 and the buttons for the
    // others.
    _select_rules_line = _select_label(card, "", {24.0f, MATCH_Y}, {w - 48.0f, ROW_H}, 14);
    _select_rules_line->set_name("Rules");
    _select_rules_line->hide();

    // 13. BACK and FIGHT!, or LOADING... in their place.
    _select_back_button = _select_row_button(card, "BACK", {w * 0.5f - 250.0f, ACTION_Y}, {230.0f, 50.0f});
    _select_back_button->set_name("Back");
    _select_back_button->set_font_size(20);
    _select_back_button->pressed.connect(&flow_, [this] { _back_from_select(); });
    _select_fight_button = _select_row_button(card, "FIGHT!", {w * 0.5f + 20.0f, ACTION_Y}, {230.0f, 50.0f});
    _select_fight_button->set_name("Fight");
    _select_fight_button->set_font_size(22);
    _select_fight_button->pressed.connect(&flow_, [this] { _confirm_character(); });
    // It lies over the space of BACK and FIGHT!, and _select_set_busy shows it exactly when it
    // hides them.
    _select_loading = _select_label(card, "LOADING...", {24.0f, ACTION_Y}, {w - 48.0f, 50.0f}, 28);
    _select_loading->set_name("Loading");
    _select_loading->hide();

    // 14. The controller hint.
    _select_pad_hint = _select_label(card, "", {40.0f, PAD_HINT_Y}, {w - 80.0f, 18.0f}, 12);
    _select_pad_hint->set_name("PadHint");
    _select_pad_hint->set_font_color(BODY_GREY);
    _select_pad_hint->hide();
}

// Call it after the build and once the ink kit has its title font and pill; whichever is absent is
// skipped. The accent on FIGHT! is a starting look, since _refresh_select_color overrides the same
// two styles with the picked ink.
void CharacterSelect::_style_character_select() {
    if (!_character_select) return;
    if (_select_name && flow_.kit()._ink_font_title) _select_name->set_font(flow_.kit()._ink_font_title);
    if (_select_fight_button && flow_.kit()._ink_pill) {
        _select_fight_button->add_theme_stylebox_override("normal", flow_.kit()._ink_button_style(UI_ACCENT));
        _select_fight_button->add_theme_stylebox_override("hover", flow_.kit()._ink_button_style(UI_ACCENT_HOVER));
    }
}

// ------------------------------------------------------------------ the slot's layout

void CharacterSelect::_apply_select_slot_layout() {
    // Decides which rows belong to the current slot. It runs when the screen opens and again each
    // time the busy state ends, because that step has just shown every button.
    const int slot = _select_versus_slot;
    if (_select_title) {
        char title[48];
        // The buffer is filled for a versus slot alone, and the next line reads it under the same
        // condition, so slot 0 never touches its unset bytes.
        if (slot > 0) std::snprintf(title, sizeof(title), "P%d - CHOOSE YOUR FIGHTER", slot);
        _select_title->set_text(slot > 0 ? title : "CHOOSE YOUR FIGHTER");
    }
    // Player 2 picks only a fighter, a colour and a weapon; local versus has no training.
    const bool rules_shown = slot != 2;
    if (_select_mode_label) _select_mode_label->set_visible(rules_shown);
    if (_select_match_label) _select_match_label->set_visible(rules_shown);
    // The busy flag is part of the test, so a layout made during loading does not bring the
    // buttons back. The row labels follow the slot alone and stay visible beside LOADING...
    const bool buttons_shown = rules_shown && !_select_busy;
    for (platform::Button* b : {_select_arena_button, _select_abilities_button})
        if (b) b->set_visible(buttons_shown);
    for (size_t i = 0; i < _select_mode_buttons.size(); ++i) {
        // The button index is also the index into SELECT_MODES. Slot 0 offers every mode, slot 1
        // loses training, and slot 2 shows no mode buttons at all.
        const bool training = SELECT_MODES[i] == GameMode::Training;
        _select_mode_buttons[i]->set_visible(buttons_shown && !(training && slot > 0));
    }
    if (_select_rules_line) {
        _select_rules_line->set_visible(slot == 2);
        if (slot == 2) {
            // Player 1's mode is recorded as a name, so it is turned into an index first to find
            // the display name.
            const int mode = mode_index_of(_versus_rules_mode);
            _select_rules_line->set_text(std::string("SET BY PLAYER 1:   ") + SELECT_MODE_NAMES[size_t(mode)] +
                                         "   \u00B7   " + (_versus_rules_night ? "NIGHT" : "DAY") +
                                         " ARENA   \u00B7   ABILITIES " + (_versus_rules_abilities ? "ON" : "OFF"));
        }
    }
    _refresh_select_pad_hint();
}

void CharacterSelect::_refresh_select_pad_hint() {
    if (!_select_pad_hint) return;
    // Hidden first, so that each early return below leaves no stale hint on the screen.
    _select_pad_hint->hide();
    MenuHost* h = host();
    if (mobile() || !h || !tree()) return;
    const std::vector<int> pads = platform::Input::of(*tree()).connected_controllers();
    if (pads.empty()) return;
    // With several controllers connected, the button names come from the first in the list,
    // although _select_pad_input accepts events from any of them.
    const int device = pads.front();
    auto label = [h, device](PadPosition position) { return h->pad_button_label(device, position); };
    const std::string bottom = label(PadPosition::Bottom), right = label(PadPosition::Right);
    if (bottom.empty() || right.empty()) return;  // the host cannot name this controller's buttons
    std::string text = "STICK fighter / ink  \u00B7  R3 weapon  \u00B7  " + bottom + " fight  \u00B7  " + right + " back";
    // Player 2's screen has no mode, arena or abilities to change, so its hint stops after the
    // basic controls.
    if (_select_versus_slot != 2)
        text += "  \u00B7  " + label(PadPosition::L1) + "/" + label(PadPosition::R1) + " mode  \u00B7  " +
                label(PadPosition::Left) + " arena  \u00B7  " + label(PadPosition::Top) + " abilities";
    _select_pad_hint->set_text(text);
    _select_pad_hint->show();
}

// ------------------------------------------------------------------ refreshing

void CharacterSelect::_refresh_select_room_label() {
    // The lobby's room code is not known to the select until the online lobby exists.
    if (_select_room_label) _select_room_label->hide();
}

// The full refresh, used when the screen opens or the fighter changes. Colour, mode and option
// steps call just the narrower refreshes, so they do not reload the portrait or replay its pop.
void CharacterSelect::_refresh_character_select() {
    _refresh_select_room_label();
    const auto& list = CharacterRoster::LIST();
    // A step of 0 only brings the index into range. The row lookup below and the one in
    // _refresh_select_options use it unchecked, so this has to come first.
    _select_index = wrap_index(_select_index, 0, static_cast<int>(list.size()));
    const RosterEntry& row = list[size_t(_select_index)];
    if (_select_portrait) _select_portrait->set_texture(platform::load_texture(row.portrait));
    if (_select_name) _select_name->set_text(row.name);
    if (_select_tagline) _select_tagline->set_text(row.tagline);
    const float factors[] = {row.stats.hp, row.stats.speed, row.stats.power};
    for (size_t i = 0; i < _select_stat_bars.size() && i < 3; ++i) {
        platform::TextureRect* b = _select_stat_bars[i];
        // The width is always measured from the left edge, so repeated refreshes do not add up.
        const float left = b->offset(platform::UiSide::Left);
        b->set_offset(platform::UiSide::Right, left + static_cast<float>(stat_bar_width(factors[i])));
    }
    _refresh_select_color();
    _refresh_select_mode();
    _refresh_select_options();
    // The pop is skipped while the box is outside the scene tree; the texts and bars above are
    // already up to date by then.
    if (_select_portrait_box && _select_portrait_box->is_inside_tree()) {
        // Each refresh starts again from 0.94, about 139 of the 148 px. The Back curve with an Out
        // ease runs slightly past full size before it settles at 1.
        _select_portrait_box->set_scale(glm::vec2(PORTRAIT_POP_FROM));
        std::shared_ptr<platform::Tween> pop = _select_portrait_box->create_tween();
        platform::tween_scale(*pop, _select_portrait_box, glm::vec2(1.0f), PORTRAIT_POP_TIME)
            .set_trans(platform::Trans::Back)
            .set_ease(platform::Ease::Out);
    }
}

// Applies the picked ink to the swatches, the colour's name, the name bar, FIGHT! and the dashes.
// The mode and option pills use the ink as well but have their own refreshes, so a colour change
// has to call all three.
void CharacterSelect::_refresh_select_color() {
    const glm::vec4 ink = CharacterRoster::display_color(_select_color_index, WorldLooks::of(&flow_));
    for (size_t i = 0; i < _select_swatches.size(); ++i) {
        platform::Button* s = _select_swatches[i];
        const bool picked = static_cast<int>(i) == _select_color_index;
        s->set_scale(glm::vec2(picked ? 1.25f : 0.85f));
        glm::vec4 tint = CharacterRoster::display_color(static_cast<int>(i), WorldLooks::of(&flow_));
        // An unpicked swatch is both smaller and more transparent, so the choice does not depend
        // on telling the colours apart.
        tint.a = picked ? 1.0f : 0.7f;
        s->set_modulate(tint);
    }
    if (_select_color_name) _select_color_name->set_text(CharacterRoster::ink_name(_select_color_index));
    if (_select_name_bar) _select_name_bar->set_modulate(ink);
    // Without the pill texture the button keeps whatever style it already has; the other pill
    // updates on this screen have the same guard.
    if (_select_fight_button && flow_.kit()._ink_pill) {
        _select_fight_button->add_theme_stylebox_override("normal", flow_.kit()._ink_button_style(ink));
        _select_fight_button->add_theme_stylebox_override("hover", flow_.kit()._ink_button_style(lightened(ink, 0.15f)));
    }
    // The dashes: the shown fighter's wide, tall and in the ink colour.
    float total = 0.0f;
    // The row's full width is needed before the first dash can be placed. Four fighters would give
    // 46 + 3 * 24 for the dashes and 3 * 10 for the gaps, 148 px in all.
    for (size_t i = 0; i < _select_dashes.size(); ++i)
        total += static_cast<float>(static_cast<int>(i) == _select_index ? DASH_WIDE : DASH_NARROW);
    // The empty case is tested because size() - 1 on an unsigned zero would wrap round to a huge
    // number.
    total += static_cast<float>(DASH_GAP) * static_cast<float>(_select_dashes.empty() ? 0 : _select_dashes.size() - 1);
    float x = (MENU_PANEL_SIZE.x - total) * 0.5f;
    for (size_t i = 0; i < _select_dashes.size(); ++i) {
        const bool current = static_cast<int>(i) == _select_index;
        const float dw = static_cast<float>(current ? DASH_WIDE : DASH_NARROW);
        const float dh = static_cast<float>(current ? DASH_TALL : DASH_SHORT);
        // Each dash is centred on DASH_Y: the current one covers 254 to 266 and the rest 256 to
        // 264.
        place(_select_dashes[i], x, DASH_Y - dh * 0.5f, dw, dh);
        _select_dashes[i]->set_modulate(current ? ink : DASH_DARK);
        x += dw + static_cast<float>(DASH_GAP);
    }
}

// Marks the chosen mode with the ink colour and sets whether FIGHT! can be pressed. It runs after
// a colour change too, since the chosen pill wears the ink.
void CharacterSelect::_refresh_select_mode() {
    const glm::vec4 ink = CharacterRoster::display_color(_select_color_index, WorldLooks::of(&flow_));
    for (size_t i = 0; i < _select_mode_buttons.size(); ++i) {
        platform::Button* b = _select_mode_buttons[i];
        if (flow_.kit()._ink_pill) b->add_theme_stylebox_override("normal", flow_.kit()._ink_button_style(static_cast<int>(i) == _select_mode_index ? ink : DARK_PILL));
    }
    // A mode whose rules are not in the game yet can be looked at but not started.
    const MenuHost* h = host();
    // The index is not checked here; the mode steps keep it in range by wrapping.
    const GameMode mode = SELECT_MODES[size_t(_select_mode_index)];
    // With no host every mode counts as playable. _confirm_character repeats this test, because
    // Enter and the controller call it directly and a disabled button would not stop them.
    const bool playable = !h || h->is_mode_playable(mode);
    if (_select_fight_button) {
        _select_fight_button->set_text(playable ? "FIGHT!" : "COMING SOON");
        _select_fight_button->set_disabled(!playable);
    }
}

// Updates the rows that depend on abilities, arena, weapon and mode together. It reads
// _select_index unchecked, so the index has to be in range already.
void CharacterSelect::_refresh_select_options() {
    const glm::vec4 ink = CharacterRoster::display_color(_select_color_index, WorldLooks::of(&flow_));
    const RosterEntry& row = CharacterRoster::LIST()[size_t(_select_index)];
    if (_select_ability) {
        _select_ability->set_visible(_select_abilities_on);
        _select_ability->set_text("ABILITY: " + row.ability);
        // The text is 10% darker than the ink.
        _select_ability->set_font_color(darkened(ink, 0.1f));
    }
    if (_select_arena_button) {
        _select_arena_button->set_text(std::string("ARENA: ") + (_select_arena_night ? "NIGHT" : "DAY"));
        if (flow_.kit()._ink_pill)
            _select_arena_button->add_theme_stylebox_override("normal",
                                                              flow_.kit()._ink_button_style(_select_arena_night ? NIGHT_VIOLET : DARK_PILL));
    }
    if (_select_abilities_button) {
        _select_abilities_button->set_text(std::string("ABILITIES: ") + (_select_abilities_on ? "ON" : "OFF"));
        if (flow_.kit()._ink_pill)
            _select_abilities_button->add_theme_stylebox_override("normal",
                                                                  flow_.kit()._ink_button_style(_select_abilities_on ? ink : DARK_PILL));
    }
    // The mode decides which of the two remembered picks is shown. The label, name, tagline and
    // highlight all follow from this one test, so they cannot disagree.
    const bool splash = _select_is_splash();
    if (_select_weapon_label) _select_weapon_label->set_text(splash ? "GUN" : "WEAPON");
    std::string name, tagline;
    bool special = false;
    if (splash) {
        const GunEntry& g = WeaponRoster::get_gun(_select_gun);
        name = g.name;
        tagline = g.tagline;
        // Any choice other than the default is highlighted in the ink colour, while the default
        // keeps the dark pill. The melee branch below applies the same rule with its own default.
        special = g.id != WeaponRoster::DEFAULT_GUN;
    } else {
        const WeaponEntry& e = WeaponRoster::get_entry(_select_weapon);
        name = e.name;
        tagline = e.tagline;
        special = e.id != WeaponRoster::DEFAULT_ID;
    }
    if (_select_weapon_name) {
        _select_weapon_name->set_text(name);
        if (flow_.kit()._ink_pill) _select_weapon_name->add_theme_stylebox_override("normal", flow_.kit()._ink_button_style(special ? ink : DARK_PILL));
    }
    if (_select_weapon_tagline) _select_weapon_tagline->set_text(tagline);
}

}  // namespace vantrel
