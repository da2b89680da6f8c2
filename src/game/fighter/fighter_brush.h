#pragma once
// The calligraphy brush, turned in code: a profile drawn from the character's brush style (knob,
// handle with bamboo nodes and thread wraps, ridged ferrule, bellied bristle head), turned into a
// lathe mesh, drawn with the brush shaders in the fighter's ink colour with the ki soaked into its
// bristles, and shedding ink drips from its tip while at rest.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/ref.h"
#include "platform/core/signal.h"

namespace platform {
class Mesh;
class MeshInstance3D;
class Node3D;
class ShaderMaterial;
class Skeleton3D;
class StandardMaterial3D;
class Tween;
}  // namespace platform

namespace vantrel {

class Fighter;
struct BrushStyle;

class FighterBrush {
public:
    static constexpr float PBRUSH_KNOB_X = -0.34f;
    static constexpr float PBRUSH_FERRULE_X = 0.74f;
    static constexpr float PBRUSH_HEAD_X = 0.9f;
    static constexpr float PBRUSH_TIP_X = 1.44f;
    static constexpr int PBRUSH_SEGMENTS = 28;
    // Segments of the brush a fighter holds: a hand's width on screen, where 12 sides read as round
    // (a 12-gon strays 3.4 % of the radius from the circle, under a pixel at the duel camera) for
    // 3,144 triangles instead of 28 sides' 7,336, body and outline each.
    static constexpr int PBRUSH_HELD_SEGMENTS = 12;

    explicit FighterBrush(Fighter& fighter) : f_(fighter) {}

    // The outline, 132 points (x along the shaft, radius), for a brush style.
    static std::vector<glm::vec2> profile_for(const BrushStyle& style);
    std::vector<glm::vec2> _procedural_brush_profile() const;
    // A triangle mesh turned about the x axis: one ring of segments + 1 vertices per profile point.
    static std::shared_ptr<platform::Mesh> _build_lathe_mesh(const std::vector<glm::vec2>& profile, int segments);
    // Adds the brush body and its outline to the swing pivot (the hand's brush root).
    void _build_procedural_brush(platform::Node3D& pivot);
    // Every frame: the ink soaked into the bristles, and the drips from the tip while the brush rests.
    void _update_brush_look(float delta);
    // A drip falls from `at` and fades; once gone it waits hidden in the world for the next drip, so
    // a resting brush adds no nodes to the tree after its first few drips.
    void _drop_drip(const glm::vec3& at);
    // Drips that have fallen and wait, hidden, to be dropped again.
    int idle_drip_count() const;

    // ---- the brush in the hand (fighter_brush_hand.cpp)
    static constexpr const char* ANCHOR_NAME = "AnimatedRightHandAnchor";
    static constexpr const char* PIVOT_NAME = "BrushSwingPivot";
    static constexpr const char* TIP_NAME = "BrushTip";
    static constexpr float PALM_DEPTH = 0.022f;  // m, along the palm normal (anatomical grip only)
    static constexpr float PALM_KNUCKLE_SHARE = 0.45f;           // of the wrist-to-knuckle span, anatomical grip
    static constexpr float PALM_KNUCKLE_SHARE_CALIBRATED = 0.24f;
    static constexpr float BRUSH_IDLE_FORWARD = 0.94f;
    static constexpr float BRUSH_IDLE_RIGHT = 0.2f;
    static constexpr float BRUSH_IDLE_UP = 0.28f;
    static constexpr float CALIBRATION_IDLE_TIME = 0.45f;  // s of unbroken idle

