// Building a fighter's clip library: clips read from the clip files, their bones matched by name onto
// the body's skeleton, root travel removed (the movement code moves the fighter), windows cut out of
// longer clips; and the bone-name helpers the brush and the arm holds share.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <sstream>
#include <unordered_map>

#include <glm/gtc/quaternion.hpp>

#include "game/fighter/fighter_animation.h"
#include "game/fighter/fighter_finishers.h"
#include "game/fighter/fighter_presentation.h"
#include "game/shell/character_roster.h"
#include "platform/anim/clip_player.h"
#include "platform/anim/model_scene.h"
#include "platform/anim/skeleton.h"
#include "platform/assets/image.h"
#include "platform/core/log.h"
#include "platform/core/node.h"

namespace vantrel {

using platform::Clip;
using platform::ClipLibrary;
using platform::ClipPtr;
using platform::Skeleton3D;
using platform::TrackType;

const std::vector<FighterAnimation::WholeClip>& FighterAnimation::ANIMATION_PATHS() {
    // Several of these files are read a second time by build_library, which cuts shorter segments
    // out of them under other names. A file that fails to load only leaves its name out of the
    // library.
    static const std::vector<WholeClip> paths{
        {"idle", "idle.fbx"},
        {"walk", "walk.fbx"},
        {"run", "running_new.fbx"},
        {"run_start", "idle_to_sprint.fbx"},
        {"running_jump", "running_jump.fbx"},
        {"crouch_walk", "crouch_walk.fbx"},
        {"dodge", "dodge.fbx"},
        {"slash_in", "sword_slash_in.fbx"},
        {"slash_out", "sword_slash_out.fbx"},
        {"great_slash", "great_sword_slash.fbx"},
        {"heavy", "heavy_weapon_swing.fbx"},
        {"block", "block.fbx"},
        {"die", "dying.fbx"},
        {"jump_up", "jump_up.fbx"},
        {"jump_down", "jump_down.fbx"},
        {"land", "land.fbx"},
    };
    return paths;
}

bool FighterAnimation::is_loop_animation(std::string_view name) {
    // This covers the whole clips only. Looping segments such as air_float and climb_loop get
    // their mode in build_library after they are cut.
    return name == "idle" || name == "walk" || name == "run" || name == "crouch_walk";
}

const std::vector<std::pair<std::string, std::string>>& FighterAnimation::UE4_TO_MIXAMO_BONES() {
    static const std::vector<std::pair<std::string, std::string>> table = [] {
        std::vector<std::pair<std::string, std::string>> t{
            {"pelvis", "Hips"},          {"spine_01", "Spine"},        {"spine_02", "Spine1"},
            {"spine_03", "Spine2"},      {"neck_01", "Neck"},          {"head", "Head"},
            {"clavicle_l", "LeftShoulder"}, {"clavicle_r", "RightShoulder"},
            {"upperarm_l", "LeftArm"},   {"upperarm_r", "RightArm"},   {"lowerarm_l", "LeftForeArm"},
            {"lowerarm_r", "RightForeArm"}, {"hand_l", "LeftHand"},    {"hand_r", "RightHand"},
            {"thigh_l", "LeftUpLeg"},    {"thigh_r", "RightUpLeg"},    {"calf_l", "LeftLeg"},
            {"calf_r", "RightLeg"},      {"foot_l", "LeftFoot"},       {"foot_r", "RightFoot"},
            {"ball_l", "LeftToeBase"},   {"ball_r", "RightToeBase"},
        };
        // The finger rows follow one pattern, so they are generated: "index", 2 and "l" give
        // "index_02_l" paired with "LeftHandIndex2". Five fingers, three joints and two sides add
        // 30 rows.
        for (const char* finger : {"thumb", "index", "middle", "ring", "pinky"}) {
            std::string cap = finger;
            cap[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(cap[0])));
            for (int n = 1; n <= 3; ++n)
                for (const auto& [letter, side] : {std::pair{"l", "Left"}, std::pair{"r", "Right"}})
                    t.emplace_back(std::string(finger) + "_0" + std::to_string(n) + "_" + letter,
                                   std::string(side) + "Hand" + cap + std::to_string(n));
        }
        return t;
    }();
    return table;
}

// ---------------------------------------------------------------- names

