#pragma once
// The fighter's clips: the library built from the clip files and retargeted onto the body's skeleton,
// the clip player that poses the body, the one way a clip starts (`_play_animation`) and the locomotion
// machine that picks a clip from the fighter's movement whenever no action holds the lock.
//
// The library for one skeleton layout is built once per process: both fighters, and every character
// change back to a layout seen before, take the cached clips (they are never changed after the build).
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/anim/clip.h"
#include "platform/core/ref.h"

namespace platform {
class ClipPlayer;
class Node;
class Skeleton3D;
}  // namespace platform

namespace vantrel {

class Fighter;

// What the machine asks of a clip player. The fighter's own wraps the platform's ClipPlayer; tests put
// a recorder in its place.
class FighterClipOutput {
public:
    virtual ~FighterClipOutput() = default;
    virtual bool has_clip(std::string_view name) const = 0;
    virtual void play(const std::string& name, float blend, float speed) = 0;
    // The current clip is `name` and has not run to its end.
    virtual bool is_playing(std::string_view name) const = 0;
    virtual void set_speed_scale(float scale) = 0;
    // Jumps the current clip to `clip_time` seconds of its own time.
    virtual void seek(double clip_time) = 0;
};

class FighterAnimation {
public:
    static constexpr const char* PLAYER_NAME = "RuntimeAnimationPlayer";
    static constexpr const char* ANIM_DIR = "assets/character/mixamo/animations/";
    static constexpr const char* KI_FINISHER_ANIM = "ki_finisher";
    static constexpr bool RETARGET_KEEP_BONE_POSITIONS = false;

    struct WholeClip {
        const char* name;
        const char* file;  // under ANIM_DIR
    };
    struct Segment {
        const char* name;
        double start, end;  // s of the retargeted source clip
    };
    static const std::vector<WholeClip>& ANIMATION_PATHS();
    static bool is_loop_animation(std::string_view name);  // LOOP_ANIMATIONS
    static const std::vector<std::pair<std::string, std::string>>& UE4_TO_MIXAMO_BONES();

    explicit FighterAnimation(Fighter& fighter);
    ~FighterAnimation();
    FighterAnimation(const FighterAnimation&) = delete;
    FighterAnimation& operator=(const FighterAnimation&) = delete;

    // ---- the library and its player
    // Builds the clip player and library for the body's current skeleton (none without a skeleton).
    void _setup_animation_player();
    // Frees the clip player (and with it the library): the body is about to be swapped.
    void remove_player();
    bool has_player() const { return output_ != nullptr; }
    platform::ClipPlayer* player() const;
    const platform::ClipLibraryPtr& library() const { return library_; }
    // Replaces the clip output (tests: a recorder). Null goes back to having none.
    void set_output_for_test(std::unique_ptr<FighterClipOutput> output);

    // ---- playing
    void _play_animation(const std::string& name, float blend = 0.12f, float speed = 1.0f, bool force = false);
    // Jumps `name` to `clip_time` when it is the clip now playing; nothing otherwise.
    void _seek_playing(std::string_view name, double clip_time);
    void _update_animation_state(bool landed);
    bool _has_clip(std::string_view name) const { return output_ && output_->has_clip(name); }
    bool was_running = false;
    // The next run starts with its lead-in.
    void forget_running() { was_running = false; }
    // The clip last started and its speed.
    const std::string& current_anim() const { return current_anim_; }
    float current_anim_speed() const { return current_anim_speed_; }
    // The current clip is one of the weapon attacks.
    bool _is_weapon_attack_animation() const;
    // Forgets the clip started last: the next one starts whatever it is.
    void reset_clip();
    // Asking for the current clip at speed 1 starts it again at that speed (a reset's).
    void reset_clip_speed() { current_anim_speed_ = 1.0f; }

