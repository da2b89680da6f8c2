#pragma once
// The tree's animation service: after each frame's per-frame pass it advances every clip player that
// can process, commits their blended poses, then runs each skeleton's pose update (modifiers, bone
// attachments, `pose_updated`, skinning palettes). Skeletons whose pose did not change and that have
// no modifiers, outside attachments or listeners are skipped.
#include <vector>

#include "platform/core/scene_tree.h"

namespace platform {

class ClipPlayer;
class Skeleton3D;

class AnimationWorld : public TreeService {
public:
    ~AnimationWorld() override;
    // The tree's service, listening to its frames.
    static AnimationWorld& of(SceneTree& tree);

    // One frame of animation (the tree calls it after its per-frame pass; tests and benchmarks may
    // call it directly).
    void update(double delta);

    // Off when nothing looks at the poses (a match run headless as fast as it goes): the players keep
    // their clips' time, end and report them as before, but no pose is sampled, blended or skinned.
    // Back on, every player poses again at its next frame.
    void set_poses_wanted(bool wanted);
    bool poses_wanted() const { return poses_wanted_; }
    // Off when nothing is drawn: the bones are still posed and the attachments follow them, but no
    // skinning palette is written. Back on, every skeleton writes its palettes at its next frame.
    void set_palettes_wanted(bool wanted);
    bool palettes_wanted() const { return palettes_wanted_; }
    // On when only some bones are read (nothing is drawn, the code follows a few bones): each
    // skeleton poses only its followed bones and their ancestors (see Skeleton3D), exactly as they
    // would be posed with every bone. Back off, every player poses every bone again at its next frame.
    void set_followed_bones_only(bool only);
    bool followed_bones_only() const { return followed_bones_only_; }

    // On: the animation advances at the end of every fixed step by the step's scaled time instead of
    // after every frame, so a bone the step reads (a weapon tip a strike follows) stands where the
    // steps alone put it, however the frames fall; drawn poses then move at the step rate.
    void set_driven_by_steps(bool on);
    bool driven_by_steps() const { return driven_by_steps_; }

    const std::vector<ClipPlayer*>& players() const { return players_; }
    const std::vector<Skeleton3D*>& skeletons() const { return skeletons_; }
    uint64_t updates() const { return updates_; }

    void _add_player(ClipPlayer* p);
    void _remove_player(ClipPlayer* p);
    void _add_skeleton(Skeleton3D* s);
    void _remove_skeleton(Skeleton3D* s);
    // Every player applies its pose again at its next frame, even one whose clip is at rest.
    void _pose_again();

private:
    void attach(SceneTree& tree);
    void connect_clock();
    void compact();
    SceneTree* tree_ = nullptr;
    Connection frame_connection_;
    std::vector<ClipPlayer*> players_;
    std::vector<Skeleton3D*> skeletons_;
    bool updating_ = false;
    bool holes_ = false;
    bool poses_wanted_ = true;
    bool palettes_wanted_ = true;
    bool followed_bones_only_ = false;
    bool driven_by_steps_ = false;
    uint64_t updates_ = 0;
};

}  // namespace platform
