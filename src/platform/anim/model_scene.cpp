/*
 * Turns an imported model into shared meshes and clips once, then builds node trees from them as
 * often as wanted. The ModelScene constructor fills node_meshes_ and clips_, and instantiate()
 * makes fresh nodes that point at them. Clips find their targets by path, so track_path() must
 * name nodes exactly as instantiate() places them: a change to one needs the same change in the
 * other. ModelCache keeps one scene per file path; files may be imported on worker threads, but
 * the scene is built in get(), on the caller's thread.
 */
#include "platform/anim/model_scene.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <optional>
#include <thread>

#include "platform/anim/clip_player.h"
#include "platform/core/log.h"
#include "platform/core/node3d.h"
#include "platform/render/visual_instance.h"

namespace platform {

namespace {

// Node names hold no colons (a colon ends a track's node path); bone names keep theirs.
std::string node_name(const std::string& raw) {
    // An empty name becomes "Node". The slash goes too, because track_path() joins names with it:
    // "a:b/c" becomes "a_b_c".
    std::string n = raw.empty() ? std::string("Node") : raw;
    std::replace(n.begin(), n.end(), ':', '_');
    std::replace(n.begin(), n.end(), '/', '_');
    return n;
}

// Shared by track_path() and instantiate(), so a clip's path and the attachment in the tree agree.
// Bone "Hand:L" gives "BoneAttachment_Hand_L".
std::string attachment_name(const std::string& bone) { return node_name("BoneAttachment_" + bone); }

// Used when the imported root is itself the skeleton node: the root keeps its own kind of node and
// the skeleton becomes a child of it under this name.
constexpr const char* INNER_SKELETON_NAME = "Skeleton3D";

// Snaps each axis within UNIT_SCALE_NOISE of 1 to exactly 1 and leaves the others as they are.
glm::vec3 without_unit_noise(glm::vec3 scale) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(scale[i] - 1.0f) <= ModelScene::UNIT_SCALE_NOISE) scale[i] = 1.0f;
    return scale;
}

}  // namespace

ModelScene::ModelScene(ImportedModel model, const std::string& source) : model_(std::move(model)), source_(source) {
    // The importer's notes come first; both build steps append theirs, so this copy has to precede
    // them.
    notes_ = model_.notes;
    build_meshes();
    build_clips();
}

MeshPtr ModelScene::mesh_of_node(int node) const {
    auto it = node_meshes_.find(node);
    return it == node_meshes_.end() ? nullptr : it->second.mesh;
}