std::string FighterAnimation::_normalize_bone_name(std::string_view bone_name) {
    std::string s(bone_name);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Lower-casing comes first so that one spelling of the prefix is enough to search for.
    // "mixamorig:Left_Hand" ends up as "lefthand". Digits stay, which keeps "Spine1" and "Spine2"
    // apart.
    for (size_t at; (at = s.find("mixamorig")) != std::string::npos;) s.erase(at, 9);
    std::erase_if(s, [](char c) { return c == ':' || c == '_' || c == '-' || c == ' '; });
    return s;
}

bool FighterAnimation::_is_root_motion_bone(std::string_view bone_name) {
    const std::string n = _normalize_bone_name(bone_name);
    // The whole normalised name has to match: "mixamorig:Hips" counts, while "Hips_End" becomes
    // "hipsend" and does not.
    return n == "hips" || n == "root" || n == "armature";
}

std::string FighterAnimation::_bone_name_from_track(std::string_view track_path) {
    // The last colon wins over any slash: "Armature:mixamorig:Hips" gives "Hips". Without a colon
    // the text after the last slash is taken, so "Armature/Hips" also gives "Hips". A path that
    // ends in a colon gives an empty name, and retarget_clip drops such a track.
    const size_t colon = track_path.rfind(':');
    if (colon != std::string_view::npos) return std::string(track_path.substr(colon + 1));
    const size_t slash = track_path.rfind('/');
    return std::string(slash == std::string_view::npos ? track_path : track_path.substr(slash + 1));
}

std::string FighterAnimation::_resolve_target_bone(const Skeleton3D* skeleton, const std::string& source_bone) {
    if (!skeleton) return "";
    // The tries run from strict to loose: the exact name, the name with the prefix added or
    // removed, the normalised name, then the UE4 table. The result is spelled as the target
    // skeleton spells it, because it goes straight into the track path. An empty result means that
    // no bone matches.
    if (skeleton->find_bone(source_bone) >= 0) return source_bone;
    static constexpr std::string_view PREFIX = "mixamorig:";
    if (source_bone.starts_with(PREFIX)) {
        const std::string bare = source_bone.substr(PREFIX.size());
        if (skeleton->find_bone(bare) >= 0) return bare;
    } else {
        const std::string prefixed = std::string(PREFIX) + source_bone;
        if (skeleton->find_bone(prefixed) >= 0) return prefixed;
    }
    const std::string wanted = _normalize_bone_name(source_bone);
    // When several bones normalise to the same name, the one with the lowest index is taken.
    for (int b = 0; b < skeleton->bone_count(); ++b)
        if (_normalize_bone_name(skeleton->bone_name(b)) == wanted) return skeleton->bone_name(b);
    // The table is read one way, from a UE4 source name to a Mixamo target name, and the source
    // name has to match its row exactly. "hand_l" finds "LeftHand" or, failing that,
    // "mixamorig:LeftHand".
    for (const auto& [ue4, mixamo] : UE4_TO_MIXAMO_BONES()) {
        if (ue4 != source_bone) continue;
        if (skeleton->find_bone(mixamo) >= 0) return mixamo;
        if (skeleton->find_bone(std::string(PREFIX) + mixamo) >= 0) return std::string(PREFIX) + mixamo;
        break;
    }
    return "";
}

namespace {

bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_alpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// An occurrence of a side word counts only as a whole part of the name: not preceded by a letter
// (except a lower-case one before a capitalised word: "handRight"), and not followed by a lower-case
// letter ("Rightful" is no side).
bool whole_part(std::string_view name, size_t at, std::string_view word) {
    const size_t end = at + word.size();
    const char first = word.front();
    // Words such as "_R_" bring their own separators, so the neighbour check is skipped at an end
    // that is not a letter.
    const bool starts_with_mark = !is_alpha(first);
    const bool ends_with_mark = !is_alpha(word.back());
    if (!starts_with_mark && at > 0) {
        const char before = name[at - 1];
        // In "handRight" the lower-case "d" before the capital "R" marks a new part. In "Bright"
        // the word found is "right" in lower case, so the "B" before it rules it out.
        const bool camel_break = std::isupper(static_cast<unsigned char>(first)) && is_lower(before);
        if (is_alpha(before) && !camel_break) return false;
    }
    if (!ends_with_mark && end < name.size() && is_lower(name[end])) return false;
    return true;
}

struct SidePair {
    std::string_view a, b;
    enum Where { Anywhere, AtEnd, AtStart } where;
};

}  // namespace

