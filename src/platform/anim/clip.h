#pragma once
// Clips: tracks of bone (or node) position, rotation and scale keys over time, with a length and a
// loop mode. A clip is shared (ClipPtr) by the libraries and players that hold it; code that edits one
// it did not make takes a deep copy first (duplicate), so the model it came from never changes.
//
// A track's path names its target relative to the clip player's root: "Armature/Skeleton3D:Hips" is
// the bone "Hips" of the skeleton at that node path (the path ends at the first colon, so bone names
// may hold colons of their own: "Skeleton3D:mixamorig:Hips"); a path without a colon names a node.
//
// A clip counts its edits (edit_count): adding or removing a track, and taking a track to change it
// (the non-const track()), each count as one, so that players can keep what they worked out from the
// tracks until the clip changes. Code that keeps a Track& and changes it after the clip has been
// played calls mark_edited() (or takes the track again).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

enum class TrackType { Position, Rotation, Scale };
// Nearest holds each key's value until the next key; Linear interpolates (rotations spherically);
// Cubic runs a Catmull-Rom curve through the neighbouring keys.
enum class Interpolation { Nearest, Linear, Cubic };
// Linear loops jump from the end back to the start; ping-pong turns round at either end.
enum class LoopMode { None, Linear, PingPong };

// A key's value is a vector (position, scale) or a rotation stored as (x, y, z, w).
struct TrackKey {
    double time = 0.0;  // s
    glm::vec4 value{0.0f};
    // Easing of the way to the next key: 1 linear, above 1 eases in, between 0 and 1 eases out,
    // below 0 eases in and out (the exponent's size sets how strongly).
    float transition = 1.0f;

    glm::vec3 vector() const { return glm::vec3(value); }
    glm::quat rotation() const { return glm::quat(value.w, value.x, value.y, value.z); }
    static glm::vec4 pack(const glm::vec3& v) { return glm::vec4(v, 0.0f); }
    static glm::vec4 pack(const glm::quat& q) { return glm::vec4(q.x, q.y, q.z, q.w); }
};

// The easing a key's transition gives to the fraction t (0..1) of the way to the next key.
float ease_transition(float t, float transition);

class Track {
public:
    Track() = default;
    Track(TrackType t, std::string target_path) : type(t), path(std::move(target_path)) {}

    TrackType type = TrackType::Position;
    std::string path;
    Interpolation interpolation = Interpolation::Linear;

    // The node path (before the first colon) and the bone (after it; empty for a node track).
    std::string_view node_path() const;
    std::string_view bone_name() const;

    // Keys stay sorted by time; a key at the time of an existing one replaces it. Returns its index.
    int insert_key(double time, const glm::vec4& value, float transition = 1.0f);
    int insert_key(double time, const glm::vec3& v, float transition = 1.0f) {
        return insert_key(time, TrackKey::pack(v), transition);
    }
    int insert_key(double time, const glm::quat& q, float transition = 1.0f) {
        return insert_key(time, TrackKey::pack(q), transition);
    }
    void remove_key(int index);
    int key_count() const { return static_cast<int>(keys_.size()); }
    const TrackKey& key(int index) const { return keys_.at(static_cast<size_t>(index)); }
    const std::vector<TrackKey>& keys() const { return keys_; }
    // Rewrites one key's value or transition in place (its time stays).
    void set_key_value(int index, const glm::vec4& value) {
        keys_.at(static_cast<size_t>(index)).value = value;
        refresh_constant();
        refresh_arcs_around(static_cast<size_t>(index));
    }
    void set_key_value(int index, const glm::vec3& v) { set_key_value(index, TrackKey::pack(v)); }
    void set_key_value(int index, const glm::quat& q) { set_key_value(index, TrackKey::pack(q)); }
    void set_key_transition(int index, float transition) {
        keys_.at(static_cast<size_t>(index)).transition = transition;
    }
    void clear_keys() {
        keys_.clear();
        arcs_.clear();
        constant_ = true;
    }
    // Whether every key holds the same value (true without keys): such a track samples to its key.
    bool is_constant() const { return constant_; }

    // The value at `time` of a clip of the given length; `wrap` (linear loops) interpolates from the
    // last key round to the first across the clip's end. A track without keys has no value: callers
    // check key_count first. Rotations come back normalised.
    glm::vec4 sample(double time, double clip_length, bool wrap) const { return sample(time, clip_length, wrap, nullptr); }
    // The same with a remembered key index (a player's per-track cursor): sampling near the last time
    // skips the search.
    glm::vec4 sample(double time, double clip_length, bool wrap, int* cursor) const;
    glm::vec3 sample_vector(double time, double clip_length = 0.0, bool wrap = false) const {
        return glm::vec3(sample(time, clip_length, wrap));
    }
    glm::quat sample_rotation(double time, double clip_length = 0.0, bool wrap = false) const {
        const glm::vec4 v = sample(time, clip_length, wrap);
        return glm::quat(v.w, v.x, v.y, v.z);
    }

private:
    // The spherical way from key i to the next one (the last key's to the first, for linear loops),
    // worked out when a key changes so that sampling a rotation skips the arc cosine: whether the next
    // key is taken on the near side (negated), whether the two are so close that the way is a straight
    // mix, and the angle between them.
    struct Arc {
        bool negate = false;
        bool straight = true;
        float angle = 0.0f;
    };
    void refresh_constant();
    void refresh_arc(size_t from);
    void refresh_arcs_around(size_t index);

    std::vector<TrackKey> keys_;
    std::vector<Arc> arcs_;  // one per key
    bool constant_ = true;
};

class Clip;
using ClipPtr = std::shared_ptr<Clip>;

class Clip {
public:
    std::string name;
    double length = 1.0;  // s
    LoopMode loop_mode = LoopMode::None;

    int add_track(TrackType type, std::string path);
    void remove_track(int index);
    int track_count() const { return static_cast<int>(tracks_.size()); }
    // Taking a track to change it counts as an edit.
    Track& track(int index) {
        Track& t = tracks_.at(static_cast<size_t>(index));
        ++edits_;
        return t;
    }
    const Track& track(int index) const { return tracks_.at(static_cast<size_t>(index)); }
    const std::vector<Track>& tracks() const { return tracks_; }
    // The first track of that type and path, or -1.
    int find_track(std::string_view path, TrackType type) const;

    // A deep copy: tracks and keys are the copy's own.
    ClipPtr duplicate() const { return std::make_shared<Clip>(*this); }

    // How many edits the clip has had (see the top of this file).
    uint64_t edit_count() const { return edits_; }
    void mark_edited() { ++edits_; }

private:
    std::vector<Track> tracks_;
    uint64_t edits_ = 0;
};

// Named clips in the order they were added; adding under a name already there replaces that clip.
class ClipLibrary {
public:
    void add_clip(const std::string& name, ClipPtr clip);
    bool remove_clip(std::string_view name);
    bool has_clip(std::string_view name) const { return get_clip(name) != nullptr; }
    ClipPtr get_clip(std::string_view name) const;
    const std::vector<std::pair<std::string, ClipPtr>>& clips() const { return clips_; }
    size_t size() const { return clips_.size(); }
    // Every clip copied deeply, under the same names.
    std::shared_ptr<ClipLibrary> duplicate() const;

private:
    std::vector<std::pair<std::string, ClipPtr>> clips_;
};
using ClipLibraryPtr = std::shared_ptr<ClipLibrary>;

}  // namespace platform