    // ---- the lock: while it runs, an action's clip plays and the locomotion machine picks none
    float anim_lock() const { return anim_lock_; }
    void hold_lock(float seconds) { anim_lock_ = seconds; }
    // At least `seconds` more.
    void extend_lock(float seconds) { anim_lock_ = std::max(anim_lock_, seconds); }
    void release_lock() { anim_lock_ = 0.0f; }
    void count_down_timers(float dt) { anim_lock_ = std::max(0.0f, anim_lock_ - dt); }

    // ---- building one library (also used by the tests and the benchmark on their own skeletons)
    // `skeleton_path` is the track path from the clip player's root to the skeleton.
    struct BuildTarget {
        const platform::Skeleton3D* skeleton = nullptr;
        std::string skeleton_path;
        std::string finisher_path;
        double finisher_start = 0.0, finisher_end = 0.0;
    };
    static platform::ClipLibraryPtr build_library(const BuildTarget& target);
    // Every clip file a library reads (the finisher sources of all characters included).
    static std::vector<std::string> clip_files();
    // Starts reading the clip files and the body models in the background, so that the fighters built
    // at start-up find them parsed (the game calls it first thing, before the window opens).
    static void prefetch_models();
    // The process-wide cache of built libraries by skeleton layout; the clips are shared, never changed.
    static platform::ClipLibraryPtr cached_library(const BuildTarget& target);
    static void clear_library_cache();
    static size_t library_cache_size();

    // ---- retargeting, one step at a time
    static platform::ClipPtr _load_retargeted_animation(const std::string& path, const BuildTarget& target);
    // The retargeting itself, on a copy of `source_clip` (whose bones are those of `source`, if known).
    static platform::ClipPtr retarget_clip(const platform::Clip& source_clip, const platform::Skeleton3D* source,
                                           const BuildTarget& target);
    static void _register_trimmed_segments(platform::ClipLibrary& library, const std::string& source_path,
                                           const std::vector<Segment>& segments, const BuildTarget& target);
    static platform::ClipPtr _trim_animation(const platform::Clip& source, double start_time, double end_time);
    static std::string _resolve_target_bone(const platform::Skeleton3D* skeleton, const std::string& source_bone);
    static std::string _normalize_bone_name(std::string_view bone_name);
    static bool _is_root_motion_bone(std::string_view bone_name);
    static void _correct_root_space(platform::Clip& clip, int track, const platform::Skeleton3D* source,
                                    const std::string& source_bone, const platform::Skeleton3D* target,
                                    const std::string& target_bone);
    static void _neutralize_horizontal_root_motion(platform::Clip& clip, int track);
    static void _scale_root_height(platform::Clip& clip, int track, const platform::Skeleton3D* source,
                                   const std::string& source_bone, const platform::Skeleton3D* target,
                                   const std::string& target_bone);
    // Pins the hips: every key of a hips position track takes its first key's value. Only the bone part
    // of the track path counts, never the node path before it.
    static void _flatten_root_motion(platform::ClipLibrary& library, const std::string& animation_name);
    static std::string _bone_name_from_track(std::string_view track_path);
    static platform::ClipPlayer* _find_animation_player(platform::Node& root);
    static platform::Skeleton3D* _find_skeleton(platform::Node& root);

    // ---- bone helpers
    // [upper arm, forearm, hand] from the hand and its two ancestors; empty when either is missing.
    std::vector<int> _arm_chain(int hand) const;
    // The name with its side swapped ("RightHand" -> "LeftHand", "hand_r" -> "hand_l"); "" when it names
    // no side. Only whole name parts swap: "Bright" names no side.
    static std::string _mirror_bone_name(std::string_view bone_name);

private:
    Fighter& f_;
    std::unique_ptr<FighterClipOutput> output_;
    platform::Ref<platform::ClipPlayer> player_;
    platform::ClipLibraryPtr library_;
    float anim_lock_ = 0.0f;
    std::string current_anim_;
    float current_anim_speed_ = 1.0f;
};

}  // namespace vantrel