    // Hangs the brush under an anchor that follows the right hand's palm after every pose update.
    void _build_brush();
    // Frees the anchor with all it holds and forgets the hand: the body is about to be swapped.
    void remove_brush();
    // Pitch, yaw and roll (degrees) turn the held weapon about the grip's z, y and x (shaft) axes,
    // pitch first; slide (m) moves the hand toward the tip. Only a roster body takes it.
    void set_grip_adjust(float pitch_deg, float yaw_deg, float roll_deg, float slide);
    // The first candidate that is a bone name, else the first bone (by index) whose normalised name
    // equals a normalised candidate; -1 without a skeleton or a match.
    int _find_bone_fuzzy(const std::vector<std::string>& candidates) const;
    std::string _resolve_hand_bone() const;
    void _compute_anatomical_grip();
    void _calibrate_brush_hand_offset();
    // The placement after each pose update: palm, grip frame, adjustment, attack stabiliser.
    void _on_skeleton_updated();
    glm::mat3 _stabilize_attack_weapon_basis(const glm::mat3& basis, const glm::vec3& palm);
    // A frame whose x axis is the shaft, y as near `up_hint` as it can be.
    glm::mat3 _basis_from_weapon_shaft(const glm::vec3& shaft, const glm::vec3& up_hint) const;
    // The fighter's flat forward ((0, 0, -1) when it has none).
    glm::vec3 _carry_forward() const;

    // ---- the tip-motion sample, on the fixed step (the swing spray aims along the tip's motion from the
    // recorded point): during a swing the tip's world position is recorded on the swing's first step,
    // then again once it lies TRAIL_SPACING from the recorded point and the cooldown is over.
    static constexpr float TRAIL_SPACING = 0.1f;    // m
    static constexpr float TRAIL_COOLDOWN = 0.022f; // s, restarted by each record
    void _update_brush_trail(float delta);
    // A new swing: the sample is forgotten and its cooldown cleared.
    void _reset_brush_trail() {
        _brush_trail_ready = false;
        _brush_trail_cooldown = 0.0f;
    }
    bool _brush_trail_ready = false;
    glm::vec3 _brush_trail_previous{0.0f};
    float _brush_trail_cooldown = 0.0f;

    // The marker at the held brush's tip; none without a brush. Tests without a body give one.
    platform::Node3D* tip() const { return tip_; }
    void set_tip_for_test(platform::Node3D* tip) { tip_ = tip; }
    // Pitch, yaw, roll (degrees) and slide (m) of the held brush.
    const glm::vec4& grip_adjust() const { return grip_adjust_; }
    platform::Node3D* brush_anchor() const { return _brush_anchor.get(); }
    platform::Node3D* brush_root() const { return _brush_root.get(); }
    platform::Ref<platform::Node3D> _brush_anchor;
    platform::Ref<platform::Node3D> _brush_root;  // the swing pivot
    int _hand_bone_idx = -1;
    int _middle_bone_idx = -1;
    glm::mat3 _grip_local_basis{1.0f};
    glm::vec3 _palm_normal_local{0.0f, -1.0f, 0.0f};
    bool _grip_local_ready = false;
    glm::mat3 _brush_hand_basis_offset{1.0f};
    bool _brush_calibrated = false;
    float _brush_calibration_idle_time = 0.0f;
    glm::mat3 _grip_adjust_basis{1.0f};
    float _grip_slide = 0.0f;
    bool _torso_correction_active = false;
    glm::vec3 _stabilized_shaft{1.0f, 0.0f, 0.0f};
    bool _stabilized_shaft_ready = false;

    // The materials whose "ink_amount" and "ink_color" follow the fighter; emptied on a body swap.
    std::vector<std::shared_ptr<platform::ShaderMaterial>> bristle_materials;
    float drip_timer = 0.0f;

private:
    struct Drip {
        platform::Ref<platform::MeshInstance3D> node;
        std::shared_ptr<platform::StandardMaterial3D> material;
        std::weak_ptr<platform::Tween> fall, fade;
    };
    // Shared with the drips' last callbacks: a drip that ends after its brush is gone frees itself (the
    // few already waiting stay hidden in the world until it goes: fighters live as long as their world).
    struct DripPool {
        std::vector<Drip> idle;
    };
    platform::Skeleton3D* hand_skeleton() const;
    void unwatch_hand_bones();
    Fighter& f_;
    platform::Node3D* tip_ = nullptr;
    glm::vec4 grip_adjust_{0.0f};
    std::shared_ptr<DripPool> drip_pool_ = std::make_shared<DripPool>();
    platform::Connection pose_connection_;
    // The bones the brush reads, declared to their skeleton so that they are posed when nothing is drawn.
    platform::Ref<platform::Skeleton3D> watched_skeleton_;
    int watched_bones_[2] = {-1, -1};
};

}  // namespace vantrel
