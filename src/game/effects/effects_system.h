#pragma once
// EffectsSystem: the world's effects. Every spawner builds a few short-lived objects (streaks, drops,
// rings, rune bars, cards, 3D text, ink bands) that animate themselves and vanish; nothing the system
// shows changes the game's state apart from the ink that landing drops and bursts paint through the
// host.
//
// Effect objects are records, not nodes: each is drawn as one instance of the multi-mesh of its look
// (its mesh, texture and blending), so the busiest burst is a handful of draws and a steady frame
// allocates nothing. Looks are made on first use and kept. Ink bands are InkRibbon nodes, children
// of this system, since their makers keep and change them.
//
// Clocks: objects run in game time (slowed by hit-stop and slow motion, still while paused), in real
// time (the ink boom, the cut marks: unslowed, still while paused) or in game time that keeps running
// while paused (the rune lock rings and the bind prison).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/effects/effect_host.h"
#include "game/effects/effect_track.h"
#include "game/effects/ink_ribbon.h"
#include "game/fighter/match_events.h"  // RingPath, ring_points
#include "platform/core/node3d.h"
#include "platform/core/random.h"
#include "platform/core/ref.h"
#include "platform/assets/texture.h"

namespace platform {
class MultiMesh;
class MultiMeshInstance3D;
class Label3D;
class Mesh;
class Material;
}  // namespace platform

namespace vantrel {


enum class FxClock : uint8_t { Game, Real, GamePaused };

// What an effect object is, for tests and for the few rules that differ by kind.
enum class FxTag : uint8_t {
    Streak,
    BrushTip,
    Droplet,
    AttackInkDrop,
    SlashAirDot,
    DashInkDot,
    ChargeInkDot,
    FinisherSuctionDot,
    LandingInkDrop,
    Ring,
    Strand,
    RuneBar,
    BoomCard,
    BoomBlob,
    HitSplashOutline,
    HitInkSplash,
    SlashCutMark,
    COUNT
};

// The look an object is drawn with: one multi-mesh each.
enum class FxStyle : uint8_t {
    Blend,       // unshaded, alpha-blended, two-sided, textured or not
    Glow,        // as Blend, and glowing in its own colour at the look's emission energy (rings, strands)
    Opaque,      // unshaded, opaque, glowing at the look's emission energy (rune bars)
    Solid,       // unshaded, opaque, lit by nothing, with the dark hull of Outline drawn after
    Outline,     // the dark hull of a solid: front faces culled
    Overlay,     // no depth test, above everything (cut marks); priority 10 + layer
};

enum class FxMesh : uint8_t { Quad, Box, Sphere, Torus };

class EffectsSystem : public platform::Node3D, public InkRibbonWorld {
public:
    // Drops and shape points that arrive from outside are clamped where they enter: counts to the
    // largest burst of the game (the ultimate impact's 90), paths to 128 points.
    static constexpr int MAX_DROPLETS = 90;
    static constexpr int MAX_SHAPE_POINTS = 128;
    static constexpr glm::vec3 FALLBACK_DIRECTION{0.0f, 0.0f, -1.0f};
    static constexpr glm::vec3 UP{0.0f, 1.0f, 0.0f};
    // The ki callout's start size: a 54 px line reads about 0.23 m tall above the fighter.
    static constexpr float KI_CALLOUT_PIXEL_SIZE = 0.0042f;  // m per pixel

    explicit EffectsSystem(EffectHost* host = nullptr);
    ~EffectsSystem() override;

    void set_host(EffectHost* host) { host_ = host; }
    // The texture caches (Main loads them once at start-up).
    void set_textures(std::vector<platform::TexturePtr> strokes, std::vector<platform::TexturePtr> splats,
                      platform::TexturePtr droplet);
    // Whether a brush-arc image loaded: the swing arc shows nothing without one.
    platform::Random& rng() { return rng_; }

    void enter_tree() override;
    void process(double delta) override;
    // Off when nothing is seen (a match run headless): effects are made, move and end as before, but
    // their instances are not written for drawing.
    bool drawn = true;

