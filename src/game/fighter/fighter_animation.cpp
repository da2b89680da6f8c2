/*
 * Starts clips on the fighter's body and picks a locomotion clip from its movement.
 * _setup_animation_player has to find a skeleton in the presentation before it creates the player,
 * the library and the output. Until an output exists, play and seek requests do nothing. Actions
 * and the locomotion machine both start clips through _play_animation, which remembers the last
 * clip and speed. A positive anim_lock_ makes _update_animation_state leave the current clip
 * alone.
 */
#include "game/fighter/fighter_animation.h"

#include <algorithm>
#include <cmath>

#include "game/fighter/fighter.h"
#include "game/fighter/fighter_locomotion.h"
#include "game/fighter/fighter_presentation.h"
#include "game/fighter/fighter_finishers.h"
#include "platform/anim/clip_player.h"
#include "platform/anim/skeleton.h"

namespace vantrel {

namespace {

// The fighter's own clip player behind the machine's narrow view of it.
class PlayerOutput final : public FighterClipOutput {
public:
    explicit PlayerOutput(platform::ClipPlayer* p) : player_(p) {}
    bool has_clip(std::string_view name) const override { return player_ && player_->has_clip(name); }
    void play(const std::string& name, float blend, float speed) override {
        if (player_) player_->play(name, blend, speed);
    }
    bool is_playing(std::string_view name) const override {
        return player_ && player_->is_playing() && player_->current_clip_name() == name;
    }
    void set_speed_scale(float scale) override {
        if (player_) player_->speed_scale = scale;
    }
    void seek(double clip_time) override {
        if (player_) player_->seek(clip_time);
    }

private:
    platform::Ref<platform::ClipPlayer> player_;
};

// The track path from the fighter to a node below it.
std::string path_from(const platform::Node& root, const platform::Node& node) {
    std::vector<std::string> parts;
    // Names are gathered from the node upwards and joined in reverse, without the root's own name:
    // a skeleton under "Body" under the fighter gives "Body/Skeleton". The root itself gives an
    // empty path.
    for (const platform::Node* n = &node; n && n != &root; n = n->parent()) parts.push_back(n->name());
    std::string out;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += *it;
    }
    return out;
}

}  // namespace

FighterAnimation::FighterAnimation(Fighter& fighter) : f_(fighter) {}
FighterAnimation::~FighterAnimation() = default;

platform::ClipPlayer* FighterAnimation::player() const { return player_.get(); }

void FighterAnimation::set_output_for_test(std::unique_ptr<FighterClipOutput> output) { output_ = std::move(output); }

void FighterAnimation::remove_player() {
    if (platform::ClipPlayer* p = player_.get()) {
        std::unique_ptr<platform::Node> old = f_.remove_child(p);
        old.reset();
    }
    player_.reset();
    output_.reset();
    library_.reset();
}

void FighterAnimation::_setup_animation_player() {
    remove_player();
    platform::Skeleton3D* skeleton = f_.presentation().skeleton.get();
    if (!skeleton) return;
    BuildTarget target;
    target.skeleton = skeleton;
    target.skeleton_path = path_from(f_, *skeleton);
    const KiFinisherEntry& fin = f_.finishers()._ki_finisher_data();
    target.finisher_path = fin.path ? fin.path : "";
    target.finisher_start = fin.cut_start;
    target.finisher_end = fin.cut_end;
    library_ = cached_library(target);
    auto* p = f_.make_child<platform::ClipPlayer>(PLAYER_NAME);
    // Track paths in the library start below the fighter, as path_from built them, so the player
    // has to resolve them from the fighter and not from itself.
    p->root_node = platform::Ref<platform::Node>(&f_);
    p->add_library("", library_);
    player_ = p;
    output_ = std::make_unique<PlayerOutput>(p);
}

void FighterAnimation::_play_animation(const std::string& name, float blend, float speed, bool force) {
    if (!output_) return;
    // The clip asked for every frame while it plays is not looked up again.
    if (!force && name == current_anim_ && std::abs(speed - current_anim_speed_) < 0.02f) return;
    // A missing clip leaves the current one playing and remembered.
    if (!output_->has_clip(name)) return;
    current_anim_ = name;
    current_anim_speed_ = speed;
    output_->set_speed_scale(1.0f);
    output_->play(name, blend, speed);
}

