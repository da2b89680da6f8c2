#pragma once
// StaticBatch3D: draws many mesh instances that never move as a few merged meshes. Sources that share
// a material (the same object, so share materials to merge more) and a shadow setting are merged, in
// the batch's space, into one mesh per square cell of the ground plan: culling still leaves out the
// cells off screen. The sources stay in the tree for collision, queries and visibility; only their
// drawing moves to the batch. Hiding or showing a source (or a parent of it) rebuilds the merged mesh
// it belongs to before the next frame; a source given another material, mesh or place, or freed, makes
// the batch regroup.
//
// The merged meshes are StaticMeshInstance3D: geometry that never moves, so the sun's shadow of it is
// drawn once and kept while nothing static changes (see RenderWorld::FrameOptions).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/render/visual_instance.h"

namespace platform {

// A mesh instance that never moves: the renderer keeps its shadow between frames.
class StaticMeshInstance3D : public MeshInstance3D {
public:
    explicit StaticMeshInstance3D(std::string name = "StaticMeshInstance3D");
};

class StaticBatch3D : public Node3D {
public:
    explicit StaticBatch3D(std::string name = "StaticBatch3D");
    ~StaticBatch3D() override;

    // The side of a cell of the ground plan (x and z, metres in the batch's space): one merged mesh per
    // material and cell.
    float cell_size = 16.0f;

    // Whether a mesh instance can be drawn merged: a mesh of triangles without bones, a material whose
    // look does not depend on the instance's own transform (no billboard, no object-space triplanar,
    // no blending, which needs sorting by instance), drawn whole (no dither fade).
    static bool can_merge(const MeshInstance3D& source);
    // Takes over the drawing of the source when it can be merged; false (and it draws itself) when not.
    // The merged meshes are made on the next build() or frame. A source taken is static from then on:
    // its shadow is kept even while batching is switched off.
    bool add(MeshInstance3D& source);
    // Adds every mesh instance under root (root included) that can be merged; returns how many.
    int add_tree(Node& root);
    // Merges now (otherwise the first frame after a change does it).
    void build();
    // Gives the drawing back to every source and drops the merged meshes.
    void clear();

    int source_count() const { return static_cast<int>(sources_.size()); }
    // The merged meshes (empty before the first build).
    const std::vector<Ref<StaticMeshInstance3D>>& batches() const { return chunks_; }

    // Brings the merged meshes up to date with their sources; the render world calls it before each
    // draw list. Cheap when nothing changed.
    void _sync();

protected:
    void _platform_enter_tree() override;
    void _platform_exit_tree() override;

private:
    struct Source {
        Ref<MeshInstance3D> node;
        MeshInstance3D* raw = nullptr;
        // What the grouping was made from; any change regroups.
        const Mesh* mesh = nullptr;
        uint64_t mesh_version = 0;
        std::vector<const Material*> materials;
        uint64_t transform_version = 0;
        bool cast_shadow = true;
        uint32_t layers = 1;
        bool visible = true;
        bool changed = false;  // shown or hidden since the last sync
    };
    struct Entry {
        int source = 0;
        int surface = 0;
    };
    struct Chunk {
        std::vector<Entry> entries;
        bool dirty = true;
    };

    void regroup();
    void rebuild(size_t chunk);
    void release_sources();
    bool enabled() const;
    Source describe(MeshInstance3D& node) const;

    std::vector<Source> sources_;
    std::vector<Chunk> chunk_data_;
    std::vector<Ref<StaticMeshInstance3D>> chunks_;
    bool regroup_needed_ = false;
    bool taken_ = false;  // the sources' drawing is the batch's
    class RenderWorld* world_ = nullptr;
};

}  // namespace platform
