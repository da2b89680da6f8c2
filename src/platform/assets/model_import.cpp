/*
 * Turns a model read by Assimp into an ImportedModel that owns its data. Both import functions
 * configure an importer, read with the same flags and hand the scene to a Converter, which builds
 * the node tree first, then the skeleton, then the meshes and clips. Skins and animation channels
 * refer to nodes by name, so the skeleton search needs the name map that the tree walk fills.
 * Nodes are stored parents first, and the passes over them rely on that order. A failed read, or
 * an exception during reading or conversion, ends as nullopt, with the reason in error when the
 * caller gave one.
 */
#include "platform/assets/model_import.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <map>
#include <set>

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "platform/assets/image.h"
#include "platform/core/log.h"

namespace platform {

namespace {

// Shared by the importer's weight limit and the slots in add_weights. The result goes into
// four-component vectors, so a larger value would also need wider index and weight types.
constexpr int MAX_INFLUENCES = 4;

// The arguments walk down Assimp's columns, so the translation in a4, b4, c4 lands in glm's last
// column.
glm::mat4 to_glm(const aiMatrix4x4& m) {
    // Assimp's matrices are row-major (a1..a4 is the first row); glm's columns come first.
    return glm::mat4(m.a1, m.b1, m.c1, m.d1, m.a2, m.b2, m.c2, m.d2, m.a3, m.b3, m.c3, m.d3, m.a4, m.b4, m.c4, m.d4);
}

Transform3D to_transform(const aiMatrix4x4& m) { return Transform3D::from_mat4(to_glm(m)); }

// Builds from the stored length instead of looking for a terminator. Node, bone and channel names
// all pass through here, so they compare equal in the name map.
std::string name_of(const aiString& s) { return std::string(s.C_Str(), s.length); }

// Every mesh comes out as triangles; points and lines (what the degenerate-face step makes of
// zero-area triangles) are dropped rather than kept as extra meshes.
constexpr unsigned IMPORT_FLAGS = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_GenSmoothNormals |
                                  aiProcess_LimitBoneWeights | aiProcess_SortByPType | aiProcess_FindDegenerates |
                                  aiProcess_PopulateArmatureData | aiProcess_ValidateDataStructure;

// Has to run before the read: the post-processing steps run inside the read call and take their
// settings from these properties.
void configure(Assimp::Importer& importer) {
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    importer.SetPropertyInteger(AI_CONFIG_PP_LBW_MAX_WEIGHTS, MAX_INFLUENCES);
    // Without this the FBX reader splits each node into "$AssimpFbx$" pivot helpers.
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
}

// Holds the state of one conversion. The scene is borrowed, so the importer that owns it must
// outlive this object.
class Converter {
public:
    explicit Converter(const aiScene& scene) : s_(scene) {}

    // The tree comes first because find_skeleton works on out_.nodes and by_name_. Meshes are
    // converted in scene order, which keeps the mesh indices stored in the nodes valid.
    ImportedModel run() {
        add_node(s_.mRootNode, -1);
        find_skeleton();
        for (unsigned i = 0; i < s_.mNumMeshes; ++i) out_.meshes.push_back(convert_mesh(*s_.mMeshes[i]));
        for (unsigned i = 0; i < s_.mNumAnimations; ++i) out_.clips.push_back(convert_clip(*s_.mAnimations[i], i));
        // Moves the member out, so a Converter is good for a single run.
        return std::move(out_);
    }

private:
    // Depth-first walk that stores a node before its children, so a parent's index is always lower
    // than its child's. The recursion passes an index rather than a reference, because the vector
    // may reallocate as it grows.
    void add_node(const aiNode* n, int parent) {
        const int index = static_cast<int>(out_.nodes.size());
        ImportedNode node;
        node.name = name_of(n->mName);
        node.parent = parent;
        node.transform = to_transform(n->mTransformation);
        for (unsigned i = 0; i < n->mNumMeshes; ++i) node.meshes.push_back(static_cast<int>(n->mMeshes[i]));
        out_.nodes.push_back(std::move(node));
        // emplace keeps the first node when a name repeats; later nodes with that name can't be
        // found by name.
        by_name_.emplace(out_.nodes.back().name, index);
        for (unsigned i = 0; i < n->mNumChildren; ++i) add_node(n->mChildren[i], index);
    }

