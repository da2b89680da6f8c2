#pragma once
// HitFeedback: what makes a hit or a knock-out felt. Every landed hit gets the camera punch, the ink
// card, the cut mark, droplets, floor ink, a vibration and the impact sounds by its tier; strong hits add
// the manga burst, the impact frame (a white flash with speed lines centred on the hit) and ink splats
// on the screen; offline every hit freezes the game for a few hundredths of a second. The KO moment
// slows the game, zooms the camera and flashes the impact frame. Online the time scale never changes.
#include <array>
#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/core/ref.h"
#include "platform/assets/texture.h"

namespace platform {
class AudioPlayer3D;
class CanvasLayer;
class ColorRect;
class Control;
class TextureRect;
class Tween;
}  // namespace platform

namespace vantrel {

class Fighter;
class FighterWorld;
class RulesHost;
class TimeScale;
class VantrelCameraRig;
struct MatchContext;
struct MatchState;
struct HitEffectsEvent;
struct KoMomentEvent;

// The four hit tiers; a strength on a boundary belongs to the higher tier.
struct HitTier {
    const char* name;
    float min_strength;
    float camera_punch;
    int droplets;
    float droplet_spread;
    bool crossed_cut;
    int screen_splats;  // 0: no strong-hit extras
    bool big_frame;
    int vibration_msec;
    const char* world_sound;
    float world_sound_db;
    float impact_sound_db;
    double hitstop;  // s of real time
};

class HitFeedback : public platform::Node {
public:
    static constexpr double HITSTOP_SCALE = 0.03;
    static constexpr double KO_SLOWMO_SCALE = 0.18;
    static constexpr double KO_SLOWMO_TIME = 0.7;  // s, real time
    static constexpr double KO_FALL_TIME = 0.85;   // s, game time
    static constexpr float KO_ZOOM = 13.0f;        // degrees
    static constexpr float KO_SHAKE = 0.12f;
    static constexpr double SCREEN_INK_HOLD = 0.45;  // s
    static constexpr double SCREEN_INK_FADE = 0.85;  // s
    static constexpr float WORLD_SOUND_DISTANCE = 42.0f;  // m
    static constexpr const char* IMPACT_LINES_TEXTURE = "assets/ui/impact_speedlines.png";
    // View numbers: the full screen, the left and right halves of a split screen, and none.
    static constexpr int VIEW_FULL = -1;
    static constexpr int VIEW_NONE = -2;

    static const std::array<HitTier, 4>& HIT_TIERS();
    static const HitTier& hit_tier(double strength);

    HitFeedback();
    ~HitFeedback() override;

    void setup(const MatchContext& context);

    // Builds the impact frame overlay once ("ImpactFrame": the flash, then the speed lines).
    void _build_impact_frame();

    // A fighter's hit_landed (and the guest's replay of a host hit).
    void _on_hit_landed(const glm::vec3& position, const glm::vec4& colour, double strength);
    // The effects themselves; returns the hit-stop's time-scale token (none online).
    int _on_hit_landed_effects(const glm::vec3& position, const glm::vec4& colour, double strength);
    // What is seen and heard of a landed hit (its event, read after the step).
    void present_hit(const HitEffectsEvent& hit);
    // What is seen of a knock-out: the impact frame, the zoom and the shake.
    void present_ko_moment(const KoMomentEvent& ko);
    // Freezes the game at HITSTOP_SCALE for `seconds` of real time; returns the token.
    int _hitstop(double seconds);
    // The game runs at `scale` at most for `duration` of real time; returns the token (none online).
    int slow_motion(double scale, double duration);
    void _play_impact_frame(const glm::vec3& world_position, bool big);
    void _ko_moment(const glm::vec3& world_position);
    void splash_screen(const glm::vec4& colour, int view, int amount, float size_scale);
    void splash_screen_ko(const glm::vec4& colour);
    platform::Control* _screen_ink_root(int view);

    Fighter* _fighter_nearest(const glm::vec3& position) const;
    int _view_of_fighter(const Fighter* fighter) const;

    // Set while the guest replays a host hit or effect call: only then does the guest show them.
    bool replaying_host_effect = false;
    // Set while nested effect calls must not be relayed (the host's hit event already carries them).
    bool relay_suppressed = false;

    // ---- inspection
    platform::CanvasLayer* impact_layer() const { return _impact_layer; }
    platform::ColorRect* impact_flash() const { return _impact_flash; }
    platform::TextureRect* impact_lines() const { return _impact_lines; }
    // The splats on screen now in a view's region (0 when the region was never made).
    int screen_splat_count(int view) const;

private:
    bool _guest_refuses() const;
    void _relay(const char* name, std::initializer_list<double> args);
    glm::vec2 _screen_size() const;

    RulesHost* host_ = nullptr;
    FighterWorld* world_ = nullptr;
    MatchState* state_ = nullptr;
    TimeScale* time_ = nullptr;
    platform::Ref<Fighter> player_;
    platform::Ref<Fighter> enemy_;
    platform::Ref<VantrelCameraRig> rig_;
    platform::Ref<platform::AudioPlayer3D> impact_audio_;
    const std::vector<platform::TexturePtr>* splats_ = nullptr;
    platform::Random rng_;  // only outside a tree

    platform::CanvasLayer* _impact_layer = nullptr;
    platform::ColorRect* _impact_flash = nullptr;
    platform::TextureRect* _impact_lines = nullptr;
    std::shared_ptr<platform::Tween> impact_tween_;  // the running flash and lines fade
    platform::CanvasLayer* _screen_ink_layer = nullptr;
    std::map<int, platform::Ref<platform::Control>> _screen_ink_roots;
};

}  // namespace vantrel