std::string FighterAnimation::_mirror_bone_name(std::string_view bone_name) {
    static constexpr SidePair PAIRS[] = {
        {"Right", "Left", SidePair::Anywhere}, {"right", "left", SidePair::Anywhere},
        {"_R_", "_L_", SidePair::Anywhere},    {".R", ".L", SidePair::AtEnd},
        {"_r", "_l", SidePair::AtEnd},         {"R_", "L_", SidePair::AtStart},
    };
    const std::string name(bone_name);
    // The first pair with a hit decides and later pairs are not tried, so the spelled-out sides
    // come before the one-letter marks. "hand_r" has no hit until the "_r" pair and becomes
    // "hand_l".
    for (const SidePair& pair : PAIRS) {
        // Every whole occurrence of either side, in order.
        std::vector<std::pair<size_t, bool>> hits;  // (position, is side a)
        for (size_t at = 0; at < name.size();) {
            bool matched = false;
            // Both sides are looked for in the same pass and replaced together afterwards, so a
            // swapped word is not swapped back: "LeftToRight" becomes "RightToLeft".
            for (bool side_a : {true, false}) {
                const std::string_view w = side_a ? pair.a : pair.b;
                // Near the end of the name compare sees only the characters that are left, so a
                // word that no longer fits simply differs.
                if (name.compare(at, w.size(), w) != 0) continue;
                bool ok = false;
                switch (pair.where) {
                    case SidePair::Anywhere: ok = whole_part(name, at, w); break;
                    case SidePair::AtEnd: ok = at + w.size() == name.size(); break;
                    // The start of a part is enough here, not just the start of the name:
                    // "mixamorig:R_Hand" becomes "mixamorig:L_Hand", because a colon is not a
                    // letter.
                    case SidePair::AtStart: ok = at == 0 || !is_alpha(name[at - 1]); break;
                }
                if (!ok) continue;
                hits.emplace_back(at, side_a);
                at += w.size();
                matched = true;
                break;
            }
            if (!matched) ++at;
        }
        if (hits.empty()) continue;
        std::string out;
        size_t from = 0;
        for (const auto& [at, side_a] : hits) {
            out.append(name, from, at - from);
            out += side_a ? pair.b : pair.a;
            from = at + (side_a ? pair.a : pair.b).size();
        }
        out.append(name, from, std::string::npos);
        return out;
    }
    return "";
}

// ---------------------------------------------------------------- root fixes

namespace {

glm::quat rest_rotation(const Skeleton3D& s, int bone) { return platform::BonePose::from_transform(s.bone_rest(bone)).rotation; }
glm::vec3 rest_offset(const Skeleton3D& s, int bone) { return platform::BonePose::from_transform(s.bone_rest(bone)).position; }

}  // namespace

void FighterAnimation::_correct_root_space(Clip& clip, int track, const Skeleton3D* source, const std::string& source_bone,
                                           const Skeleton3D* target, const std::string& target_bone) {
    if (!source || !target) return;
    const int sb = source->find_bone(source_bone), tb = target->find_bone(target_bone);
    if (sb < 0 || tb < 0) return;
    // This is the rotation that takes the source bone's rest onto the target bone's rest.
    // Multiplied from the left, it turns a key equal to the source rest into the target rest.
    const glm::quat correction = glm::normalize(rest_rotation(*target, tb) * glm::inverse(rest_rotation(*source, sb)));
    // A quaternion and its negative are the same rotation, hence the absolute value. The cap at 1
    // keeps rounding from giving acos an argument outside its range, which would yield NaN. For
    // rests a quarter turn apart w is about 0.707 and the angle 90 degrees; below 5 degrees the
    // keys stay as they are.
    const float angle = 2.0f * std::acos(std::min(1.0f, std::abs(correction.w)));
    if (angle < glm::radians(5.0f)) return;
    platform::Track& t = clip.track(track);
    for (int k = 0; k < t.key_count(); ++k) {
        if (t.type == TrackType::Rotation)
            t.set_key_value(k, glm::normalize(correction * t.key(k).rotation()));
        else if (t.type == TrackType::Position)
            t.set_key_value(k, correction * t.key(k).vector());
    }
}