    int node_index(const std::string& name) const {
        auto it = by_name_.find(name);
        return it == by_name_.end() ? -1 : it->second;
    }

    // Strict test: a node doesn't count as its own ancestor.
    bool is_ancestor(int a, int n) const {
        for (int p = out_.nodes[static_cast<size_t>(n)].parent; p >= 0; p = out_.nodes[static_cast<size_t>(p)].parent)
            if (p == a) return true;
        return false;
    }

    // Walks up from n to the root, multiplying each parent's transform on the left, which gives
    // the node's place in the space of the whole file.
    Transform3D global_of(int n) const {
        Transform3D t;
        for (int i = n; i >= 0; i = out_.nodes[static_cast<size_t>(i)].parent) t = out_.nodes[static_cast<size_t>(i)].transform * t;
        return t;
    }

    // The bones: every node a skin names (or, in a file without skins, every animated node that draws
    // nothing), the nodes between two of them, and every mesh-less node below them.
    void find_skeleton() {
        const size_t n = out_.nodes.size();
        std::vector<char> bone(n, 0);
        bool any = false;
        for (unsigned m = 0; m < s_.mNumMeshes; ++m)
            for (unsigned b = 0; b < s_.mMeshes[m]->mNumBones; ++b) {
                const int i = node_index(name_of(s_.mMeshes[m]->mBones[b]->mName));
                // Above 0 rules out both a missing name (-1) and the root (0). The root is
                // therefore never a bone, and every bone has a valid parent index for the lookups
                // below.
                if (i > 0) bone[static_cast<size_t>(i)] = any = true;
            }
        if (!any)
            for (unsigned a = 0; a < s_.mNumAnimations; ++a)
                for (unsigned c = 0; c < s_.mAnimations[a]->mNumChannels; ++c) {
                    const int i = node_index(name_of(s_.mAnimations[a]->mChannels[c]->mNodeName));
                    // A node with meshes is skipped here, so an animated rigid part doesn't become
                    // a bone.
                    if (i > 0 && out_.nodes[static_cast<size_t>(i)].meshes.empty()) bone[static_cast<size_t>(i)] = any = true;
                }
        // Leaves bones empty and skeleton_node at -1. Past this point at least one bone is marked,
        // and the one with the lowest index has an unmarked parent, so the search for the top bone
        // succeeds.
        if (!any) return;
        // Fill the gaps: a node with a bone above it and a bone at or below it is a bone.
        for (size_t i = 1; i < n; ++i) {
            if (!bone[i]) continue;
            // For a chain 1-2-3 with 1 and 3 marked, the walk from 3 reaches 2, finds 1 above it
            // and marks 2. At 1 nothing marked is above, so it stops; higher nodes couldn't have a
            // bone above them either.
            for (int p = out_.nodes[i].parent; p > 0; p = out_.nodes[static_cast<size_t>(p)].parent) {
                bool bone_above = false;
                for (int q = out_.nodes[static_cast<size_t>(p)].parent; q > 0 && !bone_above; q = out_.nodes[static_cast<size_t>(q)].parent)
                    bone_above = bone[static_cast<size_t>(q)];
                if (!bone_above) break;
                bone[static_cast<size_t>(p)] = true;
            }
        }
        // Mesh-less nodes below a bone (end bones, unweighted helpers) are bones too.
        for (size_t i = 1; i < n; ++i) {
            const int p = out_.nodes[i].parent;
            // Since parents come first, one pass carries the mark down a whole chain of mesh-less
            // nodes. A node with meshes that isn't already a bone ends the spread along its
            // branch.
            if (!bone[i] && p > 0 && bone[static_cast<size_t>(p)] && out_.nodes[i].meshes.empty()) bone[i] = true;
        }
        // The skeleton node: the parent of the first top bone.
        int top = -1;
        for (size_t i = 1; i < n && top < 0; ++i)
            if (bone[i] && !bone[static_cast<size_t>(out_.nodes[i].parent)]) top = static_cast<int>(i);
        out_.skeleton_node = out_.nodes[static_cast<size_t>(top)].parent;
        // Takes file space into the skeleton node's space. With unrotated, unscaled nodes, a
        // skeleton node at height 1 and a stray top bone at height 3 give that bone a rest height
        // of 2.
        const Transform3D skeleton_global_inv = global_of(out_.skeleton_node).affine_inverse();
        for (size_t i = 1; i < n; ++i) {
            if (!bone[i]) continue;
            ImportedBone b;
            b.name = out_.nodes[i].name;
            b.node = static_cast<int>(i);
            const int p = out_.nodes[i].parent;
            if (bone[static_cast<size_t>(p)]) {
                // The parent has a lower index, so its bone number was already assigned in an
                // earlier round of this loop.
                b.parent = out_.nodes[static_cast<size_t>(p)].bone;
                b.rest = out_.nodes[i].transform;
            } else {
                // A top bone elsewhere than under the skeleton node keeps its place in the file.
                b.rest = p == out_.skeleton_node ? out_.nodes[i].transform : skeleton_global_inv * global_of(static_cast<int>(i));
                // A top bone deeper inside the skeleton node's subtree gets no note; the note is
                // for bones in another branch.
                if (p != out_.skeleton_node && !is_ancestor(out_.skeleton_node, static_cast<int>(i)))
                    out_.notes.push_back("bone '" + b.name + "' lies outside the armature '" +
                                         out_.nodes[static_cast<size_t>(out_.skeleton_node)].name + "'; kept in place");
            }
            // Taken before the push, so it is the index the new bone is about to get.
            out_.nodes[i].bone = static_cast<int>(out_.bones.size());
            out_.bones.push_back(std::move(b));
        }
    }