// Makes one Mesh for each node that has meshes, with one surface per imported mesh. The surfaces
// of a skinned node share one palette (nm.skin), so each mesh's own bone numbers are rewritten to
// entries of that palette.
void ModelScene::build_meshes() {
    std::map<std::string, MaterialPtr> materials;
    auto material_for = [&](const ImportedMesh& m) {
        // Materials are shared by name across the model: the first mesh with a name sets the
        // colour for all later ones.
        auto& slot = materials[m.material_name];
        if (!slot) {
            auto mat = std::make_shared<StandardMaterial3D>();
            mat->albedo_color = m.diffuse_color;
            mat->resource_name = m.material_name;
            slot = mat;
        }
        return slot;
    };
    std::map<std::string, int> bone_by_name;
    // emplace keeps the first of two bones with the same name.
    for (size_t i = 0; i < model_.bones.size(); ++i) bone_by_name.emplace(model_.bones[i].name, static_cast<int>(i));

    // The skeleton node's place at import, for vertices that no bone moves: they follow the skeleton.
    auto global_of = [&](int n) {
        Transform3D t;
        // Climbs to the root and multiplies each parent on the left, giving root * ... * parent *
        // n.
        for (int i = n; i >= 0; i = model_.nodes[static_cast<size_t>(i)].parent) t = model_.nodes[static_cast<size_t>(i)].transform * t;
        return t;
    };

    for (size_t ni = 0; ni < model_.nodes.size(); ++ni) {
        const ImportedNode& node = model_.nodes[ni];
        if (node.meshes.empty()) continue;
        NodeMesh nm;
        nm.mesh = std::make_shared<Mesh>();
        nm.mesh->name = node.name;
        bool any_skin = false, needs_static = false;
        for (int mi : node.meshes) {
            const ImportedMesh& m = model_.meshes[static_cast<size_t>(mi)];
            if (!m.bones.empty()) any_skin = true;
        }
        // Without a skeleton node nothing is skinned, even if meshes list bones; their bone arrays
        // are then cleared further down.
        if (any_skin && model_.skeleton_node >= 0) {
            for (int mi : node.meshes) {
                const ImportedMesh& m = model_.meshes[static_cast<size_t>(mi)];
                if (m.bones.empty() || m.unweighted_vertices > 0) needs_static = true;
                if (m.unweighted_vertices > 0)
                    notes_.push_back("mesh '" + m.name + "': " + std::to_string(m.unweighted_vertices) +
                                     " vertices have no bone weights; they follow the skeleton rigidly");
                if (m.bones.empty())
                    notes_.push_back("mesh '" + m.name + "' has no bone weights; it follows the skeleton rigidly");
            }
            nm.skinned = true;
            if (needs_static) {
                // This must be the first entry pushed, since static_slot is 0. Bone -1 stands for
                // no bone, and the matrix takes vertices from the node's space to the skeleton's
                // at import: with the skeleton at x = 1 and the node at x = 3, unrotated and
                // unscaled, it shifts them by +2.
                nm.skin.bones.push_back(-1);
                nm.skin.inverse_binds.push_back(
                    (global_of(model_.skeleton_node).affine_inverse() * global_of(static_cast<int>(ni))).to_mat4());
            }
        }
        const uint16_t static_slot = 0;
        for (int mi : node.meshes) {
            const ImportedMesh& m = model_.meshes[static_cast<size_t>(mi)];
            SurfaceArrays a = m.arrays;
            if (nm.skinned) {
                // This mesh's skin bones as entries of the node's one palette.
                std::vector<int> slot_of(m.bones.size(), -1);
                for (size_t b = 0; b < m.bones.size(); ++b) {
                    auto it = bone_by_name.find(m.bones[b]);
                    if (it == bone_by_name.end()) continue;
                    int slot = -1;
                    // An entry is reused only if bone and inverse bind both match. Two meshes
                    // bound to one bone with different inverse binds take two entries, so the
                    // palette can be longer than the bone list.
                    for (size_t k = 0; k < nm.skin.bones.size(); ++k)
                        if (nm.skin.bones[k] == it->second && nm.skin.inverse_binds[k] == m.inverse_binds[b]) slot = static_cast<int>(k);
                    if (slot < 0) {
                        slot = static_cast<int>(nm.skin.bones.size());
                        nm.skin.bones.push_back(it->second);
                        nm.skin.inverse_binds.push_back(m.inverse_binds[b]);
                    }
                    slot_of[b] = slot;
                }
                // A mesh without bone data gets full weight on the static entry, so it can share
                // the palette with skinned surfaces.
                if (a.bone_indices.empty()) {
                    a.bone_indices.assign(a.positions.size(), glm::u16vec4(static_slot, 0, 0, 0));
                    a.bone_weights.assign(a.positions.size(), glm::vec4(1, 0, 0, 0));
                }
                int cut = 0;
                for (size_t v = 0; v < a.positions.size(); ++v) {
                    glm::u16vec4& idx = a.bone_indices[v];
                    glm::vec4& w = a.bone_weights[v];
                    if (w.x + w.y + w.z + w.w <= 0.0f) {
                        idx = glm::u16vec4(static_slot, 0, 0, 0);
                        w = glm::vec4(1, 0, 0, 0);
                        continue;
                    }
                    // Such a mesh already points at the static entry; slot_of is empty here, so
                    // the remapping below would drop every influence.
                    if (m.bones.empty()) continue;
                    float sum = 0.0f;
                    for (int k = 0; k < 4; ++k) {
                        const int local = idx[k];
                        // idx[k] counts in this mesh's own bone list, slot in the node's palette.
                        // Unused influences and indices out of range also give -1.
                        const int slot = (w[k] > 0.0f && local < static_cast<int>(slot_of.size())) ? slot_of[static_cast<size_t>(local)] : -1;
                        // The renderer's palette holds MAX_BONES entries: an influence past it is dropped.
                        if (slot < 0 || slot >= MeshInstance3D::MAX_BONES) {
                            if (w[k] > 0.0f) ++cut;
                            idx[k] = 0;
                            w[k] = 0.0f;
                        } else {
                            idx[k] = static_cast<uint16_t>(slot);
                        }
                        sum += w[k];
                    }
                    // Brings the remaining weights back to a sum of 1: 0.5, 0.3 and a dropped 0.2
                    // leave 0.8, which becomes 0.625 and 0.375.
                    if (sum > 0.0f) w /= sum;
                    else {
                        idx = glm::u16vec4(static_slot, 0, 0, 0);
                        w = glm::vec4(1, 0, 0, 0);
                    }
                }
                if (cut > 0)
                    notes_.push_back("mesh '" + m.name + "': " + std::to_string(cut) + " influences on bones past the first " +
                                     std::to_string(MeshInstance3D::MAX_BONES) + " of its palette were dropped");
            } else {
                a.bone_indices.clear();
                a.bone_weights.clear();
            }
            // A negative result means the mesh refused the surface; the node's other surfaces are
            // kept.
            if (nm.mesh->add_surface(PrimitiveType::Triangles, std::move(a), material_for(m), m.material_name) < 0)
                notes_.push_back("mesh '" + m.name + "' has broken arrays and was left out");
        }
        if (nm.skinned && nm.skin.bones.size() > static_cast<size_t>(MeshInstance3D::MAX_BONES))
            notes_.push_back("node '" + node.name + "' is skinned to " + std::to_string(nm.skin.bones.size()) +
                             " bones; the renderer skins with the first " + std::to_string(MeshInstance3D::MAX_BONES));
        node_meshes_.emplace(static_cast<int>(ni), std::move(nm));
    }
}