    // ---- the relay flags (online play sets them while it replays host events)
    bool applying_remote_fx = false;
    bool replaying_remote_hit = false;
    bool suppress_net_fx = false;

    // ---- building blocks
    InkRibbon* spawn_ink_shape(const std::vector<glm::vec3>& points, const std::vector<glm::vec3>& hints,
                               const glm::vec4& color, float width, float hold, float dissolve,
                               platform::Node3D* follow_node = nullptr, int drops = 0, float inner_share = 0.22f);
    void _spawn_air_streak(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color, float width,
                           float lifetime);
    void spawn_brush_tip_streak(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color, bool heavy);
    void _spawn_ink_droplets(const glm::vec3& origin, const glm::vec4& color, int count, float spread);

    // ---- brush and melee
    void spawn_swing_arc(const glm::vec3& origin, const glm::vec3& forward, const glm::vec4& color, bool heavy,
                         int combo_tier = 0, std::span<const AttackDropPath> drops = {});
    void spawn_ribbon_breakup(const std::vector<glm::vec3>& points, const std::vector<glm::vec3>& directions,
                              const glm::vec4& color, bool heavy) override;
    void spawn_bind_rings(platform::Node3D* victim, const glm::vec4& color, float duration);
    void spawn_ki_threshold(const glm::vec3& origin, const glm::vec4& color, const std::string& text_value);
    void spawn_dash_speed_lines(const glm::vec3& origin, const glm::vec3& direction, const glm::vec4& color);
    void spawn_ki_hover_wisp(const glm::vec3& origin, const glm::vec4& color);
    void spawn_heavy_aoe_splash(const glm::vec3& origin, const glm::vec4& color, float radius);
    void spawn_heavy_windup(const glm::vec3& origin, const glm::vec4& color);
    void spawn_heavy_descent(const glm::vec3& origin, const glm::vec3& forward, const glm::vec4& color);

    // ---- ki and runes
    // A glyph of bars ("bind_a": an X with a crossbar; any other kind: a plain X) in the glyph's own
    // x-y plane, placed by `local` inside the group (an effect's rune or the prison); the group's
    // tracks place, turn and scale it. Returns the number of bars.
    int _create_world_rune(const glm::vec4& color, const std::string& rune_kind, int group,
                           const glm::mat4& local = glm::mat4(1.0f));
    void spawn_glyph_lock_burst(const glm::vec3& origin, const glm::vec4& color, const std::string& symbol_name);
    void spawn_glyph_shatter(const glm::vec3& origin, const glm::vec4& color, const std::string& symbol_name);
    void spawn_manga_impact_burst(const glm::vec3& origin, const glm::vec4& color);
    void spawn_charge_pulse(const glm::vec3& origin, const glm::vec4& color);
    void spawn_bind_runes(const glm::vec3& origin, const glm::vec4& color, float duration);
    void spawn_rune_burst(const glm::vec3& origin, const glm::vec3& direction, const glm::vec4& color,
                          float quality);
    void spawn_finisher_windup(const glm::vec3& origin, const glm::vec3& forward, const glm::vec4& color);