void FighterAnimation::_neutralize_horizontal_root_motion(Clip& clip, int track) {
    platform::Track& t = clip.track(track);
    if (t.key_count() == 0 || t.type != TrackType::Position) return;
    // Sideways and forward travel is held at the first key and the height of each key is kept, so
    // bobbing and crouching survive. Keys (1, 90, 0) and (1, 92, 40) become (1, 90, 0) and (1, 92,
    // 0).
    const glm::vec3 first = t.key(0).vector();
    for (int k = 0; k < t.key_count(); ++k) {
        const glm::vec3 v = t.key(k).vector();
        t.set_key_value(k, glm::vec3(first.x, v.y, first.z));
    }
}

void FighterAnimation::_scale_root_height(Clip& clip, int track, const Skeleton3D* source, const std::string& source_bone,
                                          const Skeleton3D* target, const std::string& target_bone) {
    if (!source || !target) return;
    const int sb = source->find_bone(source_bone), tb = target->find_bone(target_bone);
    if (sb < 0 || tb < 0) return;
    // The length of the rest offset is used rather than its y, so the result does not depend on
    // which axis the source skeleton calls up. A source hip at 100 and a target hip at 1 give a
    // ratio of 0.01, and a key height of 98 becomes 0.98.
    const float source_height = glm::length(rest_offset(*source, sb));
    const float target_height = glm::length(rest_offset(*target, tb));
    // A bone resting at its parent's origin gives no usable measure, and a zero source length
    // would divide by zero. The keys then keep their size.
    if (source_height < 0.0001f || target_height < 0.0001f) return;
    const float ratio = target_height / source_height;
    if (std::abs(ratio - 1.0f) <= 0.01f) return;
    platform::Track& t = clip.track(track);
    if (t.type != TrackType::Position) return;
    for (int k = 0; k < t.key_count(); ++k) t.set_key_value(k, t.key(k).vector() * ratio);
}

void FighterAnimation::_flatten_root_motion(ClipLibrary& library, const std::string& animation_name) {
    // The clip is changed in place, so this belongs in the build, before the library is cached and
    // its clips are shared. Unlike _neutralize_horizontal_root_motion it pins the height as well.
    ClipPtr clip = library.get_clip(animation_name);
    if (!clip) return;
    for (int i = 0; i < clip->track_count(); ++i) {
        platform::Track& t = clip->track(i);
        if (t.type != TrackType::Position || t.key_count() == 0) continue;
        std::string bone(t.bone_name());
        for (char& c : bone) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (bone.find("hips") == std::string::npos) continue;
        const glm::vec4 first = t.key(0).value;
        for (int k = 0; k < t.key_count(); ++k) t.set_key_value(k, first);
    }
}

// ---------------------------------------------------------------- loading and trimming

platform::ClipPlayer* FighterAnimation::_find_animation_player(platform::Node& root) {
    // The node itself is tested first, then each child's subtree in order, so the first match
    // depth-first is returned.
    if (auto* p = dynamic_cast<platform::ClipPlayer*>(&root)) return p;
    for (const auto& c : root.children())
        if (auto* p = _find_animation_player(*c)) return p;
    return nullptr;
}

Skeleton3D* FighterAnimation::_find_skeleton(platform::Node& root) {
    if (auto* s = dynamic_cast<Skeleton3D*>(&root)) return s;
    for (const auto& c : root.children())
        if (auto* s = _find_skeleton(*c)) return s;
    return nullptr;
}

ClipPtr FighterAnimation::_load_retargeted_animation(const std::string& path, const BuildTarget& target) {
    std::unique_ptr<platform::Node> instance = platform::instantiate_model(path);
    if (!instance) return nullptr;
    platform::ClipPlayer* player = _find_animation_player(*instance);
    if (!player) return nullptr;
    // A clip with "mixamo" in its name is taken at once. Otherwise the clip with the most tracks
    // is used, and on a tie the one met first stays. Clips named "reset" in any case are passed
    // over for both.
    ClipPtr chosen, fallback;
    for (const auto& [lib_name, lib] : player->libraries()) {
        for (const auto& [name, clip] : lib->clips()) {
            if (!clip) continue;
            std::string lower = name;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lower == "reset") continue;
            if (lower.find("mixamo") != std::string::npos) {
                chosen = clip;
                break;
            }
            if (!fallback || clip->track_count() > fallback->track_count()) fallback = clip;
        }
        // The break above leaves only the inner loop, so the outer one has to stop here too.
        if (chosen) break;
    }
    if (!chosen) chosen = fallback;
    if (!chosen) return nullptr;
    // The skeleton belongs to the loaded instance, which lives until this function returns. The
    // retargeted clip holds bone names and no pointer into it.
    return retarget_clip(*chosen, _find_skeleton(*instance), target);
}

