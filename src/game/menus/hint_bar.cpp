// The control-hint bar's rows, their key badges and the slide-in of the countdown.
#include "game/menus/hint_bar.h"

#include <algorithm>

#include "platform/ui/basic_controls.h"
#include "platform/ui/control_tween.h"
#include "platform/ui/style_box.h"

namespace vantrel {

namespace {

constexpr glm::vec4 BADGE_FILL{0.025f, 0.025f, 0.032f, 0.99f};
constexpr glm::vec4 WHITE{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 OUTLINE{0.0f, 0.0f, 0.0f, 0.96f};
// The widths are lower bounds for a badge. The WASD group's rightmost key ends at 53 + 24 = 77, so
// 82 leaves the same 5 px on the right as on the left.
constexpr float WASD_MIN_WIDTH = 82.0f;
constexpr float MOUSE_MIN_WIDTH = 46.0f;
constexpr glm::vec2 MINI_KEY{24.0f, 17.0f};
constexpr glm::vec2 MOUSE_BODY{30.0f, 36.0f};

// The built-in rows: name, side, key text and width when built, action text.
struct HintRow {
    const char* name;
    bool left;
    const char* key_text;
    float key_width;
    const char* action;
};
// Within a side, the order here sets the row from top to bottom. The names are the keys by which
// the refresh, mode and reveal methods find a row, so a renamed row would silently stop being
// updated.
constexpr HintRow HINT_ROWS[] = {
    {"skill", true, "Q", 48.0f, "Skill"},       {"jump", true, "SPACE", 78.0f, "Jump"},
    {"move", true, "WASD", 82.0f, "Move"},      {"look", false, "MOUSE", 56.0f, "Look"},
    {"attack", false, "LMB", 56.0f, "Attack"}, {"heavy", false, "RMB", 56.0f, "Heavy"},
};

// The action texts of each mode-hint state.
struct ModeTexts {
    const char* state;
    const char* attack;
    const char* heavy;
    bool skill_shown;
};
// The first entry is also the fallback for a state that is not listed, so "normal" has to stay
// first.
constexpr ModeTexts MODE_TEXTS[] = {
    {"normal", "Attack", "Heavy", true},
    {"splash", "Spray", "Ink Bomb", false},
    {"dragon", "Spray", "INK DRAGON!", false},
};

// With all four anchors at zero the offsets are plain pixels from the parent's top left corner, so
// x + w and y + h give the right and bottom edges.
void place(platform::Control* c, float x, float y, float w, float h) {
    c->set_anchors(0.0f, 0.0f, 0.0f, 0.0f);
    c->set_offsets(x, y, x + w, y + h);
}

std::shared_ptr<platform::StyleBoxFlat> badge_box(float border, std::array<float, 4> radius) {
    auto s = std::make_shared<platform::StyleBoxFlat>(BADGE_FILL);
    s->set_border_width_all(border);
    s->border_color = WHITE;
    s->corner_radius = radius;
    return s;
}

platform::Panel* badge_panel(platform::Node* parent, const char* name, float border, std::array<float, 4> radius) {
    auto* p = parent->make_child<platform::Panel>(name);
    p->add_theme_stylebox_override("panel", badge_box(border, radius));
    p->set_mouse_filter(platform::MouseFilter::Ignore);
    return p;
}

// The label fills its parent and centres the text inside it, so it follows the parent's size. An
// outline of 0 leaves the outline unset, as the mini keys do.
platform::Label* centred_text(platform::Control* parent, const std::string& text, int size, int outline) {
    auto* l = parent->make_child<platform::Label>("Text", text);
    l->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
    l->set_horizontal_alignment(platform::HAlign::Center);
    l->set_vertical_alignment(platform::VAlign::Center);
    l->set_font_size(size);
    l->set_font_color(WHITE);
    if (outline > 0) l->set_outline(outline, OUTLINE);
    l->set_mouse_filter(platform::MouseFilter::Ignore);
    return l;
}

void add_mini_key(platform::Control* parent, const char* letter, float x, float y) {
    auto* k = badge_panel(parent, letter, 2.0f, {4, 4, 4, 4});
    place(k, x, y, MINI_KEY.x, MINI_KEY.y);
    centred_text(k, letter, 11, 0);
}

}  // namespace

// The bar covers its whole parent so that the groups can anchor to its bottom corners; ignoring
// the mouse keeps that large area from taking input meant for what lies beneath.
ControlHintBar::ControlHintBar() : platform::Control("ControlHints") {
    set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
    set_mouse_filter(platform::MouseFilter::Ignore);
}

// Other texts grow by length in bytes: "E" gives 29 and is raised to 48, "SPACE" gives 18 + 55 =
// 73. The fixed widths must cover the same texts that the badge builder treats specially.
float ControlHintBar::key_width_for(const std::string& key_text) {
    if (key_text == "WASD") return 82.0f;
    if (key_text == "LMB" || key_text == "RMB" || key_text == "MOUSE") return 56.0f;
    return std::max(48.0f, 18.0f + 11.0f * static_cast<float>(key_text.size()));
}

// The text alone picks the shape, by exact match, and anything unrecognised becomes a key cap. The
// result has no parent yet; its custom minimum width is what the caller reads back to place it.
std::unique_ptr<platform::Control> ControlHintBar::_build_reference_badge(const std::string& key_text,
                                                                         float key_width) {
    auto badge = std::make_unique<platform::Control>("Badge");
    badge->set_mouse_filter(platform::MouseFilter::Ignore);
    if (key_text == "WASD") {
        badge->set_custom_minimum_size({std::max(WASD_MIN_WIDTH, key_width), BADGE_HEIGHT});
        // W sits above S, and A, S and D touch side by side, 24 px apart. The lower row starts at
        // 19 and is 17 high, so it ends exactly at the badge height of 36.
        add_mini_key(badge.get(), "W", 29.0f, 0.0f);
        add_mini_key(badge.get(), "A", 5.0f, 19.0f);
        add_mini_key(badge.get(), "S", 29.0f, 19.0f);
        add_mini_key(badge.get(), "D", 53.0f, 19.0f);
        return badge;
    }
    if (key_text == "MOUSE" || key_text == "LMB" || key_text == "RMB") {
        const float w = std::max(MOUSE_MIN_WIDTH, key_width);
        badge->set_custom_minimum_size({w, BADGE_HEIGHT});
        auto* body = badge_panel(badge.get(), "Mouse", 3.0f, {14, 14, 10, 10});
        // The body keeps its size and is centred in a wider badge: at width 56 it starts at (56 -
        // 30) / 2 = 13.
        place(body, (w - MOUSE_BODY.x) * 0.5f, 0.0f, MOUSE_BODY.x, MOUSE_BODY.y);
        if (key_text == "MOUSE") {
            place(body->make_child<platform::ColorRect>("Wheel", WHITE), 13.0f, 6.0f, 4.0f, 9.0f);
        } else {
            // The two halves meet at the middle of the 30 px body: left covers 3 to 15, right 15
            // to 27, which keeps both clear of the 3 px border.
            const float x = key_text == "LMB" ? 3.0f : 15.0f;
            place(body->make_child<platform::ColorRect>("Button", WHITE), x, 3.0f, 12.0f, 13.0f);
        }
        // The cast holds because the body's children are the colour rectangles made just above; a
        // child that is not a control would break it.
        for (const auto& c : body->children())
            static_cast<platform::Control*>(c.get())->set_mouse_filter(platform::MouseFilter::Ignore);
        return badge;
    }
    badge->set_custom_minimum_size({key_width, BADGE_HEIGHT});
    auto* cap = badge_panel(badge.get(), "Cap", 3.0f, {7, 7, 7, 7});
    cap->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
    // Texts of more than four characters get the smaller size, so "SPACE" is drawn at 13 and "Q"
    // at 16.
    centred_text(cap, key_text, key_text.size() <= 4 ? 16 : 13, 2);
    return badge;
}

void ControlHintBar::build(const platform::TexturePtr& swash_left, const platform::TexturePtr& swash_right,
                           const platform::FontPtr& label_font) {
    // A second call changes nothing, not even the textures or the font. These are stored before
    // the rows are made because each row reads them while it is built.
    if (is_built()) return;
    swash_left_ = swash_left;
    swash_right_ = swash_right;
    label_font_ = label_font;
    // One group per corner, so a row's resting position does not depend on the screen's size.
    const float group_h = ROW_STEP * 2.0f + ROW_HEIGHT;
    // The left group must be made first and the right one second: rows find their group by child
    // index 0 or 1.
    auto* left = make_child<platform::Control>("Left");
    left->set_anchors(0.0f, 1.0f, 0.0f, 1.0f);
    // A group is 2 * 57 + 54 = 168 px high, so starting 192 px above the bottom edge it ends 24 px
    // short of it.
    left->set_offsets(LEFT_INSET, -LEFT_TOP, LEFT_INSET + ROW_WIDTH, -LEFT_TOP + group_h);
    auto* right = make_child<platform::Control>("Right");
    right->set_anchors(1.0f, 1.0f, 1.0f, 1.0f);
    right->set_offsets(-RIGHT_INSET, -LEFT_TOP, -RIGHT_INSET + ROW_WIDTH, -LEFT_TOP + group_h);
    for (auto* g : {left, right})
        g->set_mouse_filter(platform::MouseFilter::Ignore);
    // Each side counts its own rows, so "look" starts again at index 0 although three left rows
    // precede it.
    int row_on_side[2] = {0, 0};
    for (const HintRow& r : HINT_ROWS)
        _make_hint(r.name, r.left, row_on_side[r.left ? 0 : 1]++, r.key_text, r.key_width, r.action);
}

// The returned reference points into the row vector and may dangle once another row is added.
ControlHintBar::Hint& ControlHintBar::_make_hint(const std::string& name, bool left, int row_index,
                                                 const std::string& key_text, float key_width,
                                                 const std::string& action_text) {
    auto* group = static_cast<platform::Control*>(child(left ? 0 : 1));
    auto* row = group->make_child<platform::Control>(name);
    const glm::vec2 at{0.0f, ROW_STEP * static_cast<float>(row_index)};
    place(row, at.x, at.y, ROW_WIDTH, ROW_HEIGHT);
    // The pivot is the row's centre, so any scaling or rotation would act about the middle.
    row->set_pivot_offset({ROW_WIDTH * 0.5f, ROW_HEIGHT * 0.5f});
    row->set_mouse_filter(platform::MouseFilter::Ignore);

    auto* strip = row->make_child<platform::TextureRect>("Strip");
    strip->set_texture(left ? swash_left_ : swash_right_);
    strip->set_ignore_texture_size(true);
    strip->set_stretch_mode(platform::TextureStretchMode::Scale);
    strip->set_anchors_and_offsets_preset(platform::LayoutPreset::FullRect);
    strip->set_mouse_filter(platform::MouseFilter::Ignore);

    auto* action = row->make_child<platform::Label>("Action", action_text);
    action->set_vertical_alignment(platform::VAlign::Center);
    action->set_font_size(20);
    action->set_font_color(WHITE);
    action->set_outline(2, OUTLINE);
    action->set_mouse_filter(platform::MouseFilter::Ignore);
    if (label_font_) action->set_font(label_font_);

    Hint h;
    h.row = row;
    h.action = action;
    h.strip = strip;
    h.base_position = at;
    h.left = left;
    hints_.emplace_back(name, h);
    // The badge is set on the stored copy, not on the local one, because the badge pointer, text
    // and width are written into the record that is passed.
    Hint& kept = hints_.back().second;
    _set_badge(kept, key_text, key_width);
    return kept;
}

// Also used to replace a badge: the old one is queued for removal and the record then points at
// the new one, so a key pointer taken earlier must not be kept across a refresh.
void ControlHintBar::_set_badge(Hint& h, const std::string& key_text, float key_width) {
    if (h.key) h.key->queue_free();
    std::unique_ptr<platform::Control> badge = _build_reference_badge(key_text, key_width);
    const float x = h.left ? 12.0f : 18.0f;
    const float w = badge->custom_minimum_size().x;
    place(badge.get(), x, 9.0f, w, BADGE_HEIGHT);
    h.key = h.row->add_child(std::move(badge));
    h.key_text = key_text;
    h.key_width = key_width;
    // The label starts past the badge's right end; it reaches to 12 px short of the row's end.
    const float label_x = x + key_width + LABEL_GAP;
    // For "Q" on the left the label starts at 12 + 48 + 16 = 76 and is 278 - 12 - 76 = 190 wide. A
    // wider key therefore moves the label and narrows it.
    place(h.action, label_x, (ROW_HEIGHT - 52.0f) * 0.5f, ROW_WIDTH - 12.0f - label_x, 52.0f);
}

// Badges are rebuilt even when the text is unchanged. Before the rows are built, or without a
// callback, this does nothing.
void ControlHintBar::_refresh_hint_keys(const std::function<std::string(Action)>& binding_text) {
    if (!binding_text) return;
    // Joined in the order forward, left, back, right, the bindings W, A, S and D give exactly
    // "WASD" and so the grouped badge; another combination becomes one wide cap.
    const std::string move = binding_text(Action::MoveForward) + binding_text(Action::MoveLeft) +
                             binding_text(Action::MoveBack) + binding_text(Action::MoveRight);
    const std::pair<const char*, std::string> wanted[] = {
        {"skill", binding_text(Action::Skill)},   {"jump", binding_text(Action::Jump)},
        {"move", move},                           {"attack", binding_text(Action::Attack)},
        {"heavy", binding_text(Action::HeavyAttack)},
    };
    for (const auto& [name, text] : wanted) {
        for (auto& [n, h] : hints_)
            if (n == name && h.key) _set_badge(h, text, key_width_for(text));
    }
}

// Hiding the skill row leaves a gap, since the other rows keep their fixed places. An unknown
// state acts as "normal", which also brings the skill row back.
void ControlHintBar::apply_mode_state(const std::string& state) {
    const ModeTexts* texts = &MODE_TEXTS[0];
    for (const ModeTexts& t : MODE_TEXTS)
        if (state == t.state) texts = &t;
    for (auto& [name, h] : hints_) {
        if (name == "attack") h.action->set_text(texts->attack);
        if (name == "heavy") h.action->set_text(texts->heavy);
        if (name == "skill") h.row->set_visible(texts->skill_shown);
    }
}

// Left rows start further left and right rows further right. The shift is taken from the resting
// position, so repeated calls do not add up.
void ControlHintBar::_prepare_control_reveal() {
    for (auto& [name, h] : hints_) {
        const float out = h.left ? -REVEAL_SHIFT : REVEAL_SHIFT;
        h.row->set_position(h.base_position + glm::vec2(out, 0.0f));
        glm::vec4 m = h.row->modulate();
        m.a = 0.0f;
        h.row->set_modulate(m);
    }
}

// Moves the row from wherever it is now, so the preparation has to run first for a visible slide.
void ControlHintBar::_reveal_hint(const std::string& hint_name) {
    for (auto& [name, h] : hints_) {
        if (name != hint_name) continue;
        // Outside the tree no tween is made, and the row stays as it was, transparent if it had
        // been prepared.
        if (!is_inside_tree()) return;
        std::shared_ptr<platform::Tween> tween = create_tween();
        // Move and fade run together; in sequence the row would slide in unseen and only then
        // appear.
        tween->set_parallel(true);
        platform::tween_position(*tween, h.row, h.base_position, REVEAL_MOVE_TIME)
            .set_trans(platform::Trans::Quart)
            .set_ease(platform::Ease::Out);
        // Only the alpha is changed, so a tint on the row survives the fade.
        glm::vec4 opaque = h.row->modulate();
        opaque.a = 1.0f;
        platform::tween_modulate(*tween, h.row, opaque, REVEAL_FADE_TIME)
            .set_trans(platform::Trans::Quad)
            .set_ease(platform::Ease::Out);
        return;
    }
}

// Gives null for an unknown name or before building. The pointer stays good afterwards, as rows
// are added only during the one build.
const ControlHintBar::Hint* ControlHintBar::hint(const std::string& name) const {
    for (const auto& [n, h] : hints_)
        if (n == name) return &h;
    return nullptr;
}

}  // namespace vantrel
