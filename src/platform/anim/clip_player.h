#pragma once
// ClipPlayer: plays clips from its named libraries onto the skeletons and nodes their track paths
// name, relative to the player's root node (by default the player's parent).
//
// play(name, blend, speed): cross-fades from the current pose to the clip over `blend` seconds and
// plays it from its start at `speed` (negative plays backwards: a looping clip wraps from its start to
// its end, a clip that plays once runs from its end to its start). Asking for the clip that is already
// playing keeps its position and only takes the new speed; a clip that has run to its end starts
// again. A clip that plays once stops at its end, keeps its last pose and is then not playing.
// `speed_scale` multiplies every clip's speed. Tracks without keys, and tracks whose target is not
// found, are left out: they never move a bone.
// What each track moves is looked up at a clip's first play and kept for the next plays while the
// clip, the root node, the nodes the tracks' paths lead to and their skeletons' bone lists stay as
// they were (a clip edited, a bone added, a node renamed, moved, freed or replaced: looked up again).
// The value of a track holding one value is kept with what it moves and taken again whenever the clip
// counts an edit (Clip::edit_count), also while it plays.
// While the world poses followed bones only, the tracks of bones their skeleton does not pose are not
// sampled (see Skeleton3D); they are again from the frame after those bones are posed once more.
//
// The players advance in the AnimationWorld's frame update (after the tree's per-frame pass), before
// the skeletons' pose updates; advance() runs one by hand.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/anim/clip.h"
#include "platform/core/node.h"
#include "platform/core/signal.h"

namespace platform {

class AnimationWorld;
class Node3D;
class Skeleton3D;

class ClipPlayer : public Node {
public:
    static constexpr int MAX_FADING = 4;  // clips still fading out; a fifth drops the faintest

    explicit ClipPlayer(std::string name = "ClipPlayer");
    ~ClipPlayer() override;

    // Track paths resolve from this node; unset, from root_path relative to the player.
    Ref<Node> root_node;
    std::string root_path = "..";
    float speed_scale = 1.0f;
    double default_blend_time = 0.0;  // s, for play() without a blend time

    // ---- libraries: "walk" is the clip of the default (empty) library, "extra/walk" one of "extra"
    void add_library(const std::string& name, ClipLibraryPtr library);
    void remove_library(std::string_view name);
    ClipLibraryPtr library(std::string_view name) const;
    const std::vector<std::pair<std::string, ClipLibraryPtr>>& libraries() const { return libraries_; }
    ClipPtr find_clip(std::string_view name) const;
    bool has_clip(std::string_view name) const { return find_clip(name) != nullptr; }
    // Every clip's full name, libraries in order.
    std::vector<std::string> clip_names() const;

    // ---- playing
    // False (and nothing changes) when no clip has that name. A negative blend uses the default.
    bool play(std::string_view name, double blend = -1.0, float speed = 1.0f);
    // Stops playing and fading; the pose stays as it is.
    void stop();
    bool is_playing() const { return playing_; }
    const std::string& current_clip_name() const { return current_name_; }
    ClipPtr current_clip() const { return layers_[0].clip; }
    double current_position() const { return layers_[0].time; }
    double current_length() const { return layers_[0].clip ? layers_[0].clip->length : 0.0; }
    float current_speed() const { return layers_[0].speed; }
    // Jumps the current clip to a time (clamped to the clip, wrapped on a loop); update applies it now.
    void seek(double time, bool update = false);
    // How far the current clip has faded in (1 when no cross-fade runs), and the clips fading out.
    float current_weight() const;
    int fading_count() const { return fading_; }

    // Moves every clip on by delta seconds of game time and blends them onto their targets.
    void advance(double delta);

    // Emitted with the clip's name when a clip that plays once reaches its end.
    Signal<const std::string&> clip_finished;

    // For the animation world: the pose is applied again at the next frame even if it is at rest.
    void _pose_again() { pose_settled_ = false; }

protected:
    void _platform_enter_tree() override;
    void _platform_exit_tree() override;

private:
    // A track resolved to what it moves: a bone of a skeleton or a node.
    struct Binding {
        int track = -1;
        TrackType type = TrackType::Position;
        int skeleton = -1;  // index in the layer's skeletons
        int bone = -1;
        int node_target = -1;  // index in node_targets_
        mutable int cursor = 0;  // the key the track was last sampled at
        // The track holds one value, kept here (as of BoundClip::held_edits) so that applying it
        // reads neither the track nor its keys.
        bool held = false;
        glm::vec4 held_value{0.0f};
    };
    // A clip's tracks resolved to what they move, kept across plays of the clip while it is unedited
    // (Clip::edit_count), the root is the same node and each node path the tracks name still leads
    // to the node it led to, with the same bone list if it is a skeleton. Layers playing one clip
    // share it.
    struct BoundClip {
        struct PathTarget {
            int track = -1;  // a track whose node path this is
            Ref<Node> node;  // what it led to (found: it led somewhere)
            bool found = false;
            Skeleton3D* skeleton = nullptr;  // the node as a skeleton, and its bone list then
            uint64_t bone_list_version = 0;
        };
        ClipPtr clip;
        uint64_t clip_edits = 0;
        Ref<Node> root;
        bool had_root = false;
        std::vector<PathTarget> paths;
        std::vector<Binding> bindings;
        std::vector<Ref<Skeleton3D>> skeletons;  // those the bindings move, each once
        // The bindings applied: all but those of bones their skeleton does not pose now, chosen
        // again whenever the posed bones change (Skeleton3D::_posed_bones_epoch).
        std::vector<uint32_t> applied;
        uint64_t applied_epoch = 0;
        // The clip's edit count when the held values were taken: any edit takes them again.
        uint64_t held_edits = 0;
    };
    struct Layer {
        ClipPtr clip;
        double time = 0.0;
        float speed = 1.0f;
        float direction = 1.0f;  // ping-pong: +1 going forward, -1 coming back
        float weight = 1.0f;     // for a fading layer: its weight when the fade began
        bool ended = false;
        bool bound = false;  // `binding` found for this clip (put off while no pose is wanted)
        BoundClip* binding = nullptr;
    };
    struct NodeTarget {
        Ref<Node3D> node;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        float position_weight = 0.0f, rotation_weight = 0.0f, scale_weight = 0.0f;
    };
    Node* resolve_root() const;
    void bind(Layer& layer);
    static bool still_bound(const BoundClip& bound, Node* root);
    void rebind(BoundClip& bound, Node* root);
    static void select_applied(BoundClip& bound);
    static void take_held_values(BoundClip& bound);
    static int skeleton_slot(BoundClip& bound, Skeleton3D* skeleton);
    int node_target_for(Node3D* node);
    void step_layer(Layer& layer, double delta, bool current);
    void apply(bool commit_now);
    void apply_layer(const Layer& layer, float weight);

    std::vector<std::pair<std::string, ClipLibraryPtr>> libraries_;
    std::array<Layer, MAX_FADING + 1> layers_;  // [0] is the current clip, then the fading ones
    int fading_ = 0;
    double fade_time_ = 0.0, fade_elapsed_ = 0.0;
    bool playing_ = false;
    bool pose_settled_ = true;  // nothing changes until the next play or seek
    std::string current_name_;
    std::vector<NodeTarget> node_targets_;
    std::vector<std::unique_ptr<BoundClip>> bound_clips_;
    AnimationWorld* world_ = nullptr;
};

}  // namespace platform
