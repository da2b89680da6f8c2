/*
 * Draws a cannon's aiming reticle from a snapshot of a fighter's aim state. show_for brings the
 * snapshot's numbers into range, stores them, centres the control on the view and asks for a
 * redraw. process eases the ring radius and the lock amount toward the targets set by the stored
 * flags, and leaves both alone while the control is hidden. draw changes no state: it lays out the
 * parts around the control's centre, with the arc, brackets, bar and pips placed from the eased
 * radius.
 */
#include "game/hud/cannon_reticle.h"

#include <algorithm>
#include <cmath>

#include "game/fighter/fighter.h"
#include "platform/core/maths.h"
#include "platform/core/scene_tree.h"

namespace vantrel {

using platform::PI;

namespace {

glm::vec4 lightened(const glm::vec4& c, float amount) {
    return {glm::mix(glm::vec3(c), glm::vec3(1.0f), amount), c.a};
}

glm::vec4 faded(glm::vec4 c, float alpha) {
    c.a = alpha;
    return c;
}

void ring(platform::CanvasCommandList& list, glm::vec2 c, float radius, float from, float to, float width,
          const glm::vec4& color, int segments) {
    platform::DrawArc arc;
    arc.center = c;
    arc.radius = radius;
    arc.start_angle = from;
    arc.end_angle = to;
    arc.filled = false;
    arc.width = width;
    arc.color = color;
    arc.segments = segments;
    list.draw_arc(arc);
}

}  // namespace

AimReadout AimReadout::of(const Fighter& f) {
    AimReadout r;
    r.ink_color = f.ink_color;
    r.ammo = f.aim_ammo();
    r.ammo_max = f.aim_ammo_max();
    r.time_ratio = f.aim_time_ratio();
    r.zoomed = f.is_cannon_zoomed();
    r.on_target = f.aim_on_target();
    r.final_blast = f.is_cannon_aiming();
    r.special_ratio = f.aim_special_ratio();
    return r;
}

CannonReticle::CannonReticle(std::string name) : platform::Control(std::move(name)) {
    set_mouse_filter(platform::MouseFilter::Ignore);
    set_size(SIZE);
    set_custom_minimum_size(SIZE);
    hide();
}

void CannonReticle::show_for(const Fighter& fighter, glm::vec2 view_centre) {
    show_for(AimReadout::of(fighter), view_centre);
}

void CannonReticle::show_for(const AimReadout& r, glm::vec2 view_centre) {
    // Half the size is taken off because draw uses the middle of the control as its centre, which
    // then falls on view_centre.
    const glm::vec2 at = view_centre - SIZE * 0.5f;
    if (position() != at) set_position(at);
    if (!is_visible()) show();
    ink_color = r.ink_color;
    ammo = std::max(0, r.ammo);
    ammo_max = std::max(0, r.ammo_max);
    // Checked for finiteness first, since clamp would let a NaN through; 0 makes draw leave out
    // the arc.
    time_ratio = std::isfinite(r.time_ratio) ? std::clamp(r.time_ratio, 0.0f, 1.0f) : 0.0f;
    zoomed = r.zoomed;
    on_target = r.on_target;
    final_blast = r.final_blast;
    // Capped only from above: a negative ratio must survive, because it tells draw to leave out
    // the bar. A non-finite value becomes -1 for the same effect.
    special_ratio = std::isfinite(r.special_ratio) ? std::min(r.special_ratio, 1.0f) : -1.0f;
    queue_redraw();
}

void CannonReticle::process(double delta) {
    if (!is_visible()) return;
    const float dt = static_cast<float>(std::max(0.0, delta));
    const float want = zoomed ? ZOOM_RING_RADIUS : RING_RADIUS;
    // Exponential easing closes the same share of the gap over a given time at any frame rate, and
    // cannot overshoot however long the frame.
    _radius += (want - _radius) * (1.0f - std::exp(-RADIUS_EASE * dt));
    const float lock_to = on_target ? 1.0f : 0.0f;
    const float step = LOCK_RATE * dt;
    // Moves at a constant rate, and the min and max stop it exactly on 0 or 1.
    _lock = _lock < lock_to ? std::min(lock_to, _lock + step) : std::max(lock_to, _lock - step);
}

glm::vec4 CannonReticle::ring_color() const {
    return glm::mix(WHITE, lightened(ink_color, 0.15f), std::clamp(_lock, 0.0f, 1.0f));
}

int64_t CannonReticle::_now_msec() const {
    return tree() ? tree()->ticks_msec() : 0;
}

void CannonReticle::_line(platform::CanvasCommandList& list, glm::vec2 a, glm::vec2 b, const glm::vec4& color,
                          float width, float shadow_width) const {
    // The shadow goes first to lie beneath the line, and its alpha is scaled by the line's, so it
    // fades together with the brackets.
    list.draw_line(a, b, faded(SHADOW, SHADOW.a * color.a), shadow_width);
    list.draw_line(a, b, color, width);
}

void CannonReticle::draw(platform::CanvasCommandList& list) {
    const glm::vec2 c = size() * 0.5f;
    const glm::vec4 ring_col = ring_color();

    // 1. The ring.
    ring(list, c, _radius, 0.0f, 2.0f * PI, 4.0f, SHADOW, RING_SEGMENTS);
    ring(list, c, _radius, 0.0f, 2.0f * PI, 2.0f, ring_col, RING_SEGMENTS);

    // 2. The time arc, clockwise from the top.
    if (time_ratio > 0.0f) {
        // Canvas y points down, so growing angles run clockwise: a ratio of 0.25 goes from the top
        // to the right-hand side.
        const float from = -0.5f * PI;
        const float to = from + 2.0f * PI * time_ratio;
        // Segments shrink with the arc's length to keep its smoothness even, with at least two for
        // a sliver.
        const int segments = std::max(2, static_cast<int>(std::ceil(RING_SEGMENTS * time_ratio)));
        ring(list, c, _radius + 6.0f, from, to, 5.0f, SHADOW, segments);
        ring(list, c, _radius + 6.0f, from, to, 3.0f, ink_color, segments);
    }

    // 3. The cross and its centre dot.
    const float inner = 4.0f;
    const float outer = inner + (zoomed ? 8.0f : 10.0f);
    for (const glm::vec2 d : {glm::vec2(-1, 0), glm::vec2(1, 0), glm::vec2(0, -1), glm::vec2(0, 1)})
        _line(list, c + d * inner, c + d * outer, ring_col, 2.0f, 4.0f);
    list.draw_circle(c, 1.6f, ring_col, true);

    // 4. Lock-on brackets closing in on the centre.
    if (_lock > 0.01f) {
        // The brackets start 22 outside the ring and end 11 outside it as the lock goes from 0 to
        // 1.
        const float reach = glm::mix(_radius + 22.0f, _radius + 11.0f, _lock);
        const glm::vec4 col = faded(ink_color, _lock);
        for (const glm::vec2 s : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
            // 0.72 is close to 1 / sqrt(2), so the corner lies about reach from the centre along
            // the diagonal.
            const glm::vec2 corner = c + s * (0.72f * reach);
            _line(list, corner, corner - glm::vec2(s.x * 8.0f, 0.0f), col, 3.0f, 5.0f);
            _line(list, corner, corner - glm::vec2(0.0f, s.y * 8.0f), col, 3.0f, 5.0f);
        }
    }

    // 5. The dragon special's bar (splash mode only).
    if (special_ratio >= 0.0f) {
        const bool full = special_ratio >= 0.999f;
        // The time wraps where 0.012 * 523599 is about 6283.19, or 1000 full sine periods, so the
        // pulse does not jump and the float argument stays small enough to be precise.
        const float pulse = full ? 0.5f + 0.5f * std::sin(0.012f * static_cast<float>(_now_msec() % 523599)) : 0.0f;
        // The bar's left edge is worked out from this width, so the pulse widens it evenly on both
        // sides.
        const float w = SPECIAL_BAR_WIDTH + (full ? 8.0f * pulse : 0.0f);
        const float h = full ? 9.0f : SPECIAL_BAR_HEIGHT;
        const platform::Rect2 bar({c.x - w * 0.5f, c.y + _radius + SPECIAL_BAR_GAP}, {w, h});
        list.draw_rect(bar.grown(2.0f), SHADOW);
        list.draw_rect(bar, faded(WHITE, 0.35f));
        const glm::vec4 fill = full ? lightened(ink_color, 0.25f * pulse) : ink_color;
        list.draw_rect(platform::Rect2(bar.position, {w * std::clamp(special_ratio, 0.0f, 1.0f), h}), fill);
        if (full) list.draw_rect_outline(bar.grown(5.0f), faded(WHITE, 0.5f + 0.5f * pulse), 2.0f);
    }

    // 6. Ammunition pips: the last `ammo` are the loaded ones; the last pip is the final blast.
    if (ammo_max > 0) {
        const float y = c.y + _radius + PIP_ROW_GAP;
        const int n = ammo_max;
        for (int i = 0; i < n; ++i) {
            // Centres the row on c.x: three pips sit at -1, 0 and 1 gaps, four at -1.5, -0.5, 0.5
            // and 1.5.
            const glm::vec2 at(c.x + (static_cast<float>(i) - 0.5f * static_cast<float>(n - 1)) * PIP_GAP, y);
            const bool last = i == n - 1;
            const float r = last && final_blast ? FINAL_PIP_RADIUS : PIP_RADIUS;
            list.draw_circle(at, r + 1.6f, SHADOW, true);
            // With n = 5 and ammo = 2, pips 3 and 4 are filled, so the row empties from the left.
            // If ammo exceeds n, the whole row is filled.
            if (i >= n - ammo) {
                list.draw_circle(at, r, last && final_blast ? lightened(ink_color, 0.25f) : ink_color, true);
            } else {
                platform::DrawArc empty;
                empty.center = at;
                empty.radius = r;
                empty.filled = false;
                empty.width = 1.4f;
                empty.color = faded(WHITE, 0.55f);
                list.draw_arc(empty);
            }
        }
    }
}

}  // namespace vantrel