    ImportedMesh convert_mesh(const aiMesh& m) {
        ImportedMesh out;
        out.name = name_of(m.mName);
        // Without a valid material the name stays empty and the colour keeps its default of white.
        if (m.mMaterialIndex < s_.mNumMaterials) {
            const aiMaterial* mat = s_.mMaterials[m.mMaterialIndex];
            out.material_name = name_of(mat->GetName());
            aiColor4D c;
            if (mat->Get(AI_MATKEY_COLOR_DIFFUSE, c) == AI_SUCCESS) out.diffuse_color = {c.r, c.g, c.b, c.a};
        }
        SurfaceArrays& a = out.arrays;
        const unsigned nv = m.mNumVertices;
        a.positions.reserve(nv);
        for (unsigned i = 0; i < nv; ++i) a.positions.emplace_back(m.mVertices[i].x, m.mVertices[i].y, m.mVertices[i].z);
        // Normals, texture coordinates and colours are optional; an absent one leaves its array
        // empty, while a present one has an entry per vertex.
        if (m.mNormals) {
            a.normals.reserve(nv);
            for (unsigned i = 0; i < nv; ++i) a.normals.emplace_back(m.mNormals[i].x, m.mNormals[i].y, m.mNormals[i].z);
        }
        if (m.mTextureCoords[0]) {
            a.uvs.reserve(nv);
            // Files keep v upward; textures are sampled with v down from the top row.
            for (unsigned i = 0; i < nv; ++i) a.uvs.emplace_back(m.mTextureCoords[0][i].x, 1.0f - m.mTextureCoords[0][i].y);
        }
        if (m.mColors[0]) {
            a.colors.reserve(nv);
            for (unsigned i = 0; i < nv; ++i) a.colors.emplace_back(m.mColors[0][i].r, m.mColors[0][i].g, m.mColors[0][i].b, m.mColors[0][i].a);
        }
        a.indices.reserve(static_cast<size_t>(m.mNumFaces) * 3);
        for (unsigned f = 0; f < m.mNumFaces; ++f) {
            const aiFace& face = m.mFaces[f];
            // Keeps the index count a multiple of three.
            if (face.mNumIndices != 3) continue;
            for (int k = 0; k < 3; ++k) a.indices.push_back(face.mIndices[k]);
        }
        if (m.mNumBones > 0) add_weights(m, out);
        return out;
    }

