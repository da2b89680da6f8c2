// The read-only panels over the main menu: HOW TO PLAY (five tabs of keys and explanations, with the
// player's own bindings), STATS (the record kept in the settings), CREDITS (tilted credit strips) and
// LICENSES (every notice in one scrolling text).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/menus/info_panels.h"

#include "game/menus/controls_panel.h"
#include "game/menus/game_licenses.h"
#include "game/menus/ink_kit.h"
#include "game/menus/main_menu.h"
#include "game/menus/match_flow.h"
#include "game/menus/menu_host.h"
#include "game/rules/match_results.h"
#include "game/shell/character_roster.h"
#include "game/shell/settings_manager.h"
#include "platform/assets/image.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/button.h"
#include "platform/ui/containers.h"

namespace vantrel {

using namespace ink_ui;
using platform::Value;

namespace {

constexpr glm::vec4 WHITE{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 CLEAR{0.0f, 0.0f, 0.0f, 0.0f};
constexpr glm::vec4 BODY_TEXT{0.1f, 0.1f, 0.12f, 1.0f};
constexpr const char* BRUSH_BAR_TEXTURE = "assets/ui/pad/brush_bar.png";
// This must match the offsets _build_center_panel gives its panel (-240 to 240 and -150 to 150).
// _standardize_center_panel takes it as the old size, and a different value would shift the title,
// body and BACK by the wrong amount.
constexpr glm::vec2 CENTER_PANEL_BUILT{480.0f, 300.0f};  // the kit's centre panel before it grows

// The how-to page: tab buttons under the title, the rows' scroll area below them.
constexpr float TAB_TOP = 92.0f, TAB_HEIGHT = 40.0f, TAB_GAP = 8.0f;
constexpr float CONTENT_LEFT = 38.0f, CONTENT_WIDTH = 640.0f;
constexpr float SCROLL_TOP = 144.0f;
constexpr float HOWTO_KEY_WIDTH = 122.0f, HOWTO_KEY_HEIGHT = 30.0f, HOWTO_KEY_GAP = 8.0f;
constexpr float HOWTO_KEY_MAX_WIDTH = 300.0f;  // the explanations keep at least 322 px
constexpr int HOWTO_TEXT_SIZE = 13, HOWTO_KEY_SIZE = 11;
constexpr float HOWTO_MIN_ROW = 34.0f, HOWTO_ROW_PAD = 8.0f, HOWTO_ROW_GAP = 8.0f;
constexpr float HOWTO_BAND_ALPHA = 0.16f;

// The stats rows.
constexpr float STATS_TOP = 96.0f, STATS_KEY_WIDTH = 190.0f, STATS_KEY_GAP = 16.0f;
constexpr float STATS_SUMMARY_HEIGHT = 40.0f, STATS_ROW_HEIGHT = 28.0f, STATS_ROW_GAP = 6.0f;
constexpr float STATS_GROUP_GAP = 14.0f;
constexpr int STATS_KEY_SIZE = 15, STATS_VALUE_SIZE = 15;

// The credit strips.
constexpr float CREDIT_TOP = 96.0f, CREDIT_STEP = 32.0f, CREDIT_GROUP_GAP = 12.0f;
constexpr float CREDIT_WIDTH = 470.0f, CREDIT_HEIGHT = 28.0f;
constexpr int CREDIT_TEXT_SIZE = 14;
constexpr float LICENSES_BUTTON_TOP = 512.0f;
constexpr glm::vec2 CREDITS_BUILT{540.0f, 612.0f};  // the credits panel before it is standardized

constexpr int LICENSE_TEXT_SIZE = 12;
constexpr float BACK_WIDTH = 240.0f, BACK_HEIGHT = 52.0f;
// BACK ends above the frame's bottom stroke; the panel's content ends a gap above BACK.
constexpr float BACK_TOP = framed_content_bottom(MENU_PANEL_SIZE.y) - BACK_HEIGHT;
constexpr float CONTENT_GAP = 10.0f;
// Derived upwards from BACK, so a taller button or a wider gap shortens the scroll areas and the
// stats area instead of letting them run under the button.
constexpr float SCROLL_BOTTOM = BACK_TOP - CONTENT_GAP;

// A strip's text starts 10 px in and is 24 px narrower than the strip; the pill's brush tail takes the
// last 34 px, so a strip made to fit its text ends that far past it.
constexpr float STRIP_TEXT_LEFT = 10.0f, STRIP_TEXT_INSET = 24.0f, STRIP_TAIL = 34.0f;

// With all four anchors at 0 the offsets are plain pixels from the parent's top-left corner, so
// the control neither moves nor grows when the parent is resized.
void place(platform::Control* c, float x, float y, float w, float h) {
    c->set_anchors(0.0f, 0.0f, 0.0f, 0.0f);
    c->set_offsets(x, y, x + w, y + h);
}

// The old rows go at the end of the frame; hidden now, they neither show nor take the pointer meanwhile.
void free_rows(platform::Control* holder) {
    for (const auto& n : holder->children()) {
        // A queued row stays among the children until it is really freed, so a second refill in
        // the same frame meets it again and passes over it.
        if (n->is_queued_for_deletion()) continue;
        if (auto* c = dynamic_cast<platform::Control*>(n.get())) c->hide();
        n->queue_free();
    }
}

// A kit centre panel at the standard menu size, its body hidden and BACK at the bottom edge.
void lay_out_info_panel(platform::Control* panel) {
    // Call this after _standardize_center_panel, which shifts the children it finds by the panel's
    // growth and would push BACK off the place set here. The body is built with an empty text in
    // these panels, and its area is needed for their own content.
    if (auto* body = panel->find_child_as<platform::Label>("Body", false)) body->hide();
    if (auto* back = panel->find_child_as<platform::Button>("Action", false))
        place(back, (MENU_PANEL_SIZE.x - BACK_WIDTH) * 0.5f, BACK_TOP, BACK_WIDTH, BACK_HEIGHT);
}

// A dark brush-bar strip holding one line of white text, cut off where it does not fit.
platform::TextureRect* add_strip(platform::Control* parent, const std::string& text, const platform::FontPtr& font,
                                 int size, glm::vec2 pos, glm::vec2 extent) {
    auto* strip = parent->make_child<platform::TextureRect>("Strip");
    strip->set_texture(platform::load_texture(BRUSH_BAR_TEXTURE));
    strip->set_ignore_texture_size(true);
    strip->set_stretch_mode(platform::TextureStretchMode::Scale);
    strip->set_self_modulate(DARK_PILL);
    // Strip and label both ignore the pointer, so hovering is left to whatever the caller sets up:
    // the how-to rows use a band behind the strip, and the credit rows switch the strip itself to
    // Pass.
    strip->set_mouse_filter(platform::MouseFilter::Ignore);
    place(strip, pos.x, pos.y, extent.x, extent.y);
    auto* label = strip->make_child<platform::Label>("Text", text);
    // The label ends 14 px before the strip's right edge (10 px in, 24 px narrower). The lower
    // bound of 0 keeps a strip under 24 px wide from giving its label a negative width.
    place(label, STRIP_TEXT_LEFT, 0.0f, std::max(0.0f, extent.x - STRIP_TEXT_INSET), extent.y);
    label->set_vertical_alignment(platform::VAlign::Center);
    label->set_clip_text(true);
    label->set_font_size(size);
    label->set_font_color(WHITE);
    // A null font leaves the label with the font it already has, which is what the credit rows ask
    // for and what happens when the title font did not load.
    if (font) label->set_font(font);
    label->set_mouse_filter(platform::MouseFilter::Ignore);
    return strip;
}

// A missing key and a value that is not an object both give the shared empty object, so callers
// can chain lookups without checks. Otherwise the reference points into the given map and is valid
// only while that map lives unchanged.
const Value& sub_map(const Value& map, const char* key) {
    static const Value empty = Value::object();
    const Value* v = platform::value::find(map, key);
    return v && v->is_object() ? *v : empty;
}

}  // namespace

// ------------------------------------------------------------------ key expansion

std::string InfoPanels::_expand_keys(const std::string& text) const {
    MenuHost* h = host();
    // The buttons wording needs both touch mode and a host that reports that layout. Without a
    // host, touch mode falls back to the ordinary touch words.
    const bool buttons = mobile() && h && h->touch_layout() == "buttons";
    // The label callback runs only on desktop and only for actions whose placeholder occurs in the
    // text. The result is not kept, so every call reads the bindings as they are at that moment.
    return expand_action_keys(text, mobile(), buttons, [this](Action action) { return flow_.controls_panel()._binding_label(action); });
}

// ------------------------------------------------------------------ how to play

void InfoPanels::_build_howto_panel() {
    // Building happens once and needs the menu's root. If the root is missing nothing is built,
    // _howto_panel stays null and _show_howto does nothing.
    if (_howto_panel || !flow_.main_menu()._menu_root) return;
    std::unique_ptr<platform::Control> panel = flow_.kit()._build_center_panel("HOW TO PLAY", "", "BACK");
    panel->set_name("HowTo");
    flow_.kit()._standardize_center_panel(panel.get(), CENTER_PANEL_BUILT);
    lay_out_info_panel(panel.get());
    if (auto* back = panel->find_child_as<platform::Button>("Action", false))
        back->pressed.connect(&flow_, [this] { _hide_howto(); });

    // The tab buttons come after BACK among the panel's children, so a controller reaches BACK first.
    const std::vector<HowtoTab>& tabs = howto_content();
    // The tabs and the gaps between them fill the content width exactly. Five tabs give (640 - 4 *
    // 8) / 5 = 121.6 px each, so the last one ends at 678, level with the right edge of the scroll
    // area.
    const float tab_width = (CONTENT_WIDTH - TAB_GAP * float(tabs.size() - 1)) / float(tabs.size());
    _howto_tabs.clear();
    for (size_t i = 0; i < tabs.size(); ++i) {
        auto* tab = panel->make_child<platform::Button>("Tab" + std::to_string(i), tabs[i].title);
        place(tab, CONTENT_LEFT + float(i) * (tab_width + TAB_GAP), TAB_TOP, tab_width, TAB_HEIGHT);
        tab->set_font_size(15);
        // Each handler captures its own copy of the index, since the loop variable is gone by the
        // time a tab is pressed.
        const int index = int(i);
        tab->pressed.connect(&flow_, [this, index] { _show_howto_tab(index); });
        _howto_tabs.push_back(tab);
    }
    _howto_scroll = panel->make_child<platform::ScrollContainer>("Scroll");
    place(_howto_scroll, CONTENT_LEFT, SCROLL_TOP, CONTENT_WIDTH, SCROLL_BOTTOM - SCROLL_TOP);
    _howto_page = _howto_scroll->make_child<platform::Control>("Page");
    _howto_page->set_mouse_filter(platform::MouseFilter::Pass);

    panel->hide();
    // The root takes ownership and the member keeps a plain pointer. The tab, scroll and page
    // pointers lead into the same panel, so all of them are valid only as long as it exists.
    _howto_panel = flow_.main_menu()._menu_root->add_child(std::move(panel));
}

void InfoPanels::_show_howto() {
    if (!_howto_panel) return;
    flow_.main_menu()._show_menu_panel(_howto_panel);
    // The page is filled again at each opening, not just at the first, so keys rebound since the
    // last visit show up in the rows.
    _show_howto_tab(_howto_tab_index);
}

void InfoPanels::_hide_howto() {
    flow_.main_menu()._hide_menu_panel(_howto_panel);
}

void InfoPanels::_show_howto_tab(int index) {
    const std::vector<HowtoTab>& tabs = howto_content();
    if (!_howto_page || tabs.empty()) return;
    // An index out of range goes to the nearest tab, so 7 with five tabs becomes 4. The corrected
    // value is the one stored, and the next opening starts from it.
    index = std::clamp(index, 0, int(tabs.size()) - 1);
    _howto_tab_index = index;
    free_rows(_howto_page);

    // The tab buttons have no selected state, so the chosen one is marked by giving its normal
    // style the accent colour and resetting the others. This is skipped when the pill texture did
    // not load, as the style is drawn from it.
    if (flow_.kit()._ink_pill)
        for (size_t i = 0; i < _howto_tabs.size(); ++i)
            _howto_tabs[i]->add_theme_stylebox_override(
                "normal", flow_.kit()._ink_button_style(int(i) == index ? UI_ACCENT : DARK_PILL));

    const platform::FontPtr body = flow_.kit()._ink_font_body ? flow_.kit()._ink_font_body : platform::Font::default_font();
    const platform::FontPtr key_font = flow_.kit()._ink_font_title ? flow_.kit()._ink_font_title : platform::Font::default_font();
    const float page_width = CONTENT_WIDTH - 10.0f;
    struct Row {
        std::string key, text;
    };
    // The rows are made in two passes. The first expands the texts and finds the widest key, the
    // second places the controls, because no explanation can be wrapped before the common key
    // width is known.
    std::vector<Row> rows;
    // The key column is as wide as the tab's widest key text (inside the strip's margins), so no key is
    // cut; the explanations take the rest of the row.
    float key_width = HOWTO_KEY_WIDTH;
    for (const HowtoEntry& e : tabs[size_t(index)].entries) {
        Row r{_expand_keys(mobile() ? e.touch_key : e.desktop_key),
              _expand_keys(mobile() && e.has_touch_text() ? e.touch_text : e.desktop_text)};
        // Measured after expansion, since a bound key's label can be longer than its placeholder.
        // A text 100 px wide asks for 100 + 10 + 34 = 144 px, while one of 78 px or less stays at
        // the minimum of 122.
        key_width = std::max(key_width, std::ceil(key_font->string_width(r.key, HOWTO_KEY_SIZE)) + STRIP_TEXT_LEFT + STRIP_TAIL);
        rows.push_back(std::move(r));
    }
    // A key too long for the cap is cut off by its strip's label, which is better than squeezing
    // the explanation further.
    key_width = std::min(key_width, HOWTO_KEY_MAX_WIDTH);
    const float text_width = page_width - key_width - HOWTO_KEY_GAP;
    float y = 0.0f;
    for (const Row& r : rows) {
        const std::string& text = r.text;
        const std::string& key = r.key;
        // The height is measured 4 px narrower than the label will be, so a small difference in
        // wrapping does not leave the row a line too short.
        const float text_height = body->wrapped_height(text, HOWTO_TEXT_SIZE, text_width - 4.0f);
        // A text 40 px high makes a row of 48 px with the 30 px strip 9 px from the top. One line
        // of 18 px would need only 26, so the minimum of 34 applies.
        const float h = std::max(HOWTO_MIN_ROW, text_height + HOWTO_ROW_PAD);

        auto* row = _howto_page->make_child<platform::Control>("Row");
        place(row, 0.0f, y, page_width, h);
        row->set_mouse_filter(platform::MouseFilter::Ignore);
        auto* band = row->make_child<platform::ColorRect>("Band", CLEAR);
        band->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
        // The band covers the whole row and is the only part of it that takes the pointer, so
        // moving from the key to the explanation does not end the hover.
        band->set_mouse_filter(platform::MouseFilter::Pass);
        platform::TextureRect* strip = add_strip(row, key, flow_.kit()._ink_font_title, HOWTO_KEY_SIZE,
                                                 {0.0f, (h - HOWTO_KEY_HEIGHT) * 0.5f}, {key_width, HOWTO_KEY_HEIGHT});
        auto* label = row->make_child<platform::Label>("Text", text);
        place(label, key_width + HOWTO_KEY_GAP, 0.0f, text_width, h);
        label->set_autowrap(true);
        label->set_vertical_alignment(platform::VAlign::Center);
        label->set_font(body);
        label->set_font_size(HOWTO_TEXT_SIZE);
        label->set_font_color(BODY_TEXT);
        label->set_mouse_filter(platform::MouseFilter::Ignore);
        // The handlers hold plain pointers to the strip and the band. Both are children of the
        // same row and are freed together with it.
        band->mouse_entered.connect(&flow_, [this, strip, band] { _tint_howto_key(strip, band, true); });
        band->mouse_exited.connect(&flow_, [this, strip, band] { _tint_howto_key(strip, band, false); });
        y += h + HOWTO_ROW_GAP;
    }
    // The rows are placed by hand, so the page must state its own height or the scroll area would
    // have nothing to scroll. The sum includes the gap after the last row.
    _howto_page->set_custom_minimum_size({0.0f, y});
    if (_howto_scroll) _howto_scroll->set_scroll_vertical(0.0f);
}

void InfoPanels::_tint_howto_key(platform::Control* key_strip, platform::ColorRect* row_background, bool hovered) {
    if (key_strip) key_strip->set_self_modulate(hovered ? UI_ACCENT : DARK_PILL);
    if (row_background)
        row_background->set_color(hovered ? glm::vec4{UI_ACCENT.r, UI_ACCENT.g, UI_ACCENT.b, HOWTO_BAND_ALPHA} : CLEAR);
}

// ------------------------------------------------------------------ stats

void InfoPanels::_build_stats_panel() {
    if (_stats_panel || !flow_.main_menu()._menu_root) return;
    std::unique_ptr<platform::Control> panel = flow_.kit()._build_center_panel("STATS", "", "BACK");
    panel->set_name("Stats");
    flow_.kit()._standardize_center_panel(panel.get(), CENTER_PANEL_BUILT);
    lay_out_info_panel(panel.get());
    if (auto* back = panel->find_child_as<platform::Button>("Action", false))
        back->pressed.connect(&flow_, [this] { _hide_stats(); });
    // This is a plain control and not a scroll area, so all rows have to fit its height. Each
    // further fighter or mode moves what follows down by 34 px.
    _stats_rows = panel->make_child<platform::Control>("Rows");
    place(_stats_rows, CONTENT_LEFT, STATS_TOP, CONTENT_WIDTH, SCROLL_BOTTOM - STATS_TOP);
    _stats_rows->set_mouse_filter(platform::MouseFilter::Ignore);
    panel->hide();
    _stats_panel = flow_.main_menu()._menu_root->add_child(std::move(panel));
}

void InfoPanels::_show_stats() {
    if (!_stats_panel) return;
    // Filled before every showing, so the panel includes matches recorded since it was last open.
    _fill_stats_rows();
    flow_.main_menu()._show_menu_panel(_stats_panel);
}

void InfoPanels::_hide_stats() {
    flow_.main_menu()._hide_menu_panel(_stats_panel);
}

std::string InfoPanels::_record_line(const Value& bucket) {
    const int64_t played = MatchResults::counter(bucket, "played");
    // This also keeps the division below from having a zero divisor.
    if (played <= 0) return "no matches yet";
    // The share is taken from the matches played and not from wins plus losses, so 3 wins and 4
    // losses in 8 matches read 38%.
    const int64_t wins = MatchResults::counter(bucket, "wins");
    const int64_t losses = MatchResults::counter(bucket, "losses");
    // llround takes halves away from zero: 1 win in 8 is 12.5% and reads 13%.
    const long long share = std::llround(100.0 * double(wins) / double(played));
    char out[96];
    std::snprintf(out, sizeof out, "%lld W  /  %lld L   (%lld%%)", static_cast<long long>(wins),
                  static_cast<long long>(losses), share);
    return out;
}

void InfoPanels::_fill_stats_rows() {
    if (!_stats_rows) return;
    free_rows(_stats_rows);

    // The record is held in a local value because the two maps below are references into it.
    // Without settings an empty object stands in, and both maps are then empty as well.
    const Value record = settings() ? settings()->get_value(MatchResults::SETTING, Value::object()) : Value::object();
    const Value& fighters = sub_map(record, "fighters");
    const Value& modes = sub_map(record, "modes");

    const RosterEntry* favourite = nullptr;
    int64_t favourite_played = 0;
    for (const RosterEntry& e : CharacterRoster::LIST()) {
        const int64_t played = MatchResults::counter(sub_map(fighters, e.id.c_str()), "played");
        // The strict comparison starting from 0 means that a fighter without matches is never the
        // favourite and that a tie goes to the earlier roster entry. Counts of 4, 7 and 7 pick the
        // second fighter, and none at all leaves the dash.
        if (played > favourite_played) {
            favourite = &e;
            favourite_played = played;
        }
    }
    char buf[160];
    std::string favourite_text = "-";
    if (favourite) {
        std::snprintf(buf, sizeof buf, "%s  (%lld %s)", favourite->name.c_str(),
                      static_cast<long long>(favourite_played), favourite_played == 1 ? "match" : "matches");
        favourite_text = buf;
    }

    struct StatsRow {
        std::string key, value;
        bool summary;
        bool gap_after;
    };
    std::vector<StatsRow> rows;
    std::snprintf(buf, sizeof buf, "%lld played  -  %s", static_cast<long long>(MatchResults::counter(record, "played")),
                  _record_line(record).c_str());
    // The row copies the buffer into its own string, so the buffer can be reused for the next
    // line.
    rows.push_back({"MATCHES", buf, true, false});
    std::snprintf(buf, sizeof buf, "%lld now  -  best %lld", static_cast<long long>(MatchResults::counter(record, "streak")),
                  static_cast<long long>(MatchResults::counter(record, "best_streak")));
    rows.push_back({"STREAK", buf, true, false});
    rows.push_back({"FAVOURITE", favourite_text, true, true});
    const auto& roster = CharacterRoster::LIST();
    for (size_t i = 0; i < roster.size(); ++i)
        rows.push_back({roster[i].name, _record_line(sub_map(fighters, roster[i].id.c_str())), false, i == 2});
    // The first text is what the player sees and the second is the key in the saved record.
    // Renaming a key would cut its row off from the matches already stored under it.
    const std::pair<const char*, const char*> mode_rows[] = {
        {"DUEL", "duel"}, {"INK WELLS", "wells"}, {"INK TURF", "turf"}, {"SPLASH", "splash"}, {"ONLINE", "online"}};
    for (const auto& [key, mode] : mode_rows)
        rows.push_back({key, _record_line(sub_map(modes, mode)), false, false});

    const platform::FontPtr body = flow_.kit()._ink_font_body ? flow_.kit()._ink_font_body : platform::Font::default_font();
    float y = 0.0f;
    for (const StatsRow& r : rows) {
        const float h = r.summary ? STATS_SUMMARY_HEIGHT : STATS_ROW_HEIGHT;
        auto* row = _stats_rows->make_child<platform::Control>("Row");
        place(row, 0.0f, y, CONTENT_WIDTH, h);
        row->set_mouse_filter(platform::MouseFilter::Ignore);
        platform::TextureRect* strip =
            add_strip(row, r.key, flow_.kit()._ink_font_title, STATS_KEY_SIZE, {0.0f, 0.0f}, {STATS_KEY_WIDTH, h});
        // Replaces the dark tint add_strip has set, so the summary rows stand out from the fighter
        // and mode rows.
        strip->set_self_modulate(r.summary ? UI_ACCENT : DARK_PILL);
        auto* value = row->make_child<platform::Label>("Value", r.value);
        place(value, STATS_KEY_WIDTH + STATS_KEY_GAP, 0.0f, CONTENT_WIDTH - STATS_KEY_WIDTH - STATS_KEY_GAP, h);
        value->set_vertical_alignment(platform::VAlign::Center);
        value->set_clip_text(true);
        value->set_font(body);
        value->set_font_size(STATS_VALUE_SIZE);
        value->set_font_color(BODY_TEXT);
        value->set_mouse_filter(platform::MouseFilter::Ignore);
        // The summary rows start at 0, 46 and 92. The group gap after the third puts the first
        // fighter at 92 + 40 + 6 + 14 = 152, and further fighters follow every 34 px.
        y += h + STATS_ROW_GAP + (r.gap_after ? STATS_GROUP_GAP : 0.0f);
    }
}

// ------------------------------------------------------------------ credits

void InfoPanels::_build_credit_rows() {
    if (!_credits_panel) return;
    lay_out_info_panel(_credits_panel);
    float y = CREDIT_TOP;
    // The same index reads the offset and angle tables, so a new credit line needs an entry in
    // each of them.
    for (size_t i = 0; i < CREDIT_ROWS.size(); ++i) {
        // The rows start at 96, 128 and 160, then at 204 to 300, then at 344 to 472. The last one
        // ends at 500, 12 px above the LICENSES button, so one more row would run into the button.
        if (i == 3 || i == 7) y += CREDIT_GROUP_GAP;  // rows 4 and 8 start a group
        const float x = (MENU_PANEL_SIZE.x - CREDIT_WIDTH) * 0.5f + CREDIT_OFFSETS[i];
        platform::TextureRect* strip = add_strip(_credits_panel, CREDIT_ROWS[i], nullptr, CREDIT_TEXT_SIZE, {x, y},
                                                 {CREDIT_WIDTH, CREDIT_HEIGHT});
        strip->set_name("Credit" + std::to_string(i + 1));
        // The pivot is in the middle so that the strip tilts in place. At 0.7 degrees its ends
        // move only about 3 px, whereas turning about a corner would move the far end by twice
        // that.
        strip->set_pivot_offset({CREDIT_WIDTH * 0.5f, CREDIT_HEIGHT * 0.5f});
        strip->set_rotation(CREDIT_ANGLES[i] * 3.14159265f / 180.0f);
        // Undoes the Ignore from add_strip. Without it the two hover handlers below would not be
        // called.
        strip->set_mouse_filter(platform::MouseFilter::Pass);
        strip->mouse_entered.connect(&flow_, [this, strip] { _tint_bar(strip, true); });
        strip->mouse_exited.connect(&flow_, [this, strip] { _tint_bar(strip, false); });
        y += CREDIT_STEP;
    }
    auto* licenses = _credits_panel->make_child<platform::Button>("Licenses", "LICENSES");
    place(licenses, (MENU_PANEL_SIZE.x - 200.0f) * 0.5f, LICENSES_BUTTON_TOP, 200.0f, 44.0f);
    licenses->set_font_size(16);
    licenses->pressed.connect(&flow_, [this] { _show_licenses(); });
}

void InfoPanels::_tint_bar(platform::Control* strip, bool hovered) {
    if (strip) strip->set_self_modulate(hovered ? UI_ACCENT : DARK_PILL);
}

// ------------------------------------------------------------------ licences

void InfoPanels::_build_licenses_panel() {
    if (_licenses_panel || !flow_.main_menu()._menu_root) return;
    std::unique_ptr<platform::Control> panel = flow_.kit()._build_center_panel("LICENSES", "", "BACK");
    panel->set_name("Licenses");
    flow_.kit()._standardize_center_panel(panel.get(), CENTER_PANEL_BUILT);
    lay_out_info_panel(panel.get());
    if (auto* back = panel->find_child_as<platform::Button>("Action", false))
        back->pressed.connect(&flow_, [this] { _hide_licenses(); });
    auto* scroll = panel->make_child<platform::ScrollContainer>("Scroll");
    // There are no tabs here, so the scroll area begins where the how-to page has its tab buttons.
    place(scroll, CONTENT_LEFT, TAB_TOP, CONTENT_WIDTH, SCROLL_BOTTOM - TAB_TOP);
    // The one text, laid out a paragraph to a label: the scroll area leaves the paragraphs out of view
    // unrecorded, so scrolling the long text stays cheap.
    auto* page = scroll->make_child<platform::VBoxContainer>("Text");
    _licenses_page = page;
    page->set_h_size_flags(platform::size_flags::EXPAND_FILL);
    page->set_mouse_filter(platform::MouseFilter::Pass);
    const std::string text = GameLicenses::full_text();
    const platform::FontPtr font = platform::Font::default_font();
    page->set_separation(font->line_height(LICENSE_TEXT_SIZE));  // the empty line between paragraphs
    // Splits at each empty line: "A", two line breaks and "B" give labels from 0 to 1 and from 3
    // to 4, and the next start, 6, is past the end. When no break is left, the rest becomes the
    // last label. An empty text still makes one empty label.
    for (size_t at = 0; at <= text.size();) {
        size_t end = text.find("\n\n", at);
        if (end == std::string::npos) end = text.size();
        auto* paragraph = page->make_child<platform::Label>("Paragraph", text.substr(at, end - at));
        paragraph->set_autowrap(true);
        paragraph->set_font_size(LICENSE_TEXT_SIZE);
        paragraph->set_font_color(BODY_TEXT);
        paragraph->set_mouse_filter(platform::MouseFilter::Pass);
        at = end + 2;
    }
    panel->hide();
    _licenses_panel = flow_.main_menu()._menu_root->add_child(std::move(panel));
    // This panel is built on demand, so it is given the ink look here. The call adds the paper and
    // frame over the background, sets the fonts and gives BACK its pill style and sounds.
    flow_.kit()._inkify(_licenses_panel);
}

void InfoPanels::_show_licenses() {
    // Safe to repeat, as the build returns at once when the panel exists. The long text is laid
    // out only for players who open it.
    _build_licenses_panel();
    if (!_licenses_panel) return;
    // The two panels are swapped directly and not through the main menu's show and hide calls, so
    // BACK in the licences leads to the credits and not to the menu.
    if (_credits_panel) _credits_panel->hide();
    _licenses_panel->show();
}

void InfoPanels::_hide_licenses() {
    if (_licenses_panel) _licenses_panel->hide();
    if (_credits_panel) _credits_panel->show();
}

void InfoPanels::_build_credits_panel() {
    std::unique_ptr<platform::Control> panel = flow_.kit()._build_center_panel("CREDITS", "", "BACK");
    panel->set_name("Credits");
    panel->set_offsets(-CREDITS_BUILT.x * 0.5f, -CREDITS_BUILT.y * 0.5f, CREDITS_BUILT.x * 0.5f,
                       CREDITS_BUILT.y * 0.5f);
    // Standardized like the other information panels; its rows lay out its title and BACK.
    if (auto* back = panel->find_child_as<platform::Button>("Action", false))
        back->pressed.connect(&flow_, [this] { _hide_credits(); });
    flow_.kit()._standardize_center_panel(panel.get(), CREDITS_BUILT);
    panel->hide();
    _credits_panel = flow_.main_menu()._menu_root->add_child(std::move(panel));
    // Must follow the assignment above, because the rows are added to _credits_panel and nothing
    // is built while it is null. It also puts BACK in its final place, after the panel has been
    // standardized.
    _build_credit_rows();
}

void InfoPanels::_show_credits() {
    flow_.main_menu()._show_menu_panel(_credits_panel);
}

void InfoPanels::_hide_credits() {
    flow_.main_menu()._hide_menu_panel(_credits_panel);
}

void InfoPanels::_open_howto_on_first_run() {
    if (!_howto_first_run_pending) return;
    // Cleared before the visibility check, so this is a single chance: if the menu is hidden at
    // that moment, later calls do not open the how-to either.
    _howto_first_run_pending = false;
    const platform::Control* menu = flow_.main_menu()._menu_root;
    if (menu && menu->is_visible()) _show_howto();
}

}  // namespace vantrel
