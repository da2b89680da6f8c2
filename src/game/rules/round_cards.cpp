// The round card and the top banner.
#include <algorithm>
#include <cmath>

#include "game/fighter/fighter.h"
#include "game/rules/match_state.h"
#include "game/rules/round_flow.h"
#include "game/rules/rules_host.h"
#include "game/shell/character_roster.h"
#include "platform/core/maths.h"
#include "platform/assets/font.h"
#include "platform/assets/image.h"
#include "platform/core/scene_tree.h"
#include "platform/core/tween.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/control_tween.h"
#include "platform/ui/style_box.h"

namespace vantrel {

namespace {

const glm::vec4 PAPER{0.96f, 0.94f, 0.88f, 1.0f};
const glm::vec4 SUMI{0.07f, 0.07f, 0.08f, 1.0f};
const glm::vec4 CAPTION_GREY{0.42f, 0.41f, 0.4f, 1.0f};
// Tints the splat and the portrait frame when the winning fighter no longer exists; scores of a
// missing fighter use BLACK instead.
const glm::vec4 NO_INK{0.22f, 0.22f, 0.24f, 1.0f};
const glm::vec4 BLACK{0.0f, 0.0f, 0.0f, 1.0f};

constexpr float CARD_WIDTH = 540.0f;         // px
constexpr float CARD_TALL = 270.0f;          // px, with scores
constexpr float CARD_SHORT = 150.0f;         // px, without
constexpr float CARD_SPLAT_SIDE = 620.0f;    // px
// Used as both the top and the bottom anchor of the "Centre" node, which makes that node a point
// that the splat and card are laid around.
constexpr float CARD_CENTRE_HEIGHT = 0.42f;  // of the screen
constexpr int TITLE_SIZE = 60;
constexpr int SCORE_SIZE = 84;
constexpr int SCORE_SIZE_WITH_SUFFIX = 70;
constexpr int CAPTION_SIZE = 18;
constexpr float DEG = platform::PI / 180.0f;
// Limits in bytes for the texts a round_card event may bring to the guest. A longer caption is cut
// to this length, a longer suffix is dropped whole.
constexpr size_t MAX_CAPTION = 64;
constexpr size_t MAX_SUFFIX = 4;

// Banner texts that read differently in local versus or on the online guest. versus null: the same
// text; guest null: the same text; guest "": not sent.
struct BannerForm {
    // The key, compared with the whole message. Rewording a banner where it is shown without
    // changing it here loses its versus form and stops it being sent to the guest.
    const char* text;
    const char* versus;
    const char* guest;
};
// The guest column swaps the sides, since the host's player is the guest's rival: "ENEMY WELL
// DESTROYED" on the host becomes "YOUR WELL DESTROYED" on the guest. An event that concerns both
// sides alike has null in both columns.
constexpr BannerForm BANNER_FORMS[] = {
    {"LAST 30 SECONDS!", nullptr, nullptr},
    {"TIME!", nullptr, nullptr},
    {"DRAW", nullptr, nullptr},
    {"SPLATTED - BACK IN 3", "P1 SPLATTED - BACK IN 3", "RIVAL SPLATTED - PAINT!"},
    {"RIVAL SPLATTED - PAINT!", "P2 SPLATTED - BACK IN 3", "SPLATTED - BACK IN 3"},
    {"ENEMY WELL DESTROYED", "P2 WELL DESTROYED", "YOUR WELL DESTROYED"},
    {"YOUR WELL DESTROYED", "P1 WELL DESTROYED", "ENEMY WELL DESTROYED"},
    {"TIME - YOUR WELL HOLDS", "TIME - P1 WELL HOLDS", "TIME - ENEMY WELL HOLDS"},
    {"TIME - ENEMY WELL HOLDS", "TIME - P2 WELL HOLDS", "TIME - YOUR WELL HOLDS"},
    {"TIME - DRAW", nullptr, nullptr},
    {"KNOCKED OUT - BACK IN 4", "P1 DOWN - BACK IN 4", "RIVAL DOWN - HIT THEIR WELL!"},
    {"RIVAL DOWN - HIT THEIR WELL!", "P2 DOWN - BACK IN 4", "KNOCKED OUT - BACK IN 4"},
    {"SURGE! FULL KI + 25% DAMAGE", "P1 GRABBED THE SURGE!", "RIVAL GRABBED THE SURGE"},
    {"RIVAL GRABBED THE SURGE", "P2 GRABBED THE SURGE!", "SURGE! FULL KI + 25% DAMAGE"},
    {"YOUR WELL IS UNDER ATTACK!", "P1 WELL UNDER ATTACK!", ""},
    {"P2 WELL UNDER ATTACK!", nullptr, ""},
    {"FINAL MINUTE - WELLS TAKE DOUBLE DAMAGE", nullptr, nullptr},
    {"LAST STAND!", nullptr, nullptr},
    {"INK GEYSER ERUPTS IN THE MIDDLE!", nullptr, nullptr},
    {"REMATCH", nullptr, nullptr},
};

// Exact, case-sensitive search. Texts put together at run time, such as "NEXT RIVAL // " with a
// style name, have no entry and give null.
const BannerForm* banner_form(const std::string& message) {
    for (const BannerForm& f : BANNER_FORMS)
        if (message == f.text) return &f;
    return nullptr;
}

// Makes a new box on each call, so the card and the portrait frame can differ in border and shadow
// without changing each other.
std::shared_ptr<platform::StyleBoxFlat> paper_box(const glm::vec4& border, float border_width, float shadow) {
    auto box = std::make_shared<platform::StyleBoxFlat>(PAPER);
    box->set_border_width_all(border_width);
    box->border_color = border;
    box->set_corner_radius_all(6.0f);
    box->shadow_color = {0.0f, 0.0f, 0.0f, 0.42f};
    box->shadow_size = shadow;
    box->shadow_offset = {7.0f, 9.0f};
    return box;
}

// Offsets count from the parent's top left corner because all anchors are 0. The portrait's size
// 118 x 138 at (-6, -22) gives x from -65 to 53 and y from -91 to 47. The pivot in the middle
// makes later rotation and scaling turn about the centre instead of a corner.
void centre_on_anchor(platform::Control* c, glm::vec2 size, glm::vec2 at = {0.0f, 0.0f}) {
    c->set_anchors(0, 0, 0, 0);
    c->set_offsets(at.x - size.x * 0.5f, at.y - size.y * 0.5f, at.x + size.x * 0.5f, at.y + size.y * 0.5f);
    c->set_pivot_offset(size * 0.5f);
}

}  // namespace

// Falls back to the message itself, both for texts outside the table and for entries without a
// versus form, so the result can be shown as it is.
std::string RoundFlow::versus_banner_text(const std::string& message) {
    const BannerForm* f = banner_form(message);
    return f && f->versus ? f->versus : message;
}

// An empty result means "do not send", and it has two causes: a text outside the table, or an
// entry whose guest form is "". "DRAW" has a null guest form and so goes out unchanged.
std::string RoundFlow::guest_banner_text(const std::string& message) {
    const BannerForm* f = banner_form(message);
    if (!f) return {};
    return f->guest ? f->guest : message;
}

// Loaded at the first use and then kept. A load that gives null is tried again at the next call,
// so callers must check the result.
const std::shared_ptr<platform::Font>& RoundFlow::brush_font() {
    if (!_brush_font) _brush_font = platform::Font::load(BRUSH_FONT);
    return _brush_font;
}

platform::Label* RoundFlow::_card_label(platform::Control* parent, const std::string& text, int font_size,
                                        const glm::vec4& colour, bool outlined) {
    auto* label = parent->make_child<platform::Label>("CardLabel", text);
    // A font object without a loaded path counts as a failed load; the label then keeps its
    // default font and the card is still readable.
    if (const auto& font = brush_font(); font && !font->loaded_path().empty()) label->set_font(font);
    label->set_font_size(font_size);
    label->set_font_color(colour);
    if (outlined) label->set_outline(10, SUMI);
    label->set_horizontal_alignment(platform::HAlign::Center);
    label->set_vertical_alignment(platform::VAlign::Center);
    label->set_mouse_filter(platform::MouseFilter::Ignore);
    return label;
}

// ---------------------------------------------------------------- the round card

void RoundFlow::_mirror_round_card(bool host_won, bool match_over, bool no_score) {
    // Only the online host mirrors its card. Offline and on the guest this does nothing, so the
    // round flow can call it without checking the mode.
    if (!host_ || !host_->_is_online_host() || !state_) return;
    // Scores are named by machine, not by left and right, because each side shows its own score on
    // the left. _show_remote_round_card does the swap.
    host_->_send_combat_event(platform::Value{{"kind", "round_card"},
                                              {"winner", host_won ? "host" : "guest"},
                                              {"match_over", match_over},
                                              {"score_host", state_->score_player},
                                              {"score_guest", state_->score_enemy},
                                              {"no_score", no_score}});
}

std::shared_ptr<platform::Tween> RoundFlow::_show_round_card_local(bool player_won, int left_score, int right_score,
                                                                   bool match_over, const std::string& score_suffix,
                                                                   const std::string& caption_override) {
    // player_won is from this machine's view. In local versus both players share the screen, so
    // the title names the winner instead of speaking of victory or defeat.
    std::string title;
    if (state_ && state_->local_versus) {
        title = std::string(player_won ? "Player 1" : "Player 2") + (match_over ? " wins!" : " scores!");
    } else if (match_over) {
        title = player_won ? "Victory!" : "Defeat";
    } else {
        title = player_won ? "Round won!" : "Round lost";
    }
    const Fighter* p = player();
    const Fighter* e = enemy();
    const Fighter* winner = player_won ? p : e;
    // A negative left_score means a card without scores, which gets no caption of its own. The 3
    // is plain text and has to change together with MatchState::DUEL_POINTS.
    std::string caption = !match_over && left_score >= 0 ? "FIRST TO 3" : "";
    if (!caption_override.empty()) caption = caption_override;
    return show_round_card(title, caption, left_score, right_score, p ? p->ink_color : BLACK,
                           e ? e->ink_color : BLACK, winner ? winner->ink_color : NO_INK,
                           match_over ? MATCH_CARD_HOLD : ROUND_CARD_HOLD, _winner_portrait(winner), score_suffix);
}

void RoundFlow::_show_remote_round_card(const platform::Value& event) {
    // Event fields come from the other machine, so they are checked before use. Without a state,
    // in any role but guest, or with a value that is not an object, nothing is shown.
    if (!state_ || !state_->_is_online_guest() || !event.is_object()) return;
    const std::string winner = platform::value::get_string(event, "winner");
    if (winner != "host" && winner != "guest") return;
    // Clamped while still 64 bits wide, before the narrowing to int: 5000000000 becomes 999
    // instead of wrapping, and -4 becomes 0. A received score can therefore never be the -1 that
    // hides the score row.
    const auto score = [&](const char* key) {
        return static_cast<int>(std::clamp<int64_t>(platform::value::get_int(event, key, 0), 0, 999));
    };
    const bool no_score = platform::value::get_bool(event, "no_score", false);
    std::string suffix = platform::value::get_string(event, "suffix");
    std::string caption = platform::value::get_string(event, "caption");
    if (suffix.size() > MAX_SUFFIX) suffix.clear();
    if (caption.size() > MAX_CAPTION) caption.resize(MAX_CAPTION);
    // Turns the host's view round. With winner "host", match_over true, score_host 3 and
    // score_guest 1, the guest sees "Defeat" and 1 - 3.
    _show_round_card_local(winner == "guest", no_score ? -1 : score("score_guest"), no_score ? -1 : score("score_host"),
                           platform::value::get_bool(event, "match_over", false), suffix, caption);
}

// Null means a card without a portrait: no fighter, a fighter that does not want the roster body,
// or a roster entry with an empty path.
platform::TexturePtr RoundFlow::_winner_portrait(const Fighter* fighter) const {
    if (!fighter || !fighter->wants_roster_body()) return nullptr;
    const std::string& path = CharacterRoster::get_entry(fighter->character_id).portrait;
    return path.empty() ? nullptr : platform::load_texture(path);
}

// The returned textures are dropped; the calls are made for the loading itself. prepare_new_match
// runs this after the rival has been rolled and reset.
void RoundFlow::preload_round_card_art() const {
    for (const Fighter* f : {player(), enemy()}) _winner_portrait(f);
}

std::shared_ptr<platform::Tween> RoundFlow::show_round_card(const std::string& title, const std::string& caption,
                                                            int left_score, int right_score,
                                                            const glm::vec4& left_colour, const glm::vec4& right_colour,
                                                            const glm::vec4& winner_colour, double hold,
                                                            platform::TexturePtr portrait,
                                                            const std::string& score_suffix) {
    platform::Node* parent = interface_.get();
    // Null tells the caller that no card will appear. _advance_round_end then finishes the round
    // at once instead of waiting for one.
    if (!parent || !tree()) return nullptr;
    // Cards can follow each other faster than they fade, so the previous one is removed here
    // rather than left to its own tween.
    if (platform::Control* old = round_card_.get()) old->queue_free();
    // Looks are rolled from their own generator. Taking them from rng(), which each new match
    // seeds, would let the number of cards shown change later rolls such as the rival's style.
    platform::Random& rng = tree()->cosmetic_rng();

    // Everything hangs under this one full-screen layer, so a single fade and a single queue_free
    // take the whole card away. Each control ignores the mouse to let clicks reach what lies
    // below.
    auto* layer = parent->make_child<platform::Control>("RoundCard");
    layer->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
    layer->set_mouse_filter(platform::MouseFilter::Ignore);
    auto* anchor = layer->make_child<platform::Control>("Centre");
    anchor->set_anchors(0.5f, CARD_CENTRE_HEIGHT, 0.5f, CARD_CENTRE_HEIGHT);
    anchor->set_offsets(0, 0, 0, 0);
    anchor->set_mouse_filter(platform::MouseFilter::Ignore);

    // 1. The splat behind.
    platform::TextureRect* splat = nullptr;
    // An empty list must be skipped, as the random index would otherwise be drawn from 0 to -1.
    if (splats_ && !splats_->empty()) {
        splat = anchor->make_child<platform::TextureRect>("Splat");
        splat->set_texture((*splats_)[static_cast<size_t>(rng.randi_range(0, int(splats_->size()) - 1))]);
        splat->set_ignore_texture_size(true);
        splat->set_mouse_filter(platform::MouseFilter::Ignore);
        centre_on_anchor(splat, {CARD_SPLAT_SIDE, CARD_SPLAT_SIDE});
        splat->set_rotation(static_cast<float>(rng.randf_range(0.0, 2.0 * M_PI)));
        splat->set_modulate({winner_colour.r, winner_colour.g, winner_colour.b, 0.92f});
        // Starts small; step 7 grows it to full size together with the card.
        splat->set_scale({0.4f, 0.4f});
    }

    // 2. The card.
    const bool scores = left_score >= 0;
    const glm::vec2 size{CARD_WIDTH, scores ? CARD_TALL : CARD_SHORT};
    auto* card = anchor->make_child<platform::Panel>("Card");
    card->add_theme_stylebox_override("panel", paper_box(SUMI, 5.0f, 16.0f));
    card->set_mouse_filter(platform::MouseFilter::Ignore);
    centre_on_anchor(card, size);
    // A slight tilt of 1.2 to 3 degrees, always to the same side. Title, scores, caption and
    // portrait are children of the card and tilt with it.
    card->set_rotation(static_cast<float>(rng.randf_range(-3.0, -1.2)) * DEG);

    // 3. The title.
    platform::Label* title_label = _card_label(card, title, TITLE_SIZE, SUMI);
    title_label->set_anchors(0.0f, 0.0f, 1.0f, 0.0f);
    // Without scores the card is 150 px tall, so the title area ends at 136, or at 116 when a
    // caption needs the strip below. With scores it ends at 100, just above the score row.
    title_label->set_offsets(12.0f, 14.0f, -12.0f, scores ? 100.0f : size.y - (caption.empty() ? 14.0f : 34.0f));

    // 4. The scores.
    if (scores) {
        const int score_size = score_suffix.empty() ? SCORE_SIZE : SCORE_SIZE_WITH_SUFFIX;
        // On the 270 px card the score row runs from 96 to 240.
        const float top = 96.0f, bottom = size.y - 30.0f;
        platform::Label* l = _card_label(card, std::to_string(left_score) + score_suffix, score_size, left_colour, true);
        // The columns take 44, 12 and 44 percent of the width. The left number is aligned right
        // and the right one left, so both stay close to the dash whatever their number of digits.
        l->set_anchors(0.0f, 0.0f, 0.44f, 0.0f);
        l->set_offsets(0.0f, top, 0.0f, bottom);
        l->set_horizontal_alignment(platform::HAlign::Right);
        platform::Label* dash = _card_label(card, "-", score_size, SUMI);
        dash->set_anchors(0.44f, 0.0f, 0.56f, 0.0f);
        dash->set_offsets(0.0f, top, 0.0f, bottom);
        // Only left_score decides whether scores are shown, so a negative right score can get here
        // and is shown as 0.
        platform::Label* r = _card_label(card, std::to_string(std::max(right_score, 0)) + score_suffix, score_size,
                                         right_colour, true);
        r->set_anchors(0.56f, 0.0f, 1.0f, 0.0f);
        r->set_offsets(0.0f, top, 0.0f, bottom);
        r->set_horizontal_alignment(platform::HAlign::Left);
        // _card_label names its labels "CardLabel"; these two get names of their own so that they
        // can be told apart.
        l->set_name("LeftScore");
        r->set_name("RightScore");
    }

    // 5. The caption.
    if (!caption.empty()) {
        auto* cap = card->make_child<platform::Label>("Caption", caption);
        cap->set_font_size(CAPTION_SIZE);
        cap->set_font_color(CAPTION_GREY);
        cap->set_horizontal_alignment(platform::HAlign::Center);
        cap->set_vertical_alignment(platform::VAlign::Center);
        cap->set_mouse_filter(platform::MouseFilter::Ignore);
        // Anchored to the bottom edge, so the same offsets fit the tall and the short card: a
        // strip from 36 to 8 px above the edge.
        cap->set_anchors(0.0f, 1.0f, 1.0f, 1.0f);
        cap->set_offsets(0.0f, -36.0f, 0.0f, -8.0f);
    }

    // 6. The winner's portrait over the card's upper left corner.
    if (portrait) {
        // Created after the other children so that it is drawn over them, and reaches past the
        // card's edge because its centre lies outside the corner.
        auto* frame = card->make_child<platform::Panel>("Portrait");
        frame->add_theme_stylebox_override("panel", paper_box(winner_colour, 6.0f, 8.0f));
        frame->set_mouse_filter(platform::MouseFilter::Ignore);
        centre_on_anchor(frame, {118.0f, 138.0f}, {-6.0f, -22.0f});
        frame->set_rotation(-6.0f * DEG);
        auto* pic = frame->make_child<platform::TextureRect>("Picture");
        pic->set_texture(std::move(portrait));
        pic->set_ignore_texture_size(true);
        pic->set_stretch_mode(platform::TextureStretchMode::KeepAspectCovered);
        // The inset of 7 px keeps the picture inside the frame's 6 px border.
        pic->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect, 7.0f);
        pic->set_mouse_filter(platform::MouseFilter::Ignore);
    }

