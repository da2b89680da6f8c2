#pragma once
// Models as scene trees. A model file is read once per path (platform/assets/model_import.h) into a
// ModelScene that holds its meshes, materials, skeleton and clips; every instance is a fresh node tree
// that shares those resources:
//   - each file node becomes a Node3D of the same name and transform; the node holding the bones
//     (the armature) becomes the Skeleton3D, with the bones' names, parents and rest poses;
//   - a node that draws meshes becomes a MeshInstance3D with one surface per mesh, named after the
//     mesh's material, each surface with a material whose resource name is that material's name;
//     skinned surfaces carry four normalised weights a vertex and are bound to the skeleton;
//   - a mesh node hanging from a bone becomes a child of a BoneAttachment3D of that bone;
//   - the clips sit in a ClipPlayer named "ClipPlayer" (default library), its track paths relative
//     to the instance's root ("Armature:Hips", or a node path for a node that is not a bone). A
//     scale key within UNIT_SCALE_NOISE of 1 on an axis is 1 on that axis: an unscaled bone's keys
//     come out of the file's matrices a few units in the last place off 1, and so read as one
//     value, its scale track holds that value all along.
// A missing or unreadable file gives no instance and one warning; so does what does not fit (over 128
// bones in one mesh, unweighted vertices of a skinned mesh), while the model still loads.
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/anim/clip.h"
#include "platform/anim/skeleton.h"
#include "platform/assets/model_import.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace platform {

class Node;

class ModelScene {
public:
    static constexpr const char* PLAYER_NAME = "ClipPlayer";
    static constexpr float UNIT_SCALE_NOISE = 1e-6f;

    // Builds the shared resources from imported data; `source` names the file in warnings.
    ModelScene(ImportedModel model, const std::string& source);

    // A new node tree (owned by the caller).
    std::unique_ptr<Node> instantiate() const;

    const ImportedModel& data() const { return model_; }
    const ClipLibraryPtr& clips() const { return clips_; }
    // The mesh drawn by an imported node (null when it draws none).
    MeshPtr mesh_of_node(int node) const;
    const std::vector<std::string>& notes() const { return notes_; }

private:
    struct NodeMesh {
        MeshPtr mesh;
        bool skinned = false;
        SkinBinding skin;  // bone indices of the skeleton
    };
    void build_meshes();
    void build_clips();
    std::string track_path(int node, bool as_bone) const;

    ImportedModel model_;
    std::string source_;
    std::unordered_map<int, NodeMesh> node_meshes_;
    ClipLibraryPtr clips_;
    std::vector<std::string> notes_;
};
using ModelScenePtr = std::shared_ptr<const ModelScene>;

// The process-wide cache of models by path. A path that failed is remembered (null) and warned
// about once.
class ModelCache {
public:
    ModelScenePtr get(const std::string& path);
    // Reads the files not yet cached side by side on a few threads (the file reading and parsing; the
    // scenes are then built on the calling thread), so that many files load in a fraction of the time.
    // Afterwards get() answers from the cache, failures included.
    void preload(const std::vector<std::string>& paths);
    // The same in the background: the call returns at once, and a later get() or preload() of one of
    // these paths waits only for what is still being read.
    void preload_async(const std::vector<std::string>& paths);
    bool contains(const std::string& path) const { return scenes_.count(path) != 0; }
    void clear() {
        wait_pending();
        scenes_.clear();
    }
    ~ModelCache() { wait_pending(); }
    size_t size() const { return scenes_.size(); }

private:
    struct Imported {
        std::optional<ImportedModel> model;
        std::string error;
    };
    void wait_pending();
    void add_scene(const std::string& path, Imported result);
    std::unordered_map<std::string, ModelScenePtr> scenes_;
    std::unordered_map<std::string, std::shared_future<std::shared_ptr<Imported>>> pending_;
    std::vector<std::future<void>> workers_;
};

ModelCache& model_cache();
inline ModelScenePtr load_model(const std::string& path) { return model_cache().get(path); }
// An instance of the model at path, or null when it cannot be loaded.
std::unique_ptr<Node> instantiate_model(const std::string& path);

}  // namespace platform