    // Fills the skin data of one mesh. Bone indices refer to this mesh's own bones and
    // inverse_binds, which grow in step, and not to the model's skeleton bones.
    void add_weights(const aiMesh& m, ImportedMesh& out) {
        const unsigned nv = m.mNumVertices;
        // Four (weight, bone) pairs per vertex. An empty slot has weight 0, so it is the weakest
        // and gets filled before a real influence is replaced.
        std::vector<std::array<std::pair<float, int>, MAX_INFLUENCES>> slots(nv);
        for (auto& s : slots) s.fill({0.0f, 0});
        std::vector<int> counts(nv, 0);
        int dropped = 0;
        for (unsigned b = 0; b < m.mNumBones; ++b) {
            const aiBone& bone = *m.mBones[b];
            out.bones.push_back(name_of(bone.mName));
            out.inverse_binds.push_back(to_glm(bone.mOffsetMatrix));
            for (unsigned w = 0; w < bone.mNumWeights; ++w) {
                const aiVertexWeight& vw = bone.mWeights[w];
                // Written as a negated comparison so that a NaN weight is skipped along with zero
                // and negative ones.
                if (vw.mVertexId >= nv || !(vw.mWeight > 0.0f)) continue;
                auto& s = slots[vw.mVertexId];
                // Keep the four strongest influences of each vertex.
                auto weakest = std::min_element(s.begin(), s.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
                // Counts one loss for each influence past the fourth, whether the newcomer or an
                // older one gives way.
                if (counts[vw.mVertexId] >= MAX_INFLUENCES) ++dropped;
                // With 0.4, 0.3, 0.2 and 0.1 stored, a new 0.25 replaces the 0.1. An equal weight
                // doesn't replace, so the earlier bone stays.
                if (vw.mWeight > weakest->first) *weakest = {vw.mWeight, static_cast<int>(b)};
                ++counts[vw.mVertexId];
            }
        }
        SurfaceArrays& a = out.arrays;
        a.bone_indices.resize(nv);
        a.bone_weights.resize(nv);
        for (unsigned v = 0; v < nv; ++v) {
            float sum = 0.0f;
            for (const auto& [w, b] : slots[v]) sum += w;
            glm::u16vec4 idx(0);
            glm::vec4 wt(0.0f);
            // Dividing by the sum makes the kept weights add up to 1 again: 0.4, 0.3, 0.2 and 0.25
            // sum to 1.15, so 0.4 becomes about 0.348. A vertex without influences keeps zero
            // weights and is counted, which also avoids dividing by zero.
            if (sum > 0.0f) {
                for (int k = 0; k < MAX_INFLUENCES; ++k) {
                    idx[k] = static_cast<uint16_t>(slots[v][static_cast<size_t>(k)].second);
                    wt[k] = slots[v][static_cast<size_t>(k)].first / sum;
                }
            } else {
                ++out.unweighted_vertices;
            }
            a.bone_indices[v] = idx;
            a.bone_weights[v] = wt;
        }
        if (dropped > 0)
            out_.notes.push_back("mesh '" + out.name + "': " + std::to_string(dropped) +
                                 " weak influences beyond four a vertex were dropped");
    }

    ImportedClip convert_clip(const aiAnimation& an, unsigned index) {
        ImportedClip c;
        c.name = name_of(an.mName);
        if (c.name.empty()) c.name = "clip_" + std::to_string(index);
        // Key times and duration are in ticks. When the file gives no positive rate, 25 a second
        // is assumed, so 50 ticks become 2 seconds.
        const double tps = an.mTicksPerSecond > 0.0 ? an.mTicksPerSecond : 25.0;
        c.length = an.mDuration / tps;
        for (unsigned i = 0; i < an.mNumChannels; ++i) {
            const aiNodeAnim& ch = *an.mChannels[i];
            ImportedChannel out;
            out.node = name_of(ch.mNodeName);
            for (unsigned k = 0; k < ch.mNumPositionKeys; ++k) {
                const auto& key = ch.mPositionKeys[k];
                out.positions.emplace_back(key.mTime / tps, glm::vec3(key.mValue.x, key.mValue.y, key.mValue.z));
            }
            for (unsigned k = 0; k < ch.mNumRotationKeys; ++k) {
                const auto& key = ch.mRotationKeys[k];
                // glm's quaternion constructor takes w first. Normalizing removes any scale in the
                // file's values, so the keys are unit rotations.
                out.rotations.emplace_back(key.mTime / tps, glm::normalize(glm::quat(key.mValue.w, key.mValue.x, key.mValue.y, key.mValue.z)));
            }
            for (unsigned k = 0; k < ch.mNumScalingKeys; ++k) {
                const auto& key = ch.mScalingKeys[k];
                out.scales.emplace_back(key.mTime / tps, glm::vec3(key.mValue.x, key.mValue.y, key.mValue.z));
            }
            // The clip lasts at least to its last key, whatever the file says.
            for (const auto& k : out.positions) c.length = std::max(c.length, k.first);
            // At 24 ticks a second, a last key at tick 30 stretches a clip of 1 second to 1.25.
            for (const auto& k : out.rotations) c.length = std::max(c.length, k.first);
            for (const auto& k : out.scales) c.length = std::max(c.length, k.first);
            c.channels.push_back(std::move(out));
        }
        return c;
    }

    const aiScene& s_;
    ImportedModel out_;
    // Node name to index in out_.nodes, first occurrence only.
    std::map<std::string, int> by_name_;
};

// A null scene or one without a root counts as a failed read, and the importer's own message
// becomes the reason.
std::optional<ImportedModel> convert(const aiScene* scene, Assimp::Importer& importer, std::string* error) {
    if (!scene || !scene->mRootNode) {
        if (error) *error = importer.GetErrorString();
        return std::nullopt;
    }
    return Converter(*scene).run();
}

}  // namespace

std::optional<ImportedModel> import_model(const std::string& path, std::string* error) {
    const std::string file = resolve_resource_path(path);
    if (file.empty()) {
        if (error) *error = "no such file";
        return std::nullopt;
    }
    try {
        // The importer owns the scene it returns and frees it on leaving this block. The
        // conversion finishes before that, and the result keeps no pointers into the scene.
        Assimp::Importer importer;
        configure(importer);
        return convert(importer.ReadFile(file, IMPORT_FLAGS), importer, error);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
    } catch (...) {
        if (error) *error = "the importer failed";
    }
    return std::nullopt;
}

// Skips path resolution, since there is no file. The hint stands in for the file extension when
// Assimp picks a reader.
std::optional<ImportedModel> import_model_from_memory(const void* data, size_t size, const std::string& hint,
                                                      std::string* error) {
    try {
        Assimp::Importer importer;
        configure(importer);
        return convert(importer.ReadFileFromMemory(data, size, IMPORT_FLAGS, hint.c_str()), importer, error);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
    } catch (...) {
        if (error) *error = "the importer failed";
    }
    return std::nullopt;
}

}  // namespace platform