    // 7. Pop in, hold, fade out and go; all of it in real time.
    card->set_scale({1.35f, 1.35f});
    card->set_modulate({1, 1, 1, 0});
    // The tween is made on the round flow, not on the card, so it can outlive a layer that a newer
    // card has already freed.
    auto tw = create_tween();
    // Must agree with the Card phase of _advance_round_end, which counts the same time in unscaled
    // steps.
    tw->set_ignore_time_scale();
    platform::tween_scale(*tw, card, {1.0f, 1.0f}, 0.16).set_trans(platform::Trans::Back).set_ease(platform::Ease::Out);
    // Joins the next tweener to the one before it. The card's fade-in and the splat's growth thus
    // run beside the pop, and the hold starts after the longest of them.
    tw->parallel();
    platform::tween_modulate(*tw, card, {1, 1, 1, 1}, 0.08);
    if (splat) {
        tw->parallel();
        platform::tween_scale(*tw, splat, {1.0f, 1.0f}, 0.18).set_trans(platform::Trans::Back).set_ease(platform::Ease::Out);
    }
    tw->tween_interval(std::max(0.0, hold));
    platform::tween_modulate(*tw, layer, {1, 1, 1, 0}, 0.22);
    const platform::Ref<platform::Control> layer_ref = layer;
    // Holds a reference that is checked, not a raw pointer, since the layer may be gone by the
    // time this runs.
    tw->tween_callback([layer_ref] {
        if (platform::Control* c = layer_ref.get()) c->queue_free();
    });
    round_card_ = layer;
    card_title_ = title_label;
    ++round_cards_shown_;
    return tw;
}