// The path of an imported node in an instance, relative to its root; for a bone, the skeleton's path,
// a colon and the bone's name.
std::string ModelScene::track_path(int node, bool as_bone) const {
    // Needs a node with a bone index of 0 or more. Bone "Hip" under a skeleton node "Armature"
    // below the root gives "Armature:Hip"; if the root is the skeleton node it gives
    // "Skeleton3D:Hip".
    if (as_bone) {
        const ImportedNode& n = model_.nodes[static_cast<size_t>(node)];
        std::string skeleton = model_.skeleton_node == 0 ? std::string(INNER_SKELETON_NAME) : track_path(model_.skeleton_node, false);
        return skeleton + ":" + model_.bones[static_cast<size_t>(n.bone)].name;
    }
    std::vector<std::string> parts;
    // Stops before node 0, so the root's own path is empty and no path includes the root's name.
    for (int i = node; i > 0;) {
        const ImportedNode& n = model_.nodes[static_cast<size_t>(i)];
        parts.push_back(node_name(n.name));
        const int p = n.parent;
        if (p > 0 && model_.nodes[static_cast<size_t>(p)].bone >= 0) {
            // Below a bone: under that bone's attachment, which hangs from the skeleton.
            parts.push_back(attachment_name(model_.bones[static_cast<size_t>(model_.nodes[static_cast<size_t>(p)].bone)].name));
            if (model_.skeleton_node == 0) parts.push_back(INNER_SKELETON_NAME);
            // Bones are not nodes in an instance, so the climb jumps over the rest of the bone
            // chain. A node "Sword" on bone "Hand" of "Armature" ends up as
            // "Armature/BoneAttachment_Hand/Sword".
            i = model_.skeleton_node;
            continue;
        }
        i = p;
    }
    std::string out;
    // The parts were gathered from the leaf upwards, so they are joined in reverse.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += *it;
    }
    return out;
}

void ModelScene::build_clips() {
    clips_ = std::make_shared<ClipLibrary>();
    std::map<std::string, int> node_by_name;
    // Channels refer to nodes by their raw imported names; with duplicates the first node gets the
    // tracks.
    for (size_t i = 0; i < model_.nodes.size(); ++i) node_by_name.emplace(model_.nodes[i].name, static_cast<int>(i));
    for (const ImportedClip& ic : model_.clips) {
        auto clip = std::make_shared<Clip>();
        clip->name = ic.name;
        clip->length = ic.length;
        int missing = 0;
        for (const ImportedChannel& ch : ic.channels) {
            auto it = node_by_name.find(ch.node);
            if (it == node_by_name.end()) {
                ++missing;
                continue;
            }
            const int n = it->second;
            // A bone's channel must address the skeleton's bone, since instantiate() makes no node
            // for it.
            const bool bone = model_.nodes[static_cast<size_t>(n)].bone >= 0;
            const std::string path = track_path(n, bone);
            // Each kind of key gets a track of its own on the same path, and a kind without keys
            // gets none.
            if (!ch.positions.empty()) {
                Track& t = clip->track(clip->add_track(TrackType::Position, path));
                for (const auto& [time, v] : ch.positions) t.insert_key(time, v);
            }
            if (!ch.rotations.empty()) {
                Track& t = clip->track(clip->add_track(TrackType::Rotation, path));
                for (const auto& [time, q] : ch.rotations) t.insert_key(time, q);
            }
            if (!ch.scales.empty()) {
                Track& t = clip->track(clip->add_track(TrackType::Scale, path));
                for (const auto& [time, v] : ch.scales) t.insert_key(time, without_unit_noise(v));
            }
        }
        if (missing > 0)
            notes_.push_back("clip '" + ic.name + "': " + std::to_string(missing) + " channels name no node and were left out");
        clips_->add_clip(ic.name, clip);
    }
}

