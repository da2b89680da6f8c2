// The countdown that starts a match (3, 2, 1, GO, then control goes to the fighters) and the numbers
// beside each fighter.
#include "game/menus/match_intro.h"

#include <iterator>

#include "game/fighter/fighter.h"
#include "game/menus/control_hints.h"
#include "game/menus/ink_kit.h"
#include "game/menus/match_flow.h"
#include "game/menus/menu_host.h"
#include "game/menus/pause_menu.h"
#include "game/shell/settings_manager.h"
#include "platform/core/scene_tree.h"
#include "platform/render/visual_instance.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/button.h"

namespace vantrel {

namespace {
constexpr glm::vec4 COUNT_INK{0.03f, 0.03f, 0.04f, 1.0f};
constexpr glm::vec4 WHITE{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec2 COUNTDOWN_SIZE{360.0f, 180.0f};
constexpr float SIDE_COUNT_OUT = 0.95f;    // m beside the fighter, along the camera's right
constexpr float SIDE_COUNT_UP = 1.15f;     // m above its feet
// With the font size of 190 set below, a number stands about 190 * 0.0042 = 0.8 m tall in the
// world.
constexpr float SIDE_COUNT_PIXEL = 0.0042f;  // m per pixel
constexpr double SIDE_COUNT_POP_TIME = 0.16;  // s
constexpr float SIDE_COUNT_POP_SCALE = 1.45f;
}  // namespace

// Makes the centre label once and leaves it hidden; a second call returns at the guard. With all
// four anchors at 0.5 the offsets run from the middle of the layer, so at the 1280x720 design size
// the 360x180 box covers x 460 to 820 and y 270 to 450.
void MatchIntro::_build_countdown() {
    if (_countdown_label) return;
    _countdown_label = flow_.make_child<platform::Label>("Countdown");
    _countdown_label->set_font_size(84);
    _countdown_label->set_font_color(COUNT_INK);
    _countdown_label->set_outline(7, WHITE);
    _countdown_label->set_horizontal_alignment(platform::HAlign::Center);
    _countdown_label->set_vertical_alignment(platform::VAlign::Center);
    _countdown_label->set_anchors(0.5f, 0.5f, 0.5f, 0.5f);
    _countdown_label->set_offsets(-COUNTDOWN_SIZE.x * 0.5f, -COUNTDOWN_SIZE.y * 0.5f, COUNTDOWN_SIZE.x * 0.5f,
                                  COUNTDOWN_SIZE.y * 0.5f);
    // The box lies across the middle of the screen, so it must let the pointer through to what is
    // under it.
    _countdown_label->set_mouse_filter(platform::MouseFilter::Ignore);
    _countdown_label->hide();
}

const std::string& MatchIntro::countdown_text() const {
    // The result is a reference, so the empty answer needs a string that outlives the call.
    static const std::string none;
    if (_countdown_label && _countdown_label->is_visible()) return _countdown_label->text();
    if (const platform::Label3D* side = side_count_label(0); side && side->is_visible()) return side->text;
    return none;
}

// ------------------------------------------------------------------ the side numbers

platform::Label3D* MatchIntro::side_count_label(int index) const {
    // Null stands both for an index outside the list and for a label that is gone, so callers need
    // just one check.
    return index >= 0 && index < static_cast<int>(_side_counts.size()) ? _side_counts[size_t(index)].get() : nullptr;
}

bool MatchIntro::_show_side_count(const std::string& text_value) {
    MenuHost* h = host();
    Fighter* p = player();
    if (!h || !p || !flow_.host_node()) return false;
    // The position in this list is also the label's slot and the camera index: 0 is the player, 1
    // the local versus rival.
    std::vector<Fighter*> fighters{p};
    if (h->is_local_versus() && flow_.enemy()) fighters.push_back(flow_.enemy());
    for (size_t i = 0; i < fighters.size(); ++i) {
        // Slots are filled on first use and kept for later counts. The label hangs under the
        // host's node, not under this layer, so a slot whose label has gone reads as null and gets
        // a new one.
        if (_side_counts.size() <= i) _side_counts.resize(i + 1);
        platform::Label3D* label = _side_counts[i].get();
        if (!label) {
            label = flow_.host_node()->make_child<platform::Label3D>("SideCountdown" + std::to_string(i));
            label->billboard = platform::BillboardMode::Enabled;
            // The number shows through whatever stands in front of it, and its priority of 10
            // against the outline's 9 draws the fill over the outline.
            label->no_depth_test = true;
            label->render_priority = 10;
            label->outline_render_priority = 9;
            label->pixel_size = SIDE_COUNT_PIXEL;
            label->font_path = ink_ui::INK_FONT_TITLE;
            label->font_size = 190;
            label->outline_size = 34;
            label->modulate = COUNT_INK;
            label->outline_modulate = WHITE;
            label->cast_shadow = false;
            _side_counts[i] = platform::Ref<platform::Label3D>(label);
        }
        // World +X is the fallback when no camera views this fighter. The place is worked out anew
        // for each number, not each frame: a fighter at the origin with this fallback gets its
        // number at (0.95, 1.15, 0).
        glm::vec3 side{1.0f, 0.0f, 0.0f};
        glm::vec3 right;
        if (h->camera_flat_right(static_cast<int>(i), right)) side = right;
        label->text = text_value;
        label->set_global_position(fighters[i]->global_position() + side * SIDE_COUNT_OUT +
                                   glm::vec3(0.0f, SIDE_COUNT_UP, 0.0f));
        label->set_visible(true);
        label->set_scale(glm::vec3(SIDE_COUNT_POP_SCALE));
        if (label->is_inside_tree()) {
            // The tween holds a Ref, not the raw pointer, because the label can go away before the
            // 0.16 s are over. The Back curve dips slightly past 1.0 before it settles there.
            platform::Ref<platform::Label3D> ref(label);
            std::shared_ptr<platform::Tween> pop = label->create_tween();
            pop->tween_method<float>([ref](float s) {
                if (platform::Label3D* l = ref.get()) l->set_scale(glm::vec3(s));
            }, SIDE_COUNT_POP_SCALE, 1.0f, SIDE_COUNT_POP_TIME)
                .set_trans(platform::Trans::Back)
                .set_ease(platform::Ease::Out);
        }
    }
    return true;
}

void MatchIntro::_hide_side_count() {
    for (auto& ref : _side_counts)
        if (platform::Label3D* l = ref.get()) l->set_visible(false);
}

// ------------------------------------------------------------------ the countdown

void MatchIntro::_cancel_intro() {
    // The new token does not wake a waiting countdown: that one sees the mismatch when its current
    // wait ends and returns without touching anything. So the labels are hidden here, and fighter
    // input stays off, as the countdown left it.
    ++_intro_token;
    if (_countdown_label) _countdown_label->hide();
    _hide_side_count();
}

double MatchIntro::_scaled_step() const {
    const platform::SceneTree* t = tree();
    // Slowed time stretches the countdown, and a time scale of 0 holds it. Without a tree each
    // step counts as a full second, so the waits still end.
    return t ? t->physics_step_seconds() * t->time_scale() : 1.0;
}

// The countdown's waits are counted on the fixed steps from its start (each resumes at the start of
// the first step at or after its time), so control comes on at the same step however the frames fall.
platform::Task MatchIntro::_run_intro() {
    // Taking a new token retires any countdown still waiting; each wait below is followed by a
    // check against it.
    const int token = ++_intro_token;
    flow_.set_fighters_input(false);
    MenuHost* h = host();
    if (!mobile() && !(h && h->is_local_versus()) && flow_.hints()._hints_enabled()) {
        flow_.hints().set_controls_visible(true);
        flow_.hints()._prepare_control_reveal();
    }
    struct Count {
        const char* text;
        const char* left_hint;
        const char* right_hint;
    };
    // Each number brings up two of the control hints along with it.
    static constexpr Count COUNTS[] = {{"3", "skill", "look"}, {"2", "jump", "attack"}, {"1", "move", "heavy"}};
    // Decided on the "3" and kept for the "2" and "1".
    bool centre = false;
    double elapsed = 0.0;  // s since the countdown began, as the steps count it
    for (size_t i = 0; i < std::size(COUNTS); ++i) {
        const Count& c = COUNTS[i];
        const bool side = _show_side_count(c.text);
        // The centre number stands in only when no side number could be placed.
        if (i == 0) centre = !side;
        if (_countdown_label) {
            _countdown_label->set_text(c.text);
            _countdown_label->set_visible(centre);
        }
        _ui_sound("count_tick", -6.0);
        flow_.hints()._reveal_hint(c.left_hint);
        flow_.hints()._reveal_hint(c.right_hint);
        // The limits are measured from the start, so rounding up to whole steps does not add up.
        // At 60 steps a second and normal speed the numbers end on steps 26, 51 and 76 (0.42, 0.84
        // and 1.26 s), where separate waits would give 26, 52 and 78.
        for (const double until = COUNT_STEP * static_cast<double>(i + 1); elapsed + STEP_EPSILON < until;
             elapsed += _scaled_step())
            co_await platform::next_physics_step();
        if (token != _intro_token) co_return;
    }
    _hide_side_count();
    if (_countdown_label) {
        _countdown_label->set_text("GO!");
        _countdown_label->show();
    }
    _ui_sound("count_go", -3.0);
    if (MenuHost* m = host()) m->play_music("battle", 0.9);
    // Control is due at 3 * 0.42 + 0.34 = 1.60 s, exactly 96 steps at 60 a second. STEP_EPSILON
    // keeps a sum that lands a hair under 1.60 from costing a 97th step.
    for (const double until = COUNT_STEP * std::size(COUNTS) + GO_TO_CONTROL; elapsed + STEP_EPSILON < until;
         elapsed += _scaled_step())
        co_await platform::next_physics_step();
    if (token != _intro_token) co_return;

    if (_countdown_label) _countdown_label->hide();
    flow_.set_fighters_input(true);
    if (mobile() && flow_.pause_menu()._mobile_pause_button) flow_.pause_menu()._mobile_pause_button->show();
    // Fetched again because the host's node may have gone during the waits, which makes the
    // earlier pointer unusable.
    h = host();
    if (h) h->on_match_control_started();
    // Checked after the host has been told that the match runs, so a pause on this side does not
    // hold back the start. Returning here also skips the crosshair, the touch controls and the
    // pointer update below.
    if (flow_.pause_menu()._online_pause_active) {
        // Paused during an online countdown: the pause holds through GO, and the resume gives control back.
        flow_.pause_menu()._online_pause_restore_input = true;
        flow_._set_local_input(false);
        flow_._hide_gameplay_hud();
        co_return;
    }
    if (h) {
        h->set_crosshair_visible(true);
        h->set_mobile_gameplay_visible(true);
    }
    flow_._update_mouse_capture();
}

}  // namespace vantrel