ClipPtr FighterAnimation::retarget_clip(const Clip& source_clip, const Skeleton3D* source, const BuildTarget& target) {
    ClipPtr copy = source_clip.duplicate();
    // Tracks are removed along the way and each removal moves the later ones down, so walking from
    // the end keeps the indices still to come valid.
    for (int i = copy->track_count() - 1; i >= 0; --i) {
        platform::Track& t = copy->track(i);
        const std::string source_bone = _bone_name_from_track(t.path);
        const std::string target_bone = source_bone.empty() ? "" : _resolve_target_bone(target.skeleton, source_bone);
        if (target_bone.empty()) {
            copy->remove_track(i);
            continue;
        }
        const bool root = _is_root_motion_bone(target_bone);
        // In the source skeleton the bone goes by the track's whole bone part ("mixamorig:Hips" of
        // "Armature:mixamorig:Hips"): the text after the last colon alone would never be found there.
        const std::string source_skeleton_bone(t.bone_name().empty() ? std::string_view(source_bone) : t.bone_name());
        // The correction has to come before the horizontal pinning. The keys are turned into the
        // target's axes first, so that the x and z held below are the target's and y is its
        // height.
        if (root && source) _correct_root_space(*copy, i, source, source_skeleton_bone, target.skeleton, target_bone);
        if (copy->track(i).type == TrackType::Position) {
            if (root) {
                _neutralize_horizontal_root_motion(*copy, i);
                _scale_root_height(*copy, i, source, source_skeleton_bone, target.skeleton, target_bone);
            } else if (!RETARGET_KEEP_BONE_POSITIONS) {
                // Other bones lose their position keys, so the body keeps its own limb lengths and
                // does not take on the proportions of the source skeleton. Their rotation keys
                // stay.
                copy->remove_track(i);
                continue;
            }
        }
        // A bone name may itself hold a colon: "Body/Skeleton" and "mixamorig:Hips" give
        // "Body/Skeleton:mixamorig:Hips". _register_trimmed_segments therefore splits at the first
        // colon.
        copy->track(i).path = target.skeleton_path + ":" + target_bone;
    }
    return copy;
}

ClipPtr FighterAnimation::_trim_animation(const Clip& source, double start_time, double end_time) {
    auto clip = std::make_shared<Clip>();
    clip->name = source.name;
    // An empty or reversed window still gets a length of 0.05 s, so the length is never zero or
    // negative.
    clip->length = std::max(0.05, end_time - start_time);
    clip->loop_mode = platform::LoopMode::None;
    for (const platform::Track& st : source.tracks()) {
        const int i = clip->add_track(st.type, st.path);
        platform::Track& t = clip->track(i);
        t.interpolation = st.interpolation;
        // Keys on either edge of the window are kept and times are moved to start at zero: with a
        // window from 0.62 to 1.15, a key at 0.65 lands at 0.03. No key is added at the edges, and
        // a track with none inside the window is still added, empty.
        for (const platform::TrackKey& k : st.keys())
            if (k.time >= start_time && k.time <= end_time) t.insert_key(k.time - start_time, k.value, k.transition);
    }
    return clip;
}

void FighterAnimation::_register_trimmed_segments(ClipLibrary& library, const std::string& source_path,
                                                  const std::vector<Segment>& segments, const BuildTarget& target) {
    if (platform::resolve_resource_path(source_path).empty()) return;
    ClipPtr source = _load_retargeted_animation(source_path, target);
    if (!source) return;
    // A bone with both rotation and position tracks counts once, because names are collected and
    // not tracks.
    std::set<std::string> bones;
    for (const platform::Track& t : source->tracks()) {
        const size_t colon = t.path.find(':');
        if (colon != std::string::npos) bones.insert(t.path.substr(colon + 1));
    }
    const int bone_count = target.skeleton ? target.skeleton->bone_count() : 0;
    // At least 40 percent of the bones and never fewer than 10 have to be animated: 52 bones need
    // 20, and 20 bones need 10 rather than 8. A skeleton with fewer than 10 bones therefore gets
    // no segments.
    const int needed = std::max(10, static_cast<int>(std::floor(0.4 * bone_count)));
    const int animated = static_cast<int>(bones.size());
    if (animated < needed) {
        platform::log_warn("Skipping animation segments from " + source_path + " - only " + std::to_string(animated) +
                           " of " + std::to_string(bone_count) +
                           " bones animated, bone names from this source likely aren't resolving.");
        return;
    }
    // The file is loaded and retargeted once for the whole list, so segments of one file are best
    // passed in a single call. Each cut is a clip of its own with its own keys.
    for (const Segment& s : segments) {
        ClipPtr cut = _trim_animation(*source, s.start, s.end);
        cut->name = s.name;
        cut->loop_mode = platform::LoopMode::None;
        library.add_clip(s.name, cut);
    }
}