// Returns a new tree owned by the caller, or null for a model without nodes. Meshes and clips are
// shared between instances. Nodes are made in list order, so a parent has to come before its
// children in model_.nodes, and the skeleton node before anything that hangs from a bone.
std::unique_ptr<Node> ModelScene::instantiate() const {
    const size_t n = model_.nodes.size();
    if (n == 0) return nullptr;
    std::vector<Node*> made(n, nullptr);
    std::unique_ptr<Node> root;
    Skeleton3D* skeleton = nullptr;
    std::map<int, BoneAttachment3D*> attachments;

    auto make_node = [&](size_t i) -> std::unique_ptr<Node3D> {
        const ImportedNode& in = model_.nodes[i];
        std::unique_ptr<Node3D> node;
        if (static_cast<int>(i) == model_.skeleton_node && i != 0) {
            auto s = std::make_unique<Skeleton3D>(node_name(in.name));
            skeleton = s.get();
            node = std::move(s);
        } else if (auto it = node_meshes_.find(static_cast<int>(i)); it != node_meshes_.end()) {
            auto mi = std::make_unique<MeshInstance3D>(node_name(in.name));
            mi->mesh = it->second.mesh;
            node = std::move(mi);
        } else {
            node = std::make_unique<Node3D>(node_name(in.name));
        }
        node->set_transform(in.transform);
        return node;
    };

    for (size_t i = 0; i < n; ++i) {
        const ImportedNode& in = model_.nodes[i];
        // Its entry in made stays null, which is why children of bones need the attachment path
        // below.
        if (in.bone >= 0) continue;  // bones live in the skeleton
        std::unique_ptr<Node3D> node = make_node(i);
        Node* raw = node.get();
        if (i == 0) {
            root = std::move(node);
            // Made at once, so that later nodes hanging from bones already find the skeleton.
            if (model_.skeleton_node == 0) skeleton = root->make_child<Skeleton3D>(INNER_SKELETON_NAME);
        } else {
            Node* parent = nullptr;
            const ImportedNode& p = model_.nodes[static_cast<size_t>(in.parent)];
            if (p.bone >= 0 && skeleton) {
                // A node hanging from a bone follows it through an attachment.
                BoneAttachment3D*& a = attachments[p.bone];
                if (!a) {
                    a = skeleton->make_child<BoneAttachment3D>(attachment_name(model_.bones[static_cast<size_t>(p.bone)].name));
                    // The bone's raw name, not the cleaned node name, as the skeleton knows its
                    // bones by the raw one.
                    a->bone_name = model_.bones[static_cast<size_t>(p.bone)].name;
                }
                parent = a;
            } else {
                parent = made[static_cast<size_t>(in.parent)];
            }
            // Without a parent the node is freed here and made[i] stays null, so nodes below it
            // are left out as well.
            if (!parent) continue;
            parent->add_child(std::move(node));
        }
        // The pointer stays good after the move because the tree now owns the node.
        made[i] = raw;
    }
    if (skeleton) {
        // Bones go in in the order of model_.bones, which b.parent and the skins' bone numbers
        // count in. Attachment indices and mesh bindings come after this, as they refer to bones
        // that must exist.
        for (const ImportedBone& b : model_.bones) skeleton->add_bone(b.name, b.parent, b.rest);
        skeleton->reset_bone_poses();
        for (const auto& [index, a] : attachments) a->bone_index = skeleton->find_bone(model_.bones[static_cast<size_t>(index)].name);
    }
    for (const auto& [node, nm] : node_meshes_) {
        // Null when the node was left out or is not a mesh instance; there is nothing to bind
        // then.
        auto* mi = dynamic_cast<MeshInstance3D*>(made[static_cast<size_t>(node)]);
        if (mi && nm.skinned && skeleton) skeleton->bind_mesh(mi, nm.skin);
    }
    if (clips_->size() > 0) {
        // The player must be a direct child of the root: its default root_path ".." then leads to
        // the node that the track paths start from.
        auto* player = root->make_child<ClipPlayer>(PLAYER_NAME);
        auto library = std::make_shared<ClipLibrary>(*clips_);  // this instance's own list of the shared clips
        player->add_library("", library);
    }
    return root;
}