// ---------------------------------------------------------------- the top banner

std::shared_ptr<platform::Tween> RoundFlow::_show_round_banner(const std::string& message_in, double duration,
                                                               int font_size) {
    std::string message = message_in;
    // Changed first, so the label below and the guest lookup both work from the versus text in
    // local versus.
    if (state_ && state_->local_versus) message = versus_banner_text(message);
    if (host_ && host_->_is_online_host()) {
        // Sent before the interface is checked: the guest gets its banner even when this machine
        // has nowhere to show one. The size goes out unclamped, as the clamp below applies to the
        // local label only.
        if (const std::string guest = guest_banner_text(message); !guest.empty())
            host_->_send_combat_event(platform::Value{
                {"kind", "banner"}, {"text", guest}, {"duration", duration}, {"size", font_size}});
    }
    platform::Node* parent = interface_.get();
    if (!parent) return nullptr;
    auto* label = parent->make_child<platform::Label>("RoundBanner", message);
    label->set_font_size(std::clamp(font_size, 8, 96));
    label->set_font_color(SUMI);
    label->set_outline(6, {1, 1, 1, 1});
    label->set_horizontal_alignment(platform::HAlign::Center);
    label->set_vertical_alignment(platform::VAlign::Center);
    label->set_mouse_filter(platform::MouseFilter::Ignore);
    // Both vertical anchors sit at 13 percent of the height, and the offsets make a 64 px strip
    // around that line.
    label->set_anchors(0.0f, 0.13f, 1.0f, 0.13f);
    label->set_offsets(0.0f, -32.0f, 0.0f, 32.0f);
    label->set_modulate({1, 1, 1, 0});
    // Game time: the banner slows with the time scale and stops while the game is paused.
    auto tw = label->create_tween();
    platform::tween_modulate(*tw, label, {1, 1, 1, 1}, 0.07);
    // The two fades of 0.07 s are part of the duration: 2.0 s gives 1.86 s of hold. Anything under
    // 0.14 s has no hold and still takes 0.14 s.
    tw->tween_interval(std::max(0.0, duration - 0.14));
    platform::tween_modulate(*tw, label, {1, 1, 1, 0}, 0.07);
    const platform::Ref<platform::Label> ref = label;
    tw->tween_callback([ref] {
        if (platform::Label* l = ref.get()) l->queue_free();
    });
    banner_ = label;
    return tw;
}

}  // namespace vantrel