void FighterAnimation::_seek_playing(std::string_view name, double clip_time) {
    if (output_ && output_->is_playing(name)) output_->seek(clip_time);
}

void FighterAnimation::reset_clip() {
    // No clip asked for has an empty name, so the early return in _play_animation cannot swallow
    // the next request.
    current_anim_.clear();
    current_anim_speed_ = 1.0f;
    anim_lock_ = 0.0f;
    was_running = false;
}

bool FighterAnimation::_is_weapon_attack_animation() const {
    static constexpr std::string_view CLIPS[] = {"combo_1", "combo_2", "combo_3", "slash_out", "slash_in",
                                                 "great_slash", "heavy", "ki_finisher"};
    for (const std::string_view clip : CLIPS)
        if (current_anim_ == clip) return true;
    return false;
}

void FighterAnimation::_update_animation_state(bool landed) {
    if (!output_ || f_.hp <= 0.0f) return;
    // A hard landing.
    if (landed && f_._previous_vertical_velocity < -5.0f && anim_lock_ <= 0.0f) {
        // The lock keeps the locomotion choice below from replacing the landing clip on the next
        // frames.
        anim_lock_ = 0.2f;
        _play_animation("land", 0.045f, 1.78f, true);
        return;
    }
    if (anim_lock_ > 0.0f) return;
    const FighterLocomotion& loco = f_.locomotion();
    const glm::vec2 flat = f_._flat_velocity();
    const float h = glm::length(flat);
    if (!f_.is_on_floor()) {
        // A run taken up again after landing gets its lead-in once more.
        was_running = false;
        if (current_anim_ == "running_jump" && output_->is_playing("running_jump")) return;
        // Rising wins over hovering. The two floating clips are optional, so each is checked first
        // and jump_down is the last resort.
        if (f_.velocity.y > 0.25f)
            _play_animation("jump_up", 0.11f, 1.08f);
        else if (loco.is_hovering && _has_clip("float_air"))
            _play_animation("float_air", 0.25f, 1.0f);
        else if (_has_clip("air_float"))
            _play_animation("air_float", 0.18f, 0.55f);
        else
            _play_animation("jump_down", 0.11f, 1.18f);
        return;
    }
    if (loco.sneaking) {
        // With move_speed 5 the reference is 2.4, so moving at 2 plays at about 0.83. Below 0.35
        // the same clip creeps on at 0.28 as the crouched idle.
        if (h > 0.35f)
            _play_animation("crouch_walk", 0.16f, std::clamp(h / std::max(f_.move_speed * 0.48f, 0.01f), 0.72f, 1.1f));
        else
            _play_animation("crouch_walk", 0.18f, 0.28f);
        return;
    }
    if ((loco.sprinting || f_.is_enemy) && h > 0.68f * f_.move_speed) {
        // The lead-in plays once per run: its short lock holds it, and when that has run out
        // was_running sends the next update to the looping run.
        if (!was_running && _has_clip("run_start")) {
            was_running = true;
            anim_lock_ = 0.12f;
            _play_animation("run_start", 0.045f, 1.34f, true);
        } else {
            was_running = true;
            _play_animation("run", 0.11f, std::clamp(h / std::max(f_.move_speed, 0.01f), 0.92f, 1.18f));
        }
        return;
    }
    // Slower movement uses the run clip too, measured against 0.76 of move_speed: at move_speed 5,
    // moving at 3 gives about 0.79.
    was_running = false;
    if (h > 0.45f)
        _play_animation("run", 0.1f, std::clamp(h / std::max(f_.move_speed * 0.76f, 0.01f), 0.76f, 1.02f));
    else
        _play_animation("idle", 0.2f, 1.0f);
}

std::vector<int> FighterAnimation::_arm_chain(int hand) const {
    const platform::Skeleton3D* s = f_.presentation().skeleton.get();
    if (!s || !s->has_bone(hand)) return {};
    const int forearm = s->bone_parent(hand);
    if (forearm < 0) return {};
    const int upper = s->bone_parent(forearm);
    if (upper < 0) return {};
    return {upper, forearm, hand};
}

}  // namespace vantrel
