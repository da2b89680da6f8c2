#include "platform/anim/animation_world.h"

#include <algorithm>

#include "platform/anim/clip_player.h"
#include "platform/anim/skeleton.h"

namespace platform {

AnimationWorld::~AnimationWorld() { frame_connection_.disconnect(); }

AnimationWorld& AnimationWorld::of(SceneTree& tree) {
    AnimationWorld& w = tree.service<AnimationWorld>();
    w.attach(tree);
    return w;
}

void AnimationWorld::attach(SceneTree& tree) {
    if (tree_ == &tree) return;
    frame_connection_.disconnect();
    tree_ = &tree;
    connect_clock();
}

void AnimationWorld::connect_clock() {
    frame_connection_.disconnect();
    SceneTree* t = tree_;
    if (!t) return;
    if (driven_by_steps_)
        frame_connection_ =
            t->physics_step_finished.connect([this, t] { update(t->physics_step_seconds() * t->time_scale()); });
    else
        frame_connection_ = t->process_frame_finished.connect([this, t] { update(t->process_delta()); });
}

void AnimationWorld::set_driven_by_steps(bool on) {
    if (on == driven_by_steps_) return;
    driven_by_steps_ = on;
    connect_clock();
}

void AnimationWorld::update(double delta) {
    ++updates_;
    updating_ = true;
    if (followed_bones_only_)
        for (size_t i = 0; i < skeletons_.size(); ++i)
            if (Skeleton3D* s = skeletons_[i]) s->_check_attachment_bones();
    // Players first, all of them, so that two players on one skeleton blend before it updates.
    for (size_t i = 0; i < players_.size(); ++i) {
        ClipPlayer* p = players_[i];
        if (p && p->can_process()) p->advance(delta);
    }
    if (poses_wanted_) {
        for (size_t i = 0; i < skeletons_.size(); ++i)
            if (Skeleton3D* s = skeletons_[i]) s->_commit_blend();
        for (size_t i = 0; i < skeletons_.size(); ++i) {
            Skeleton3D* s = skeletons_[i];
            if (s && s->can_process() && s->_needs_update()) s->_update_pose(delta);
        }
    }
    updating_ = false;
    if (holes_) compact();
}

void AnimationWorld::set_poses_wanted(bool wanted) {
    if (wanted && !poses_wanted_)
        for (ClipPlayer* p : players_)
            if (p) p->_pose_again();
    poses_wanted_ = wanted;
}

void AnimationWorld::set_palettes_wanted(bool wanted) {
    if (wanted && !palettes_wanted_)
        for (Skeleton3D* s : skeletons_)
            if (s) s->mark_pose_dirty();
    palettes_wanted_ = wanted;
}

void AnimationWorld::set_followed_bones_only(bool only) {
    if (only == followed_bones_only_) return;
    followed_bones_only_ = only;
    Skeleton3D::_posed_bones_changed();
    if (!only) _pose_again();
}

void AnimationWorld::_pose_again() {
    for (ClipPlayer* p : players_)
        if (p) p->_pose_again();
}

void AnimationWorld::compact() {
    players_.erase(std::remove(players_.begin(), players_.end(), nullptr), players_.end());
    skeletons_.erase(std::remove(skeletons_.begin(), skeletons_.end(), nullptr), skeletons_.end());
    holes_ = false;
}

void AnimationWorld::_add_player(ClipPlayer* p) {
    if (std::find(players_.begin(), players_.end(), p) == players_.end()) players_.push_back(p);
}

void AnimationWorld::_remove_player(ClipPlayer* p) {
    auto it = std::find(players_.begin(), players_.end(), p);
    if (it == players_.end()) return;
    if (updating_) {
        *it = nullptr;  // the update's loop is still walking the list
        holes_ = true;
    } else {
        players_.erase(it);
    }
}

void AnimationWorld::_add_skeleton(Skeleton3D* s) {
    if (std::find(skeletons_.begin(), skeletons_.end(), s) == skeletons_.end()) skeletons_.push_back(s);
}

void AnimationWorld::_remove_skeleton(Skeleton3D* s) {
    auto it = std::find(skeletons_.begin(), skeletons_.end(), s);
    if (it == skeletons_.end()) return;
    if (updating_) {
        *it = nullptr;
        holes_ = true;
    } else {
        skeletons_.erase(it);
    }
}

}  // namespace platform
