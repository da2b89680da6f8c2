// Main's effects: the effects system is built once the ink images are loaded and sees the game
// through a small host (the camera, the ink store, the fighters, the impact player, the online
// roles); what the fighters' steps recorded is shown through it once each step is over.
#include <algorithm>
#include <span>

#include "game/effects/effects_system.h"
#include "game/fighter/fighter.h"
#include "game/fighter/fighter_presentation.h"
#include "game/main/main.h"
#include "game/net/multiplayer_client.h"
#include "game/rules/hit_feedback.h"
#include "game/shell/camera_rig.h"
#include "platform/audio/audio_player.h"

namespace vantrel {

namespace {

// Links Main and its effects system in both directions. Effects reach the camera, the ink, the
// fighters and the network through MainEffectHost, which looks each one up on Main at the moment
// of the call rather than keeping a copy. The other way, _present_events empties the queue of
// match events and sends each by its type to the effects system, the hit feedback, the fighter
// presentation or a camera rig. The spawn forwards at the end serve some of those handlers as well
// as direct callers, and do nothing while effects is null.
class MainEffectHost : public EffectHost {
public:
    explicit MainEffectHost(Main& main) : m_(main) {}
    std::optional<glm::vec3> view_point() const override {
        // Without a rig the answer is empty rather than the world's origin, so a caller can tell
        // "no view" from a camera standing at zero.
        if (!m_.camera_rig) return std::nullopt;
        return m_.camera_rig->get_camera_global_position();
    }
    void add_shake(float amount) override {
        if (m_.camera_rig) m_.camera_rig->add_shake(amount);
    }
    void add_impact_punch(float amount) override {
        if (m_.camera_rig) m_.camera_rig->add_impact_punch(amount);
    }
    void paint_ink(const glm::vec3& p, const glm::vec3& n, const glm::vec4& c, float r) override { m_.paint_ink(p, n, c, r); }
    void paint_floor_ink(const glm::vec3& p, const glm::vec4& c, float r) override { m_.paint_floor_ink(p, c, r); }
    void paint_floor_cluster(const glm::vec3& p, const glm::vec4& c, float r, int density) override {
        m_.paint_floor_cluster(p, c, r, density);
    }
    void paint_floor_stroke(const glm::vec3& p, const glm::vec3& d, const glm::vec4& c, float len, float w) override {
        m_.paint_floor_stroke(p, d, c, len, w);
    }
    // Side 0 is the player and every other value, 1 or -1 alike, is the enemy.
    platform::Node3D* fighter(int side) const override { return side == 0 ? m_.player : m_.enemy; }
    bool local_versus() const override { return m_.local_versus; }
    platform::AudioPlayer3D* impact_audio() const override { return m_._impact_audio; }
    bool is_online_guest() const override { return m_._is_online_guest(); }
    bool is_online_host() const override { return m_._is_online_host(); }
    // Without a network client the event is dropped. The online role is not tested here, so a
    // caller that depends on it asks is_online_host or is_online_guest itself.
    void send_combat_event(const platform::Value& event) override {
        if (m_.network_client) m_.network_client->send_combat_event(event);
    }

private:
    Main& m_;
};

}  // namespace

void Main::_build_effects() {
    // The host comes first because the system is handed a bare pointer to it. effect_host_ keeps
    // the ownership and must hold the host for as long as the system may call it.
    effect_host_ = std::make_unique<MainEffectHost>(*this);
    effects = make_child<EffectsSystem>(effect_host_.get());
    effects->set_textures(textures._stroke_cache, textures._splat_cache, textures._droplet_texture);
}

void Main::_spawn_hit_ink_card(const glm::vec3& position, const glm::vec4& color, double strength) {
    if (effects) effects->_spawn_hit_ink_card(position, color, static_cast<float>(strength));
}
void Main::spawn_slash_cut_mark(const glm::vec3& position, const glm::vec4& color, double strength, bool cross) {
    if (effects) effects->spawn_slash_cut_mark(position, color, static_cast<float>(strength), cross);
}

// ---- the step's events

namespace {
// Inherits from every lambda it is given and brings their call operators into one overload set, so
// std::visit can pick the handler by the event's type. Without the using line the call would be
// ambiguous between the bases.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Lets the lambdas' types, which have no names to write out, be deduced from the braces.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;
}  // namespace

// With nothing pending it returns at once; otherwise the events are either discarded or passed one
// by one to the handler for their type. Handlers may only show things: they are skipped as a whole
// when events_shown is off, so a change to the match made in one of them would make a watched game
// differ from an unwatched one.
void Main::_present_events() {
    MatchEvents& queue = events();
    if (queue.pending().empty()) return;
    // Nobody sees this game: what the steps recorded is forgotten unread (the match lost nothing: all
    // it changes, the ink included, the step did itself).
    if (!events_shown) {
        // Returning without the clear would leave the events pending, to appear late if
        // events_shown were turned on afterwards.
        queue.clear();
        return;
    }
    // There is no catch-all handler, so an event type added to MatchEvent needs its own lambda
    // here before std::visit will compile.
    const Overloaded show{
        [this](const KiJumpBurstEvent& e) {
            // Goes straight to the effects system because Main's own spawn_ki_jump_burst has no
            // parameter for the recorded stroke angles.
            if (effects) effects->spawn_ki_jump_burst(e.position, e.color, e.stroke_angles);
        },
        [this](const KiLandingBurstEvent& e) { spawn_ki_landing_burst(e.position, e.color, e.impact_speed); },
        [this](const KiHoverWispEvent& e) { spawn_ki_hover_wisp(e.position, e.color); },
        [this](const DashSpeedLinesEvent& e) { spawn_dash_speed_lines(e.position, e.direction, e.color); },
        [this](const KiThresholdEvent& e) { spawn_ki_threshold(e.origin, e.color, e.text); },
        [this](const ChargePulseEvent& e) { spawn_charge_pulse(e.position, e.color); },
        [this](const SwingArcEvent& e) {
            // The clamp runs before the cast, since a negative count would turn into a huge
            // size_t: -1 gives an empty span, and a count above MAX_SWING_DROPS gives that
            // maximum. The span views the event's own array without copying it, so it is valid
            // only while the event is.
            if (effects)
                effects->spawn_swing_arc(e.origin, e.forward, e.color, e.heavy, e.combo_tier,
                                         std::span(e.drops).first(static_cast<size_t>(std::clamp(e.drop_count, 0, MAX_SWING_DROPS))));
        },
        [this](const FinisherWindupEvent& e) { spawn_finisher_windup(e.origin, e.forward, e.color); },
        [this](const MangaImpactBurstEvent& e) { spawn_manga_impact_burst(e.origin, e.color); },
        [this](const ShieldBlockEvent& e) { spawn_shield_block(e.position, e.color); },
        [this](const WallImpactEvent& e) { spawn_wall_impact(e.position, e.normal, e.color); },
        [this](const ProjectileImpactEvent& e) { spawn_projectile_impact(e.position, e.color, e.cannon); },
        [this](const HeavyWindupEvent& e) { spawn_heavy_windup(e.origin, e.color); },
        [this](const HeavyDescentEvent& e) { spawn_heavy_descent(e.origin, e.forward, e.color); },
        [this](const HeavyAoeSplashEvent& e) { spawn_heavy_aoe_splash(e.origin, e.color, e.radius); },
        [this](const HitEffectsEvent& e) {
            if (hit_feedback) hit_feedback->present_hit(e);
        },
        [this](const KoMomentEvent& e) {
            if (hit_feedback) hit_feedback->present_ko_moment(e);
        },
        [this, &queue](const InkBandEvent& e) {
            // A band that is not spawned is not recorded in bands_ either, so a later dissolve
            // event for its id simply finds nothing.
            if (!effects) return;
            // The event does not carry its points and hints; the queue looks them up from it. They
            // have to be read while the queue still holds them, and are copied into vectors for
            // the ribbon below.
            const auto points = queue.points(e);
            const auto hints = queue.hints(e);
            InkRibbon* ribbon = effects->spawn_ink_shape(
                std::vector<glm::vec3>(points.begin(), points.end()), std::vector<glm::vec3>(hints.begin(), hints.end()),
                e.color, e.width, e.hold, e.dissolve, e.follow.get(), e.drops, e.inner);
            if (!ribbon) return;
            // Entries whose ribbon handle has become empty are swept out before the new one is
            // added, which keeps the list from growing with every band. With ids 4, 5 and 6 listed
            // and the ribbon of 5 gone, adding 7 leaves 4, 6 and 7.
            std::erase_if(bands_, [](const auto& b) { return !b.second; });
            // The id is what ties this ribbon to the InkBandDissolveEvent that may follow.
            bands_.emplace_back(e.id, ribbon);
        },
        [this](const InkBandDissolveEvent& e) {
            // Goes through the whole list, so every live ribbon under this id dissolves, and an
            // unknown id does nothing. The entry stays in bands_ until a later band's sweep finds
            // its handle empty.
            for (auto& [id, ribbon] : bands_)
                if (id == e.id && ribbon) ribbon->dissolve_now();
        },
        [](const FighterSoundEvent& e) { FighterPresentation::play_event(e); },
        [](const CameraPunchEvent& e) {
            // The punch goes to the rig named by the event, not to Main's camera_rig, and is
            // dropped if that handle is empty.
            if (VantrelCameraRig* rig = e.rig.get()) rig->add_impact_punch(e.amount);
        },
    };
    // The callback refers to show, which lives in this call's stack frame, so it must not be kept
    // beyond consume.
    queue.consume([&show](const MatchEvent& e) { std::visit(show, e); });
}

// ---- forwards

void Main::spawn_ki_jump_burst(const glm::vec3& p, const glm::vec4& c) {
    // This form has no stroke angles to give, unlike the handler for KiJumpBurstEvent, which
    // passes the recorded ones.
    if (effects) effects->spawn_ki_jump_burst(p, c);
}
void Main::spawn_ki_landing_burst(const glm::vec3& p, const glm::vec4& c, float speed) {
    if (effects) effects->spawn_ki_landing_burst(p, c, speed);
}
void Main::spawn_ki_hover_wisp(const glm::vec3& p, const glm::vec4& c) {
    if (effects) effects->spawn_ki_hover_wisp(p, c);
}
void Main::spawn_dash_speed_lines(const glm::vec3& p, const glm::vec3& d, const glm::vec4& c) {
    if (effects) effects->spawn_dash_speed_lines(p, d, c);
}
void Main::spawn_ki_threshold(const glm::vec3& p, const glm::vec4& c, const std::string& text) {
    if (effects) effects->spawn_ki_threshold(p, c, text);
}
void Main::spawn_charge_pulse(const glm::vec3& p, const glm::vec4& c) {
    if (effects) effects->spawn_charge_pulse(p, c);
}
// A direct call passes no ink drops; the recorded ones reach the effects system only through the
// SwingArcEvent handler.
void Main::spawn_swing_arc(const glm::vec3& o, const glm::vec3& f, const glm::vec4& c, bool heavy, int tier) {
    if (effects) effects->spawn_swing_arc(o, f, c, heavy, tier);
}
void Main::spawn_finisher_windup(const glm::vec3& o, const glm::vec3& f, const glm::vec4& c) {
    if (effects) effects->spawn_finisher_windup(o, f, c);
}
void Main::spawn_manga_impact_burst(const glm::vec3& o, const glm::vec4& c) {
    if (effects) effects->spawn_manga_impact_burst(o, c);
}
void Main::spawn_shield_block(const glm::vec3& p, const glm::vec4& c) {
    if (effects) effects->spawn_shield_block(p, c);
}
void Main::spawn_wall_impact(const glm::vec3& p, const glm::vec3& n, const glm::vec4& c) {
    if (effects) effects->spawn_wall_impact(p, n, c);
}
void Main::spawn_projectile_impact(const glm::vec3& p, const glm::vec4& c, bool cannon) {
    if (effects) effects->spawn_projectile_impact(p, c, cannon);
}
void Main::_spawn_ink_droplets(const glm::vec3& o, const glm::vec4& c, int count, float spread) {
    if (effects) effects->_spawn_ink_droplets(o, c, count, spread);
}
void Main::spawn_heavy_aoe_splash(const glm::vec3& o, const glm::vec4& c, float radius) {
    if (effects) effects->spawn_heavy_aoe_splash(o, c, radius);
}
void Main::spawn_heavy_windup(const glm::vec3& o, const glm::vec4& c) {
    if (effects) effects->spawn_heavy_windup(o, c);
}
void Main::spawn_heavy_descent(const glm::vec3& o, const glm::vec3& f, const glm::vec4& c) {
    if (effects) effects->spawn_heavy_descent(o, f, c);
}
// Takes the victim's node, where spawn_bind_runes takes a fixed position.
void Main::spawn_bind_rings(platform::Node3D* victim, const glm::vec4& c, float duration) {
    if (effects) effects->spawn_bind_rings(victim, c, duration);
}
void Main::spawn_bind_runes(const glm::vec3& o, const glm::vec4& c, float duration) {
    if (effects) effects->spawn_bind_runes(o, c, duration);
}
void Main::spawn_glyph_lock_burst(const glm::vec3& o, const glm::vec4& c, const std::string& symbol) {
    if (effects) effects->spawn_glyph_lock_burst(o, c, symbol);
}
void Main::spawn_glyph_shatter(const glm::vec3& o, const glm::vec4& c, const std::string& symbol) {
    if (effects) effects->spawn_glyph_shatter(o, c, symbol);
}
void Main::spawn_rune_burst(const glm::vec3& o, const glm::vec3& d, const glm::vec4& c, float quality) {
    if (effects) effects->spawn_rune_burst(o, d, c, quality);
}
void Main::spawn_cannon_rune_muzzle(const glm::vec3& o, const glm::vec4& c) {
    if (effects) effects->spawn_cannon_rune_muzzle(o, c);
}
void Main::spawn_cannon_muzzle_burst(const glm::vec3& o, const glm::vec4& c) {
    if (effects) effects->spawn_cannon_muzzle_burst(o, c);
}
void Main::spawn_ultimate_cannon_impact(const glm::vec3& p, const glm::vec4& c) {
    if (effects) effects->spawn_ultimate_cannon_impact(p, c);
}
void Main::spawn_projectile_trail(const glm::vec3& from, const glm::vec3& to, const glm::vec4& c, bool cannon,
                                  const std::string& effect_type) {
    if (effects) effects->spawn_projectile_trail(from, to, c, cannon, effect_type);
}

// Both lists are handed on as given; their lengths are not compared here.
void Main::spawn_ribbon_breakup(const std::vector<glm::vec3>& points, const std::vector<glm::vec3>& directions,
                                const glm::vec4& c, bool heavy) {
    if (effects) effects->spawn_ribbon_breakup(points, directions, c, heavy);
}

}  // namespace vantrel
