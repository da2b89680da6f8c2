#include "platform/anim/clip_player.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animation_world.h"
#include "platform/anim/skeleton.h"
#include "platform/core/node3d.h"

namespace platform {

ClipPlayer::ClipPlayer(std::string name) : Node(std::move(name)) {}
ClipPlayer::~ClipPlayer() = default;

// ---------------------------------------------------------------- libraries

void ClipPlayer::add_library(const std::string& name, ClipLibraryPtr library) {
    if (!library) return;
    for (auto& entry : libraries_)
        if (entry.first == name) {
            entry.second = std::move(library);
            return;
        }
    libraries_.emplace_back(name, std::move(library));
}

void ClipPlayer::remove_library(std::string_view name) {
    libraries_.erase(std::remove_if(libraries_.begin(), libraries_.end(), [name](const auto& e) { return e.first == name; }),
                     libraries_.end());
}

ClipLibraryPtr ClipPlayer::library(std::string_view name) const {
    for (const auto& entry : libraries_)
        if (entry.first == name) return entry.second;
    return nullptr;
}

ClipPtr ClipPlayer::find_clip(std::string_view name) const {
    const size_t slash = name.find('/');
    const std::string_view lib = slash == std::string_view::npos ? std::string_view{} : name.substr(0, slash);
    const std::string_view clip = slash == std::string_view::npos ? name : name.substr(slash + 1);
    for (const auto& entry : libraries_)
        if (entry.first == lib) return entry.second->get_clip(clip);
    // No such library: the slash may be part of a clip's own name.
    if (slash != std::string_view::npos)
        for (const auto& entry : libraries_)
            if (entry.first.empty()) return entry.second->get_clip(name);
    return nullptr;
}

std::vector<std::string> ClipPlayer::clip_names() const {
    std::vector<std::string> out;
    for (const auto& [lib, library] : libraries_)
        for (const auto& entry : library->clips()) out.push_back(lib.empty() ? entry.first : lib + "/" + entry.first);
    return out;
}

// ---------------------------------------------------------------- playing

float ClipPlayer::current_weight() const {
    if (fading_ == 0 || fade_time_ <= 0.0) return 1.0f;
    return static_cast<float>(std::min(1.0, fade_elapsed_ / fade_time_));
}

bool ClipPlayer::play(std::string_view name, double blend, float speed) {
    ClipPtr clip = find_clip(name);
    if (!clip) return false;
    if (playing_ && layers_[0].clip == clip && current_name_ == name) {
        layers_[0].speed = speed;  // the same clip runs on from where it is
        return true;
    }
    if (blend < 0.0) blend = default_blend_time;
    if (layers_[0].clip && blend > 0.0) {
        // The current clip joins the fading ones at the weight it has reached; those already fading
        // keep their share of what is left.
        const float wc = current_weight();
        for (int i = 1; i <= fading_; ++i) layers_[static_cast<size_t>(i)].weight *= 1.0f - wc;
        layers_[0].weight = wc;
        if (fading_ == MAX_FADING) --fading_;  // the oldest, and so the faintest, drops out
        for (int i = fading_ + 1; i >= 1; --i) std::swap(layers_[static_cast<size_t>(i)], layers_[static_cast<size_t>(i - 1)]);
        ++fading_;
    } else {
        fading_ = 0;
    }
    Layer& l = layers_[0];
    l.clip = std::move(clip);
    l.speed = speed;
    l.direction = 1.0f;
    l.weight = 1.0f;
    l.ended = false;
    l.time = (speed < 0.0f && l.clip->loop_mode == LoopMode::None) ? l.clip->length : 0.0;
    // Binding a clip not bound before looks every path up: left until a pose is wanted.
    l.bound = false;
    l.binding = nullptr;
    if (!world_ || world_->poses_wanted()) bind(l);
    fade_time_ = fading_ > 0 ? blend : 0.0;
    fade_elapsed_ = 0.0;
    current_name_.assign(name.data(), name.size());
    playing_ = true;
    pose_settled_ = false;
    return true;
}

void ClipPlayer::stop() {
    playing_ = false;
    fading_ = 0;
    pose_settled_ = true;
}

void ClipPlayer::seek(double time, bool update) {
    Layer& l = layers_[0];
    if (!l.clip) return;
    const double len = std::max(l.clip->length, 0.0);
    if (l.clip->loop_mode == LoopMode::Linear && len > 0.0) {
        time = std::fmod(time, len);
        if (time < 0.0) time += len;
    }
    l.time = std::clamp(time, 0.0, len);
    l.ended = false;
    pose_settled_ = false;
    if (update) apply(true);
}

void ClipPlayer::advance(double delta) {
    if (!layers_[0].clip || (pose_settled_ && fading_ == 0)) return;
    const double d = delta * speed_scale;
    const bool was_playing = playing_;
    step_layer(layers_[0], d, true);
    for (int i = 1; i <= fading_; ++i) step_layer(layers_[static_cast<size_t>(i)], d, false);
    if (fading_ > 0) {
        fade_elapsed_ += std::abs(delta);
        if (fade_elapsed_ >= fade_time_) fading_ = 0;
    }
    if (!world_ || world_->poses_wanted()) apply(world_ == nullptr);
    // A clip at rest has been applied once more at its end pose; nothing changes until the next play.
    if (!playing_ && fading_ == 0) pose_settled_ = true;
    // Last, so that a handler that plays another clip finds the player in order.
    if (was_playing && !playing_) clip_finished.emit(current_name_);
}

void ClipPlayer::step_layer(Layer& l, double d, bool current) {
    if (l.ended || !l.clip) return;
    const double len = l.clip->length;
    const double move = d * l.speed;
    if (len <= 0.0) {
        l.time = 0.0;
        return;
    }
    switch (l.clip->loop_mode) {
        case LoopMode::Linear: {
            double t = std::fmod(l.time + move, len);
            if (t < 0.0) t += len;
            l.time = t;
            break;
        }
        case LoopMode::PingPong: {
            double t = l.time + std::fmod(move, 2.0 * len) * l.direction;
            // Bounces off either end, turning round each time.
            for (int guard = 0; (t > len || t < 0.0) && guard < 4; ++guard) {
                t = t > len ? 2.0 * len - t : -t;
                l.direction = -l.direction;
            }
            l.time = std::clamp(t, 0.0, len);
            break;
        }
        case LoopMode::None: {
            const double t = l.time + move;
            if (move > 0.0 && t >= len) {
                l.time = len;
                l.ended = true;
            } else if (move < 0.0 && t <= 0.0) {
                l.time = 0.0;
                l.ended = true;
            } else {
                l.time = std::clamp(t, 0.0, len);
            }
            if (l.ended && current) playing_ = false;
            break;
        }
    }
}

// ---------------------------------------------------------------- targets

Node* ClipPlayer::resolve_root() const {
    if (Node* n = root_node.get()) return n;
    return get_node(root_path);
}

int ClipPlayer::node_target_for(Node3D* node) {
    for (size_t i = 0; i < node_targets_.size(); ++i)
        if (node_targets_[i].node.get() == node) return static_cast<int>(i);
    NodeTarget t;
    t.node = Ref<Node3D>(node);
    node_targets_.push_back(t);
    return static_cast<int>(node_targets_.size()) - 1;
}

int ClipPlayer::skeleton_slot(BoundClip& bound, Skeleton3D* skeleton) {
    for (size_t i = 0; i < bound.skeletons.size(); ++i)
        if (bound.skeletons[i].get() == skeleton) return static_cast<int>(i);
    bound.skeletons.emplace_back(skeleton);
    return static_cast<int>(bound.skeletons.size()) - 1;
}

namespace {

Node* node_at(Node* root, std::string_view path) { return path.empty() ? root : root->get_node(path); }

}  // namespace

void ClipPlayer::bind(Layer& layer) {
    layer.bound = true;
    layer.binding = nullptr;
    if (!layer.clip) return;
    Node* root = resolve_root();
    for (const std::unique_ptr<BoundClip>& b : bound_clips_)
        if (b->clip == layer.clip) {
            if (!still_bound(*b, root)) rebind(*b, root);
            layer.binding = b.get();
            return;
        }
    // A new clip: first the clips no longer held by anyone but this player's cache go.
    const auto unused = [this](const std::unique_ptr<BoundClip>& b) {
        if (b->clip.use_count() > 1) return false;
        for (const Layer& l : layers_)
            if (l.binding == b.get()) return false;
        return true;
    };
    bound_clips_.erase(std::remove_if(bound_clips_.begin(), bound_clips_.end(), unused), bound_clips_.end());
    auto& b = bound_clips_.emplace_back(std::make_unique<BoundClip>());
    b->clip = layer.clip;
    rebind(*b, root);
    layer.binding = b.get();
}

bool ClipPlayer::still_bound(const BoundClip& bound, Node* root) {
    if (bound.clip_edits != bound.clip->edit_count()) return false;
    if (bound.root.get() != root || bound.had_root != (root != nullptr)) return false;
    if (!root) return true;
    const Clip& c = *bound.clip;
    for (const BoundClip::PathTarget& p : bound.paths) {
        if (p.track >= c.track_count()) return false;
        Node* node = node_at(root, c.track(p.track).node_path());
        if (node != p.node.get() || p.found != (node != nullptr)) return false;
        if (p.skeleton && p.skeleton->bone_list_version() != p.bone_list_version) return false;
    }
    return true;
}

void ClipPlayer::rebind(BoundClip& bound, Node* root) {
    bound.bindings.clear();
    bound.skeletons.clear();
    bound.paths.clear();
    bound.applied_epoch = 0;
    bound.clip_edits = bound.clip->edit_count();
    bound.root = Ref<Node>(root);
    bound.had_root = root != nullptr;
    if (!root) return;
    const Clip& c = *bound.clip;
    // Tracks come in runs on one node and, on a skeleton, mostly bone after bone in its order: the
    // last node found, and the bone after the last one, are tried before any search.
    std::string_view last_path;
    bool have_last = false;
    Node* node = nullptr;
    Skeleton3D* skeleton = nullptr;
    int skeleton_index = -1;
    int last_bone = -1;
    std::string_view last_bone_name;
    for (int i = 0; i < c.track_count(); ++i) {
        const Track& t = c.track(i);
        if (t.key_count() == 0) continue;  // an empty track never resets a bone
        const std::string_view full = t.path;
        std::string_view path, bone;
        const size_t n = last_path.size();
        if (have_last && full.size() > n && full[n] == ':' && full.compare(0, n, last_path) == 0) {
            path = last_path;  // the node path has no colon: this one ends where the last one did
            bone = full.substr(n + 1);
        } else {
            path = t.node_path();
            bone = t.bone_name();
        }
        if (!have_last || path != last_path) {
            have_last = true;
            last_path = path;
            node = node_at(root, path);
            skeleton = dynamic_cast<Skeleton3D*>(node);
            skeleton_index = -1;
            last_bone = -1;
            last_bone_name = {};
            BoundClip::PathTarget& p = bound.paths.emplace_back();
            p.track = i;
            p.node = Ref<Node>(node);
            p.found = node != nullptr;
            p.skeleton = skeleton;
            p.bone_list_version = skeleton ? skeleton->bone_list_version() : 0;
        }
        if (!node) continue;
        Binding& b = bound.bindings.emplace_back();
        b.track = i;
        b.type = t.type;
        if (!bone.empty()) {
            int index = -1;
            if (skeleton) index = last_bone >= 0 && bone == last_bone_name ? last_bone : skeleton->find_bone(bone, last_bone + 1);
            if (index < 0) {
                bound.bindings.pop_back();
                continue;
            }
            last_bone = index;
            last_bone_name = bone;
            if (skeleton_index < 0) skeleton_index = skeleton_slot(bound, skeleton);
            b.skeleton = skeleton_index;
            b.bone = index;
        } else {
            auto* n3 = dynamic_cast<Node3D*>(node);
            if (!n3) {
                bound.bindings.pop_back();
                continue;
            }
            b.node_target = node_target_for(n3);
        }
    }
    bound.applied.reserve(bound.bindings.size());
    take_held_values(bound);
}

void ClipPlayer::take_held_values(BoundClip& bound) {
    const Clip& c = *bound.clip;
    bound.held_edits = c.edit_count();
    for (Binding& b : bound.bindings) {
        const bool in_clip = b.track >= 0 && b.track < c.track_count();
        const Track* t = in_clip ? &c.track(b.track) : nullptr;
        b.held = t && t->key_count() > 0 && t->is_constant();
        b.held_value = b.held ? t->keys().front().value : glm::vec4(0.0f);
    }
}

void ClipPlayer::select_applied(BoundClip& bound) {
    bound.applied_epoch = Skeleton3D::_posed_bones_epoch();
    bound.applied.clear();
    for (size_t i = 0; i < bound.bindings.size(); ++i) {
        const Binding& b = bound.bindings[i];
        const Skeleton3D* s = b.skeleton >= 0 ? bound.skeletons[static_cast<size_t>(b.skeleton)].get() : nullptr;
        if (b.node_target >= 0 || !s || s->is_bone_posed(b.bone)) bound.applied.push_back(static_cast<uint32_t>(i));
    }
}

void ClipPlayer::apply(bool commit_now) {
    const uint64_t epoch = Skeleton3D::_posed_bones_epoch();
    for (int i = 0; i <= fading_; ++i) {
        Layer& l = layers_[static_cast<size_t>(i)];
        if (!l.bound) bind(l);
        if (l.binding && l.binding->applied_epoch != epoch) select_applied(*l.binding);
        if (l.binding && l.binding->held_edits != l.binding->clip->edit_count()) take_held_values(*l.binding);
    }
    for (NodeTarget& t : node_targets_) t.position_weight = t.rotation_weight = t.scale_weight = 0.0f;
    const float wc = current_weight();
    apply_layer(layers_[0], wc);
    for (int i = 1; i <= fading_; ++i) {
        const Layer& l = layers_[static_cast<size_t>(i)];
        apply_layer(l, l.weight * (1.0f - wc));
    }
    for (NodeTarget& t : node_targets_) {
        Node3D* n = t.node.get();
        if (!n || t.position_weight + t.rotation_weight + t.scale_weight <= 0.0f) continue;
        BonePose p = BonePose::from_transform(n->transform());
        if (t.position_weight > 0.0f) p.position = t.position;
        if (t.rotation_weight > 0.0f) p.rotation = t.rotation;
        if (t.scale_weight > 0.0f) p.scale = t.scale;
        n->set_transform(p.to_transform());
    }
    // Bones are committed per skeleton once every player has blended (AnimationWorld), or here when
    // the player is run by hand or seeks.
    if (commit_now) {
        for (int i = 0; i <= fading_; ++i)
            if (const BoundClip* b = layers_[static_cast<size_t>(i)].binding)
                for (const Ref<Skeleton3D>& r : b->skeletons)
                    if (Skeleton3D* s = r.get()) s->_commit_blend();
    }
}

void ClipPlayer::apply_layer(const Layer& layer, float weight) {
    if (weight <= 0.0f || !layer.clip || !layer.binding) return;
    const BoundClip& bound = *layer.binding;
    const Clip& c = *layer.clip;
    const bool wrap = c.loop_mode == LoopMode::Linear;
    const std::vector<Track>& tracks = c.tracks();
    // The skeletons are looked at once for the whole layer, not once a track.
    constexpr size_t KEPT_SKELETONS = 4;
    std::array<Skeleton3D*, KEPT_SKELETONS> skeletons{};
    const size_t kept = std::min(bound.skeletons.size(), KEPT_SKELETONS);
    for (size_t i = 0; i < kept; ++i) skeletons[i] = bound.skeletons[i].get();
    for (const uint32_t applied : bound.applied) {
        const Binding& b = bound.bindings[applied];
        glm::vec4 v;
        if (b.held) {
            v = b.held_value;  // one value whatever the time
        } else {
            if (static_cast<size_t>(b.track) >= tracks.size()) continue;  // the clip was cut down while it played
            const Track& t = tracks[static_cast<size_t>(b.track)];
            if (t.key_count() == 0) continue;
            v = t.is_constant() ? t.keys().front().value : t.sample(layer.time, c.length, wrap, &b.cursor);
        }
        if (b.node_target >= 0) {
            NodeTarget& n = node_targets_[static_cast<size_t>(b.node_target)];
            switch (b.type) {
                case TrackType::Position:
                    n.position_weight += weight;
                    n.position = glm::mix(n.position, glm::vec3(v), weight / n.position_weight);
                    break;
                case TrackType::Rotation:
                    n.rotation_weight += weight;
                    n.rotation = blend_rotation(n.rotation, glm::quat(v.w, v.x, v.y, v.z), weight / n.rotation_weight);
                    break;
                case TrackType::Scale:
                    n.scale_weight += weight;
                    n.scale = glm::mix(n.scale, glm::vec3(v), weight / n.scale_weight);
                    break;
            }
            continue;
        }
        const size_t slot = static_cast<size_t>(b.skeleton);
        Skeleton3D* s = slot < kept ? skeletons[slot] : bound.skeletons[slot].get();
        if (!s || !s->has_bone(b.bone)) continue;
        switch (b.type) {
            case TrackType::Position: s->_blend_position(b.bone, glm::vec3(v), weight); break;
            case TrackType::Rotation: s->_blend_rotation(b.bone, glm::quat(v.w, v.x, v.y, v.z), weight); break;
            case TrackType::Scale: s->_blend_scale(b.bone, glm::vec3(v), weight); break;
        }
    }
}

void ClipPlayer::_platform_enter_tree() {
    world_ = &AnimationWorld::of(*tree());
    world_->_add_player(this);
}

void ClipPlayer::_platform_exit_tree() {
    if (world_) world_->_remove_player(this);
    world_ = nullptr;
}

}  // namespace platform