    // ---- bursts, projectiles and hit feedback
    void _spawn_ink_boom(const glm::vec3& center, const glm::vec4& color, float size_scale);
    static int boom_blob_count(float size_scale);
    void spawn_cannon_rune_muzzle(const glm::vec3& origin, const glm::vec4& color);
    void spawn_cannon_muzzle_burst(const glm::vec3& origin, const glm::vec4& color);
    void spawn_ultimate_cannon_impact(const glm::vec3& position, const glm::vec4& color);
    // The stroke angles are those of the floor strokes the step painted (the air streaks follow them);
    // without them the streaks pick their own.
    void spawn_ki_jump_burst(const glm::vec3& origin, const glm::vec4& color, std::span<const float> stroke_angles = {});
    void spawn_ki_landing_burst(const glm::vec3& origin, const glm::vec4& color, float fall_speed);
    void spawn_shield_block(const glm::vec3& origin, const glm::vec4& color);
    void spawn_projectile_trail(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color, bool cannon,
                                const std::string& effect_type = {});
    void spawn_projectile_impact(const glm::vec3& position, const glm::vec4& color, bool cannon);
    // Takes the shared impact player's level as it is now as the one projectile impacts play at. Main
    // calls it when it makes the player, before any hit can lower it.
    void keep_impact_level();
    // The shared impact player's level for ordinary impacts and for the ultimate blast (dB).
    static constexpr float ULTIMATE_IMPACT_DB = -10.0f;
    // A sound heard from a place. A player whose sound has ended plays the next one there, so no node
    // enters or leaves the tree for each sound.
    void _play_world_sfx(const std::string& path, const glm::vec3& position, float volume_db = -6.0f,
                         float pitch = 1.0f, float max_distance = 38.0f);
    // The players made for those sounds so far (tests read them).
    const std::vector<platform::Ref<platform::AudioPlayer3D>>& world_sfx_players() const { return world_sfx_; }
    void _spawn_hit_ink_card(const glm::vec3& position, const glm::vec4& color, float strength);
    void spawn_wall_impact(const glm::vec3& position, const glm::vec3& normal, const glm::vec4& color);
    void spawn_slash_cut_mark(const glm::vec3& position, const glm::vec4& color, float strength, bool cross);
    platform::Node3D* _fighter_nearest(const glm::vec3& position) const;
    int _view_of_fighter(const platform::Node3D* fighter) const;

    // Numbers several effects derive from their arguments, for the effects and their tests.
    struct LandingBurst {
        float strength, cluster_radius, spread, shake;
        int drops;
    };
    static LandingBurst landing_burst(float fall_speed);
    static float cut_mark_length(float strength);
    struct HitCard {
        float size_factor, duration;
        int drops;
        float spread;
    };
    static HitCard hit_card(float strength);

    // ---- what is alive (tests, the benchmark)
    struct Particle {
        uint16_t look = NO_LOOK;
        FxTag tag = FxTag::Droplet;
        FxClock clock = FxClock::Game;
        bool camera_facing = false;
        float age = 0.0f, life = 0.0f;
        FxTrack pos, scale{glm::vec3(1.0f)}, alpha{1.0f}, angle{0.0f};
        glm::mat3 basis{1.0f};  // orientation times size
        glm::vec3 axis{0.0f, 0.0f, 1.0f};
        glm::vec3 rgb{1.0f};
        int group = -1;
    };
    struct Group {
        bool alive = false;
        FxClock clock = FxClock::Game;
        float age = 0.0f, life = 0.0f;
        FxTrack pos, scale{glm::vec3(1.0f)}, angle{0.0f};
        glm::mat3 basis{1.0f};
        glm::vec3 axis{0.0f, 1.0f, 0.0f};
        std::string name;
    };
    static constexpr uint16_t NO_LOOK = 0xffff;
    const std::vector<Particle>& particles() const { return particles_; }
    const std::vector<Group>& groups() const { return groups_; }
    int count(FxTag tag) const;
    int live_groups() const;
    int live_labels() const;
    int live_looks() const;  // looks with something to draw this frame
    // The label of a live ki callout (tests read its text and colour), or null.
    const platform::Label3D* label(int i) const;
    // A particle's drawn transform and colour at its current age.
    glm::mat4 particle_transform(const Particle& p) const;
    float particle_alpha(const Particle& p) const { return p.alpha.x_at(p.age); }
    // The material of a look (tests check what is shared).
    const platform::Material* look_material(uint16_t look) const;
    int look_count() const { return static_cast<int>(looks_.size()); }

private:
    std::vector<platform::Ref<platform::AudioPlayer3D>> world_sfx_;
    struct Look {
        FxMesh mesh = FxMesh::Quad;
        FxStyle style = FxStyle::Blend;
        const platform::Texture* texture = nullptr;
        float a = 0.0f, b = 0.0f;  // torus radii
        int priority = 0;
        float energy = 0.0f;  // emission energy of a glowing look
        platform::MultiMeshInstance3D* node = nullptr;
        std::shared_ptr<platform::MultiMesh> multimesh;
        std::shared_ptr<platform::Material> material;
        int used = 0;
        int16_t outline = -1;  // the look drawn after this one with its dark hull
    };
    struct LabelFx {
        platform::Label3D* node = nullptr;
        bool alive = false;
        float age = 0.0f;
        glm::vec3 origin{0.0f};
    };

