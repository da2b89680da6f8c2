#pragma once
// Reading model files (FBX, glTF, COLLADA, OBJ... whatever Assimp reads) into plain data: the node
// tree with names and transforms as in the file, triangle meshes with their material names and skin
// weights, the skeleton found from the skinned bones, and the clips. Nothing here throws; a file that
// cannot be read gives nothing and the reason. The scene nodes are made from this data by the
// animation layer's model cache (platform/anim/model_scene.h).
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/assets/surface_arrays.h"
#include "platform/core/transform.h"

namespace platform {

struct ImportedNode {
    std::string name;
    int parent = -1;  // index in ImportedModel::nodes; -1 for the root
    Transform3D transform;  // relative to the parent
    std::vector<int> meshes;  // indices in ImportedModel::meshes, drawn by this node
    int bone = -1;  // index in ImportedModel::bones when the node is a bone of the skeleton
};

// One triangle mesh: one surface of the node that draws it.
struct ImportedMesh {
    std::string name;
    std::string material_name;
    glm::vec4 diffuse_color{1.0f};
    SurfaceArrays arrays;  // bone_indices point into `bones` below (up to four, weights sum to 1)
    std::vector<std::string> bones;           // skin bones by name
    std::vector<glm::mat4> inverse_binds;     // mesh space -> bone space in the bind pose, per skin bone
    int unweighted_vertices = 0;  // vertices of a skinned mesh that no bone moves
};

struct ImportedBone {
    std::string name;
    int parent = -1;  // index in ImportedModel::bones
    int node = -1;    // the node it came from
    Transform3D rest;  // relative to the parent bone (a root bone: relative to the skeleton node)
};

struct ImportedChannel {
    std::string node;  // the animated node (a bone or any other node)
    std::vector<std::pair<double, glm::vec3>> positions;  // (s, value)
    std::vector<std::pair<double, glm::quat>> rotations;
    std::vector<std::pair<double, glm::vec3>> scales;
};

struct ImportedClip {
    std::string name;
    double length = 0.0;  // s
    std::vector<ImportedChannel> channels;
};

struct ImportedModel {
    std::vector<ImportedNode> nodes;  // parents before children; nodes[0] is the root
    std::vector<ImportedMesh> meshes;
    // The skeleton: every node that a skin names, the nodes between them, and their mesh-less
    // descendants. skeleton_node is the node that holds the bones (the parent of the top bone: the
    // armature), -1 when the model has no skeleton.
    std::vector<ImportedBone> bones;
    int skeleton_node = -1;
    std::vector<ImportedClip> clips;
    // What did not fit (left-out primitives, too many influences, unweighted vertices...).
    std::vector<std::string> notes;
};

// Reads a file by path (a resource path is resolved first). nullopt with the reason in error when the
// file is missing or Assimp cannot read it.
std::optional<ImportedModel> import_model(const std::string& path, std::string* error = nullptr);
// The same from bytes in memory; `hint` is the file's extension ("fbx", "gltf").
std::optional<ImportedModel> import_model_from_memory(const void* data, size_t size, const std::string& hint,
                                                      std::string* error = nullptr);

}  // namespace platform