std::vector<std::string> FighterAnimation::clip_files() {
    const std::string dir = ANIM_DIR;
    std::vector<std::string> files;
    for (const WholeClip& w : ANIMATION_PATHS()) files.push_back(dir + w.file);
    // These files are used only for segments in build_library, so ANIMATION_PATHS does not name
    // them. A new segment source belongs here too, or the preloads will not read it ahead.
    for (const char* f : {"knockout_loser.fbx", "floating.fbx", "great_sword_jump_attack.fbx", "gs_slash.fbx",
                          "gs_high_spin.fbx", "gs_iai.fbx", "gs_power_up.fbx", "climbing_up_wall.fbx",
                          "climbing_to_top.fbx", "diagonal_wall_run.fbx"})
        files.push_back(dir + f);
    for (const char* id : {"nova", "kid", "ryker"}) {
        // A finisher may come from a file already listed, so its path is added only when it is
        // new.
        const KiFinisherEntry& row = FighterFinishers::finisher_for(id);
        if (row.path && std::find(files.begin(), files.end(), row.path) == files.end()) files.emplace_back(row.path);
    }
    // Files that do not resolve are dropped at the end, so the preloads are not asked for them.
    std::erase_if(files, [](const std::string& f) { return platform::resolve_resource_path(f).empty(); });
    return files;
}

void FighterAnimation::prefetch_models() {
    std::vector<std::string> files;
    // Roster entries without a model path, or whose file does not resolve, are left out.
    for (const RosterEntry& e : CharacterRoster::LIST())
        if (!e.fbx.empty() && !platform::resolve_resource_path(e.fbx).empty()) files.push_back(e.fbx);
    files.emplace_back(FighterPresentation::CHARACTER_PATH);
    for (std::string& f : clip_files()) files.push_back(std::move(f));
    platform::model_cache().preload_async(files);
}