    // The relay rule: false when an online guest outside a replay must show nothing; on the online
    // host (unless sends are suppressed) the call goes out as an "fx" event built by make_args.
    template <class MakeArgs>
    bool _relay(const char* fn, MakeArgs&& make_args);
    bool _guest_blocked() const;

    // A look with a glow (Glow, Opaque) takes its emission energy; the others none.
    uint16_t _look(FxMesh mesh, FxStyle style, const platform::Texture* texture, float a = 0.0f, float b = 0.0f,
                   int priority = 0, float energy = 0.0f);
    Particle& _add(uint16_t look, FxTag tag, float life, FxClock clock = FxClock::Game);
    int _add_group(FxClock clock, float life, const glm::vec3& position);
    const platform::TexturePtr& _pick(const std::vector<platform::TexturePtr>& cache);
    glm::vec3 _view_dir_from(const glm::vec3& at) const;  // unit vector toward the view point, or up
    static glm::vec3 _side_of(const glm::vec3& view, const glm::vec3& d);
    float r(float a, float b) { return static_cast<float>(rng_.randf_range(a, b)); }
    float pm(float a) { return r(-a, a); }
    // One flat droplet sprite (in the world's x-y plane) with the droplet texture; null without it.
    Particle* _droplet_sprite(FxTag tag, const glm::vec3& rgb, float opacity, float texel, float life);
    void _spawn_attack_droplets(const glm::vec3& origin, const glm::vec3& direction, const glm::vec4& color,
                                int count, bool heavy);
    // One drop a swing throws, flying along its path (the step paints where it lands).
    void _draw_attack_drop(const AttackDropPath& path, const glm::vec4& color, bool heavy);
    void _spawn_slash_air_spray(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& side,
                                const glm::vec4& color, int count, bool heavy);
    void _spawn_dash_ink_spray(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& side,
                               const glm::vec4& color);
    void _spawn_charge_ink_sparks(const glm::vec3& origin, const glm::vec4& color);
    void _spawn_landing_ink_spray(const glm::vec3& origin, const glm::vec4& color, int count, float spread);
    // A glowing ring (a torus between the two radii) at an emission energy.
    void _ring(const glm::vec3& at, const glm::mat3& turn, float inner, float outer, const glm::vec4& color,
               float opacity, float energy, float life, FxClock clock = FxClock::Game, int group = -1);
    std::optional<std::pair<glm::vec3, glm::vec3>> _raycast_world(const glm::vec3& from, const glm::vec3& to) const;
    void _update(float game_dt, float real_dt, float paused_dt);
    void _draw();
    glm::mat4 _group_transform(const Group& g) const;

    uint16_t _solid_look();
    void _play_impact_audio(const glm::vec3& position, float pitch, float volume_db);

    EffectHost* host_ = nullptr;
    EffectHost null_host_;
    std::optional<float> impact_base_db_;  // the shared impact player's own level (keep_impact_level)
    platform::Random rng_;
    std::vector<platform::TexturePtr> strokes_, splats_;
    platform::TexturePtr droplet_;
    std::vector<Particle> particles_;
    std::vector<Group> groups_;
    std::vector<int> free_groups_;
    std::vector<Look> looks_;
    std::vector<LabelFx> labels_;
    std::shared_ptr<platform::Mesh> quad_, box_, sphere_;
    glm::mat3 camera_basis_{1.0f};
    std::vector<std::pair<glm::vec3, glm::vec3>> break_points_;  // reused by the break-up
};

template <class MakeArgs>
inline bool EffectsSystem::_relay(const char* fn, MakeArgs&& make_args) {
    if (_guest_blocked()) return false;
    if (host_->is_online_host() && !suppress_net_fx) {
        platform::Value ev = platform::Value::object();
        ev["kind"] = "fx";
        ev["fn"] = fn;
        ev["args"] = make_args();
        host_->send_combat_event(ev);
    }
    return true;
}

}  // namespace vantrel