// ---------------------------------------------------------------- the cache

void ModelCache::add_scene(const std::string& path, Imported result) {
    // A failed import is stored as a null scene, so later calls return null at once instead of
    // reading the file and warning again.
    ModelScenePtr scene;
    if (!result.model) {
        log_warn("Model '" + path + "' could not be loaded: " + result.error);
    } else {
        auto built = std::make_shared<ModelScene>(std::move(*result.model), path);
        for (const std::string& note : built->notes()) log_warn("Model '" + path + "': " + note);
        scene = built;
    }
    scenes_.emplace(path, scene);
}

// Returns the stored scene, else takes a worker's result, waiting for it if it is not ready, else
// imports here. The maps have no lock, so calls to the cache must not overlap between threads.
ModelScenePtr ModelCache::get(const std::string& path) {
    if (auto it = scenes_.find(path); it != scenes_.end()) return it->second;
    if (auto it = pending_.find(path); it != pending_.end()) {
        // Copied before the erase, which destroys the future and its hold on the result.
        std::shared_ptr<Imported> done = it->second.get();
        pending_.erase(it);
        add_scene(path, std::move(*done));
        return scenes_[path];
    }
    Imported result;
    result.model = import_model(path, &result.error);
    add_scene(path, std::move(result));
    return scenes_[path];
}

// Blocks until the workers are done, then drops results that get() has not taken; a later get()
// imports those paths anew.
void ModelCache::wait_pending() {
    for (std::future<void>& w : workers_) w.wait();
    workers_.clear();
    pending_.clear();
}

void ModelCache::preload_async(const std::vector<std::string>& paths) {
    auto todo = std::make_shared<std::vector<std::pair<std::string, std::promise<std::shared_ptr<Imported>>>>>();
    for (const std::string& p : paths) {
        // Also skips a path listed twice, since its first occurrence is already in pending_.
        if (scenes_.count(p) || pending_.count(p)) continue;
        todo->emplace_back(p, std::promise<std::shared_ptr<Imported>>());
        pending_.emplace(p, todo->back().second.get_future().share());
    }
    if (todo->empty()) return;
    auto next = std::make_shared<std::atomic<size_t>>(0);
    // The workers share the list and the counter by shared_ptr, so both outlive this call. They do
    // not touch scenes_ or pending_; results travel through the promises.
    auto work = [todo, next] {
        // fetch_add hands each index to one worker. With three paths and two workers, they take 0
        // and 1, whoever is free first takes 2, and the next numbers, 3 and 4, end the loops.
        for (size_t i; (i = next->fetch_add(1)) < todo->size();) {
            auto r = std::make_shared<Imported>();
            r->model = import_model((*todo)[i].first, &r->error);
            (*todo)[i].second.set_value(std::move(r));
        }
    };
    // hardware_concurrency() may return 0 when unknown, which the clamp raises to 1. Ten paths on
    // 16 hardware threads use 6 workers, three paths use 3.
    const size_t threads = std::min<size_t>(todo->size(), std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 6));
    // The futures have to be kept: one from std::async waits in its destructor, so dropping it
    // here would run the workers one after another.
    for (size_t t = 0; t < threads; ++t) workers_.push_back(std::async(std::launch::async, work));
}

// Starts all imports side by side, then collects them in order; on return each path has its scene,
// or null if it failed.
void ModelCache::preload(const std::vector<std::string>& paths) {
    preload_async(paths);
    for (const std::string& p : paths) get(p);
}

ModelCache& model_cache() {
    static ModelCache cache;
    return cache;
}

// Null when there is no scene for the path or its model has no nodes.
std::unique_ptr<Node> instantiate_model(const std::string& path) {
    ModelScenePtr scene = load_model(path);
    return scene ? scene->instantiate() : nullptr;
}

}  // namespace platform