platform::ClipLibraryPtr FighterAnimation::build_library(const BuildTarget& target) {
    auto library = std::make_shared<ClipLibrary>();
    // Without a skeleton the result is an empty library and not null, so callers can add it to a
    // player as it is.
    if (!target.skeleton) return library;
    const std::string dir = ANIM_DIR;
    // Every file this build reads, parsed side by side first.
    std::vector<std::string> files = clip_files();
    platform::model_cache().preload(files);
    for (const WholeClip& w : ANIMATION_PATHS()) {
        ClipPtr clip = _load_retargeted_animation(dir + w.file, target);
        // One missing or unreadable file costs only its own clip. _play_animation checks has_clip
        // before it starts anything.
        if (!clip) continue;
        clip->name = w.name;
        clip->loop_mode = is_loop_animation(w.name) ? platform::LoopMode::Linear : platform::LoopMode::None;
        library->add_clip(w.name, clip);
    }
    auto set_loop = [&](const char* name, platform::LoopMode mode) {
        // A segment may have been skipped, so the mode is set only when the clip exists. Calls
        // have to follow the matching seg, which creates its clips with looping off.
        if (ClipPtr c = library->get_clip(name)) c->loop_mode = mode;
    };
    auto seg = [&](const char* file, std::vector<Segment> segments) {
        _register_trimmed_segments(*library, dir + file, segments, target);
    };
    // These three files are already in the library as whole clips. The combo steps are short
    // windows of them: combo_1 lasts 0.53 s and combo_3 0.8 s.
    seg("sword_slash_out.fbx", {{"combo_1", 0.62, 1.15}});
    seg("sword_slash_in.fbx", {{"combo_2", 1.02, 1.55}});
    seg("great_sword_slash.fbx", {{"combo_3", 1.35, 2.15}});
    if (!target.finisher_path.empty())
        _register_trimmed_segments(*library, target.finisher_path,
                                   {{KI_FINISHER_ANIM, target.finisher_start, target.finisher_end}}, target);
    seg("knockout_loser.fbx", {{"knock_fall", 9.85, 11.55}, {"knock_getup", 17.25, 19.85}});
    seg("jump_down.fbx", {{"air_float", 0.62, 1.12}});
    // The half-second window does not end in the pose it began with. Playing it forwards and then
    // backwards avoids a jump at the turn.
    set_loop("air_float", platform::LoopMode::PingPong);
    seg("floating.fbx", {{"float_air", 0.0, 3.58}});
    set_loop("float_air", platform::LoopMode::Linear);
    seg("great_sword_jump_attack.fbx", {{"jump_attack", 0.0, 1.5}});
    // The two cuts share the stretch from 0.40 to 0.46 s of the source.
    seg("gs_slash.fbx", {{"lt_cut1", 0.0, 0.46}, {"lt_cut2", 0.4, 0.98}});
    seg("gs_high_spin.fbx", {{"lt_spin", 0.15, 1.3}});
    seg("gs_iai.fbx", {{"lt_iai", 0.15, 1.0}});
    seg("gs_power_up.fbx", {{"ult_power_up", 0.6, 2.9}});
    seg("climbing_up_wall.fbx", {{"climb_loop", 0.0, 2.0}});
    seg("climbing_to_top.fbx", {{"climb_top", 0.0, 4.0}});
    seg("diagonal_wall_run.fbx", {{"wall_kick", 0.0, 0.9}});
    // Retargeting keeps the height of the hips, so a climb would still lift the body away from
    // where the movement code puts it. Pinning the hips takes out that rise as well.
    for (const char* pinned : {"climb_loop", "climb_top", "wall_kick"}) _flatten_root_motion(*library, pinned);
    set_loop("climb_loop", platform::LoopMode::Linear);
    return library;
}

// ---------------------------------------------------------------- the cache

namespace {

std::unordered_map<std::string, platform::ClipLibraryPtr>& library_cache() {
    static std::unordered_map<std::string, platform::ClipLibraryPtr> cache;
    return cache;
}

// What a built library depends on: the skeleton's bones (names, parents, rest offsets and rotations),
// the path to it and the finisher's source and window.
std::string layout_key(const FighterAnimation::BuildTarget& t) {
    std::ostringstream k;
    // Numbers are written with six significant digits, so rests that differ only beyond that share
    // one library: 0.1234561 and 0.1234564 both read 0.123456.
    k.precision(6);
    // The finisher's file and window are part of the key, so two characters with the same skeleton
    // but different finishers get separate libraries.
    k << t.skeleton_path << '|' << t.finisher_path << '|' << t.finisher_start << '|' << t.finisher_end;
    if (t.skeleton) {
        for (int b = 0; b < t.skeleton->bone_count(); ++b) {
            const platform::BonePose rest = platform::BonePose::from_transform(t.skeleton->bone_rest(b));
            k << '|' << t.skeleton->bone_name(b) << ',' << t.skeleton->bone_parent(b) << ',' << rest.position.x << ','
              << rest.position.y << ',' << rest.position.z << ',' << rest.rotation.x << ',' << rest.rotation.y << ','
              << rest.rotation.z << ',' << rest.rotation.w;
        }
    }
    return k.str();
}

}  // namespace

platform::ClipLibraryPtr FighterAnimation::cached_library(const BuildTarget& target) {
    const std::string key = layout_key(target);
    auto& cache = library_cache();
    auto it = cache.find(key);
    // The build runs only when the key is new. Later calls with the same layout cost the key and a
    // copy of the list.
    if (it == cache.end()) it = cache.emplace(key, build_library(target)).first;
    // The fighter's own list of the shared clips.
    return std::make_shared<ClipLibrary>(*it->second);
}

// Libraries already handed out hold their own references to the clips, so they stay usable. The
// next cached_library call builds anew.
void FighterAnimation::clear_library_cache() { library_cache().clear(); }
size_t FighterAnimation::library_cache_size() { return library_cache().size(); }

}  // namespace vantrel
